/*
 * Shows the player's level, the next one and the progress between them. OnCreateOver finds the
 * widgets once and keeps references, and InitWithData reads the user data and the level table and
 * writes them out. OnCreateOver has to run first: until then the references are empty and
 * InitWithData skips the widgets, though it still sets the fill that TargetFill returns.
 */
#include "economy/ViewUserLevelInfo.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "config/GameConfig.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "config/TextFormat.h"

namespace Game {

void ViewUserLevelInfo::OnCreateOver() {
    ViewBase::OnCreateOver();
    _bar = Engine::Ref<Engine::Image>(FindUI<Engine::Image>("bar"));
    _txtCurLevel = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_cur_level"));
    _txtNextLevel = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_next_level"));
    _txtLevelInfo = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_level_info"));
}

void ViewUserLevelInfo::InitWithData() {
    const UserData& data = UserMan::Instance().UserData();
    const int level = data.userLevel;
    const int exp = data.userLevelExp;
    const GameConfig* config = GameConfig::Instance();
    const UserLevelConfig* next = config ? config->userLevels.Get(level + 1) : nullptr;
    // Past the end of the table there is nothing left to earn: the bar shows full.
    const int need = next ? next->value : exp;

    if (Engine::Text* t = _txtCurLevel.Get()) t->SetText(TextFormat::Format(kLevelFormat, int64_t{level}));
    if (Engine::Text* t = _txtNextLevel.Get()) t->SetText(TextFormat::Format(kLevelFormat, int64_t{level} + 1));

    // With 30 experience and a need of 120 the fill is 0.25. A need of 0 never reaches the
    // division and counts as full, which also covers a missing next row with no experience.
    _targetFill = need > 0 ? std::clamp(static_cast<float>(exp) / static_cast<float>(need), 0.0f, 1.0f) : 1.0f;
    if (Engine::Image* bar = _bar.Get()) {
        // Emptied first so that the tween starts from 0 on every call, not from the last fill.
        bar->SetFillAmount(0);
        Engine::DOFillAmount(bar, _targetFill, kBarSeconds);
    }

    std::string line;
    if (Vendor::Instance().IsUserReachLevelLimit())
        line = TextFormat::Format(kNeedFormat, {std::string(kHighlight), int64_t{std::max(need - exp, 0)},
                                                std::string(kHighlight), int64_t{level} + 1});
    else
        line = TextFormat::Format(kReachedFormat, {std::string(kHighlight), int64_t{level}});
    if (Engine::Text* t = _txtLevelInfo.Get()) t->SetText(std::move(line));
}

}  // namespace Game
