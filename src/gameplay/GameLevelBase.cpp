#include "gameplay/GameLevelBase.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/res/ResMan.h"
#include "config/G.h"

namespace Game {

const GKIT::UI::ViewNeeds& GameLevelBase::Needs() {
    static const GKIT::UI::ViewNeeds needs{"GameLevelBase", {{"wall_ground", ""}, {"anchor_drop", ""}, {"dead_node", ""}, {"warning_node", ""}, {"warning_line", ""}}, {}};
    return needs;
}

GameLevelBase* GameLevelBase::Create(Engine::Node* parent, int id) {
    std::string address = G::Address::GameLevelFormat;
    address.replace(address.find("{0}"), 3, std::to_string(id));
    auto* level = GKIT::ResMan::CreateUI<GameLevelBase>(address, parent);
    if (!level) {
        Engine::Log::Error("GameLevelBase: no level scene " + address);
        return nullptr;
    }
    level->InitWithData(id);
    return level;
}

void GameLevelBase::OnCreateOver() {
    ViewBase::OnCreateOver();
    _ground = FindUI<Engine::Node>("wall_ground");
    _anchorDrop = FindUI<Engine::Node>("anchor_drop");
    _dead = FindUI<Engine::Node>("dead_node");
    _warning = FindUI<Engine::Node>("warning_node");
    _warningLine = FindUI<Engine::Node>("warning_line");
    if (!_ground || !_anchorDrop || !_dead || !_warning || !_warningLine)
        Engine::Log::Error("GameLevelBase \"" + Name() + "\": the level scene lacks one of wall_ground, anchor_drop, "
                           "dead_node, warning_node, warning_line");
    if (Engine::Node* anchor = _anchorDrop.Get()) _enterPos = anchor->LocalPosition().XY();
}

void GameLevelBase::InitWithData(int id) {
    ID = id;
    SetName("level_" + std::to_string(id));
}

Engine::Vec2 GameLevelBase::GroundPos() const {
    Engine::Node* g = _ground.Get();
    return g ? g->AnchoredPosition() : Engine::Vec2{};
}

void GameLevelBase::SetGroundPos(Engine::Vec2 pos) {
    if (Engine::Node* g = _ground.Get()) g->SetAnchoredPosition(pos);
}

void GameLevelBase::ShowWarning() {
    if (Engine::Node* line = _warningLine.Get(); line && !line->ActiveSelf()) line->SetActive(true);
}

void GameLevelBase::HideWarning() {
    if (Engine::Node* line = _warningLine.Get(); line && line->ActiveSelf()) line->SetActive(false);
}

bool GameLevelBase::WarningShown() const {
    Engine::Node* line = _warningLine.Get();
    return line && line->ActiveSelf();
}

}  // namespace Game
