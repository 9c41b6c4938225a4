/*
 * Keeps a skill button in step with the player's count and passes its presses on. OnCreateOver
 * binds the widgets and reads the skill type, which Init needs to choose the event it subscribes
 * to. Each redraw reads the count afresh from UserMan, so the data sent with the event is not
 * used.
 */
#include "gameplay/UISkillButton.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "player/UserMan.h"
#include "config/TextFormat.h"
#include "ui/UIButton.h"

namespace Game {

// Init subscribes under the name given here, so a new skill type needs its own case or it would
// listen to the empty name.
const char* SkillTypeName(SkillType type) {
    switch (type) {
        case SkillType::Hammer: return UserMan::kHammerEvent;
        case SkillType::Bomb: return UserMan::kBombEvent;
        case SkillType::None: break;
    }
    return "";
}

void UISkillButton::OnCreateOver() {
    ViewBase::OnCreateOver();
    _btnSkill = Engine::Ref<UIButton>(FindUI<UIButton>("btn_skill"));
    _numBg = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("num_bg"));
    _iconTv = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("icon_tv"));
    _txtSkillNum = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_skill_num"));
    const int type = FindObj<int>("skill_type");
    // Tested before the cast, so _skillType becomes Hammer or Bomb, and any other number leaves it
    // at None.
    if (type == static_cast<int>(SkillType::Hammer) || type == static_cast<int>(SkillType::Bomb))
        _skillType = static_cast<SkillType>(type);
    else
        Engine::Log::Warning("UISkillButton: \"" + Name() + "\" has no skill type (skill_type " + std::to_string(type) + ")");
    if (!_btnSkill) Engine::Log::Error("UISkillButton: \"" + Name() + "\" has no btn_skill (UIButton)");
}

void UISkillButton::Init() {
    if (UIButton* button = _btnSkill.Get()) AddButton(button, ButtonCallback::Member(this, &UISkillButton::OnClick));
    // Draws the starting count, since the subscription below only brings later events.
    UpdateSkillNum();
    if (_skillType != SkillType::None)
        AddEvent(SkillTypeName(_skillType), GKIT::EventCallback::Member(this, &UISkillButton::UpdateSkillNum));
}

int UISkillButton::SkillNum() const {
    const UserData& data = UserMan::Instance().UserData();
    switch (_skillType) {
        case SkillType::Hammer: return data.hammerNum;
        case SkillType::Bomb: return data.bombNum;
        case SkillType::None: break;
    }
    return 0;
}

void UISkillButton::UpdateSkillNum(const std::any& /*data*/) {
    const int n = SkillNum();
    // The badge and the video icon exclude each other: a count of 2 shows the badge with "x2", a
    // count of 0 shows the video icon.
    if (Engine::Node* bg = _numBg.Get()) bg->SetActive(n > 0);
    if (Engine::Node* tv = _iconTv.Get()) tv->SetActive(n <= 0);
    if (Engine::Text* text = _txtSkillNum.Get()) text->SetText(TextFormat::Format(kCountFormat, int64_t{n}));
}

void UISkillButton::OnClick() {
    // The handler may be unset, and calling an empty std::function throws, so such a press does
    // nothing.
    if (UseSkillEvent) UseSkillEvent(_skillType);
}

}  // namespace Game
