#include "gameplay/GameLevelBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "framework/res/ResMan.h"
#include "gameplay/GameBallBase.h"
#include "config/G.h"

namespace Game {

namespace {
// In scene units: far below anything a player could see, far above the rounding of a transform.
constexpr float kTopTolerance = 0.01f;
}  // namespace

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
    _wallLeft = Engine::Ref<Engine::Node>(Find("wall_left"));
    _wallRight = Engine::Ref<Engine::Node>(Find("wall_right"));
    // A ball resting against a wall or lying in a bound has nothing to do on every step: of the
    // level's colliders, balls hear only the floor's stays.
    for (Engine::Collider2D* collider : GetNode()->GetComponentsInChildren<Engine::Collider2D>(true))
        if (!GameBallBase::IsGround(collider->GetNode()))
            collider->SetStayFilter(GameBallBase::kQuietStayCategory, collider->StayMask());
}

std::optional<Engine::Rect> GameLevelBase::Inside(const Engine::Node* frame) const {
    const Engine::Node* left = _wallLeft.Get();
    const Engine::Node* right = _wallRight.Get();
    const Engine::Node* floor = _ground.Get();
    if (!frame || !left || !right || !floor) return std::nullopt;
    const auto* leftBox = left->GetComponent<Engine::BoxCollider2D>();
    const auto* rightBox = right->GetComponent<Engine::BoxCollider2D>();
    const auto* floorBox = floor->GetComponent<Engine::BoxCollider2D>();
    if (!leftBox || !rightBox || !floorBox) return std::nullopt;
    // A point of a collider's rectangle, `side` half-sizes from its centre, in `frame`.
    auto at = [frame](const Engine::Node* node, const Engine::BoxCollider2D* box, Engine::Vec2 side) {
        const Engine::Vec2 half = box->Size() * 0.5f;
        const Engine::Vec2 local = box->Offset() + Engine::Vec2{side.x * half.x, side.y * half.y};
        return frame->InverseTransformPoint(node->TransformPoint(local));
    };
    const float x0 = at(left, leftBox, {1, 0}).x;
    const float x1 = at(right, rightBox, {-1, 0}).x;
    const float y0 = at(floor, floorBox, {0, 1}).y;
    const float y1 = std::min(at(left, leftBox, {0, 1}).y, at(right, rightBox, {0, 1}).y);
    if (!(x1 > x0) || !(y1 > y0)) return std::nullopt;
    return Engine::Rect{{x0, y0}, {x1 - x0, y1 - y0}};
}

std::optional<float> GameLevelBase::Top() const {
    std::optional<float> top;
    const Engine::Node* root = GetNode();
    if (!root) return top;
    for (const auto& wall : {_wallLeft, _wallRight}) {
        const Engine::Node* w = wall.Get();
        if (!w) continue;
        for (const Engine::Vec3& corner : w->GetWorldCorners()) {
            const float y = root->InverseTransformPoint({corner.x, corner.y}).y;
            if (!top || y > *top) top = y;
        }
    }
    return top;
}

std::optional<float> GameLevelBase::TopIn(const Engine::Node* frame) const {
    const std::optional<float> top = Top();
    const Engine::Node* root = GetNode();
    if (!top || !root || !frame) return std::nullopt;
    return frame->InverseTransformPoint(root->TransformPoint({0, *top})).y;
}

float GameLevelBase::LowerTopTo(float top) {
    const std::optional<float> now = Top();
    // Within a hair of the mark the box already fits: on the long phones the mark is where the
    // walls were drawn to end.
    if (!now || !std::isfinite(top) || *now <= top + kTopTolerance) return 0;
    const float by = *now - top;
    Engine::Node* root = GetNode();
    if (!root) return 0;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        Engine::Node* child = root->GetChild(i);
        // The floor keeps to the bottom of the screen; the zones that catch balls leaving the box
        // reach far past the screen on every side already.
        if (child == _ground.Get() || child->Name() == "wall_bound") continue;
        child->SetAnchoredPosition(child->AnchoredPosition() - Engine::Vec2{0, by});
    }
    _enterPos.y -= by;
    _lowered += by;
    return by;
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
