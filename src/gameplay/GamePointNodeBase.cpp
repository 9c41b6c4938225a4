/*
 * Builds a dotted sight line under an aiming pointer and trims it to the first thing a downward
 * ray meets. OnCreateOver binds the nodes, Init hides the root and the template dot, and
 * SetAnchorDrop then sets the pointer's height and clones the dots, registering one listener per
 * dot. MovePoint only shifts the pointer sideways; RefreshSight does the cast and passes a world
 * height through NotifyHeight to those listeners.
 */
#include "gameplay/GamePointNodeBase.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Image.h"

namespace Game {

namespace {

// Depth-first: an earlier child's whole subtree is searched before the next sibling, so the first
// match in that order wins. The starting node itself is not tested.
Engine::Node* FindDeep(Engine::Node* node, const std::string& name) {
    if (!node) return nullptr;
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        Engine::Node* child = node->GetChild(i);
        if (child->Name() == name) return child;
        if (Engine::Node* found = FindDeep(child, name)) return found;
    }
    return nullptr;
}

// Numbers are written without a trailing ".0" when whole: "dot_120".
std::string NumberText(float v) {
    const long whole = static_cast<long>(v);
    if (static_cast<float>(whole) == v) return std::to_string(whole);
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

}  // namespace

// Strict comparison against the height stored at creation: a dot exactly at h hides.
void GamePointNodeBase::DotNode::IsHeight(float h) const {
    if (Engine::Node* n = node.Get()) n->SetActive(h < y);
}

void GamePointNodeBase::OnCreateOver() {
    ViewBase::OnCreateOver();
    auto part = [this](const char* name) {
        Engine::Node* n = FindUI<Engine::Node>(name);
        // The binder's entry wins; the name search is the fallback. A part found by neither stays
        // null, and the methods here skip it.
        return Engine::Ref<Engine::Node>(n ? n : FindDeep(GetNode(), name));
    };
    _root = part("root");
    _pointer = part("pointer");
    _pointerBall = part("pointer_ball");
    _pointerLeft = part("pointer_left");
    _pointerRight = part("pointer_right");
    _pointerCenter = part("pointer_center");
    _dotsParent = part("dots");
    _dot = part("dot");
}

void GamePointNodeBase::Init() {
    ViewBase::Init();
    if (Engine::Node* root = _root.Get()) root->SetActive(false);
    if (Engine::Node* dot = _dot.Get()) dot->SetActive(false);
}

void GamePointNodeBase::SetAnchorDrop(float y) {
    if (Engine::Node* pointer = _pointer.Get()) {
        const Engine::Vec3 p = pointer->LocalPosition();
        pointer->SetLocalPosition({p.x, y, p.z});
    }
    Engine::Node* dot = _dot.Get();
    Engine::Node* parent = _dotsParent.Get();
    if (!dot || !parent) return;
    _dotHeight = dot->LocalPosition().y;
    const Engine::Image* look = dot->GetComponent<Engine::Image>();
    // With the template at local height 0 and the default interval of 60, this makes "dot_60" at y
    // -60 down to "dot_2940" at y -2940. Each call appends another full set.
    for (int i = 1; i <= kDotCount; ++i) {
        const float offset = _dotHeight + _dotInterval * static_cast<float>(i);
        Engine::Node* n = Engine::Node::Create("dot_" + NumberText(offset), parent);
        n->SetSizeDelta(dot->SizeDelta());
        if (look) {
            auto* image = n->AddComponent<Engine::Image>();
            image->SetSprite(look->GetSprite());
            image->SetColor(look->GetColor());
            image->SetRaycastTarget(false);
        }
        n->SetLocalPosition({0, -offset, 0});
        DotNode d{Engine::Ref<Engine::Node>(n), n->WorldPosition().y};
        _dots.push_back(d);
        // The listener captures its own copy of the DotNode, so growth of _dots cannot leave it
        // dangling.
        SetPointerBallHeight.push_back([d](float h) { d.IsHeight(h); });
    }
}

void GamePointNodeBase::MovePoint(float x) {
    if (Engine::Node* root = _root.Get(); root && !root->ActiveSelf()) root->SetActive(true);
    if (Engine::Node* pointer = _pointer.Get()) {
        const Engine::Vec3 p = pointer->LocalPosition();
        pointer->SetLocalPosition({x, p.y, p.z});
    }
}

void GamePointNodeBase::StopMovePoint() {
    if (Engine::Node* root = _root.Get(); root && root->ActiveSelf()) root->SetActive(false);
}

bool GamePointNodeBase::RootShown() const {
    Engine::Node* root = _root.Get();
    return root && root->ActiveSelf();
}

void GamePointNodeBase::RefreshSight() {
    Engine::Node* center = _pointerCenter.Get();
    Engine::PhysicsWorld* world = Engine::PhysicsWorld::Find();
    if (!center || !world) return;
    const Engine::Vec2 origin = center->WorldPosition().XY();
    // Down along the pointer: the negative of its up direction.
    const Engine::Vec2 up = center->LocalToWorld().ApplyVector({0, 1});
    // Scaling in the hierarchy can stretch the vector, so it is normalised; a zero length falls
    // back to straight down.
    const float length = up.Length();
    const Engine::Vec2 down = length > 0 ? up * (-1.0f / length) : Engine::Vec2{0, -1};
    const Engine::RaycastHit2D hit = world->Raycast(origin, down, kSightLength, false);
    // Nothing within reach: the whole sight line shows.
    NotifyHeight(hit ? hit.point.y : origin.y - kSightLength * 100.0f);
}

void GamePointNodeBase::NotifyHeight(float h) {
    for (const auto& listener : SetPointerBallHeight) listener(h);
}

}  // namespace Game
