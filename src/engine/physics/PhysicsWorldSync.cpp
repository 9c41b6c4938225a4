// Keeping nodes and bodies in step.
#include <box2d/b2_body.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

// Beyond this (a thousand kilometres) Box2D's floats lose the board's precision; a non-finite
// value would corrupt its broad-phase tree. Either is a bug upstream, never a place to go.
constexpr float kFarthest = 1e8f;

bool Placeable(Vec2 p, float angle) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle) && std::abs(p.x) <= kFarthest &&
           std::abs(p.y) <= kFarthest;
}

void ReportUnplaceable(const Node* node, Vec2 p) {
    Log::Error("Physics: node \"" + node->Path() + "\" is at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
               "), out of the physics range; its body stays where it was");
}

}  // namespace

// Parents are few (most bodies share one), so their world transforms are worked out once per step
// and each body compares a version number instead of walking up the tree.
const PhysicsWorld::ParentInfo& PhysicsWorld::ParentOf(const Node* node, bool refresh) {
    static const ParentInfo kRoot{};
    if (!node) return kRoot;
    const uint64_t id = node->InstanceId();
    size_t i = _lastParent;
    if (i >= _parents.size() || _parents[i].node != node || _parents[i].id != id) {
        for (i = 0; i < _parents.size(); ++i)
            if (_parents[i].node == node && _parents[i].id == id) break;
        if (i == _parents.size()) {
            _parents.push_back(ParentInfo{node, id});
            Refresh(_parents.back());
            _parents.back().stamp = _stamp;
        }
        _lastParent = i;
    }
    ParentInfo& info = _parents[i];
    if (refresh || info.stamp != _stamp) {
        Refresh(info);
        info.stamp = _stamp;
    }
    return info;
}

void PhysicsWorld::Refresh(ParentInfo& info) {
    const Affine2 m = info.node->LocalToWorld();
    const Rect rect = info.node->GetRect();
    const float rotation = info.node->WorldRotation();
    const bool same = m.a == info.toWorld.a && m.b == info.toWorld.b && m.c == info.toWorld.c &&
                      m.d == info.toWorld.d && m.tx == info.toWorld.tx && m.ty == info.toWorld.ty &&
                      rect.position == info.rectPosition && rect.size == info.rectSize &&
                      rotation == info.rotation && info.version != 0;
    if (same) return;
    info.toWorld = m;
    info.toLocal = m.Inverse();
    info.rotation = rotation;
    info.rectPosition = rect.position;
    info.rectSize = rect.size;
    ++info.version;
}

void PhysicsWorld::Record(BodyLink& link, const ParentInfo& parent) {
    const Node* n = link.node;
    link.parent = n->Parent();
    link.parentId = parent.id;
    link.parentVersion = parent.version;
    link.anchoredPosition = n->AnchoredPosition();
    link.anchorMin = n->AnchorMin();
    link.anchorMax = n->AnchorMax();
    link.pivot = n->Pivot();
    link.rotation = n->LocalRotation();
}

bool PhysicsWorld::NodeMoved(const BodyLink& link, const ParentInfo& parent) const {
    const Node* n = link.node;
    return n->Parent() != link.parent || parent.id != link.parentId || parent.version != link.parentVersion ||
           n->AnchoredPosition() != link.anchoredPosition || n->LocalRotation() != link.rotation ||
           n->AnchorMin() != link.anchorMin || n->AnchorMax() != link.anchorMax || n->Pivot() != link.pivot;
}

void PhysicsWorld::PullFromNode(BodyLink& link) {
    if (!link.body || !link.node) return;
    const ParentInfo& parent = ParentOf(link.node->Parent(), true);
    const Vec2 position = parent.toWorld.Apply(link.node->LocalPosition().XY());
    const float angle = (parent.rotation + link.node->LocalRotation()) * kDeg2Rad;
    Record(link, parent);
    if (!Placeable(position, angle)) {
        ReportUnplaceable(link.node, position);
        return;
    }
    link.body->SetTransform(ToMetres(position), angle);
    if (link.body->GetType() == b2_dynamicBody) link.body->SetAwake(true);
}

void PhysicsWorld::PullNodes() {
    ++_stamp;
    for (BodyLink* link : _links) {
        b2Body* body = link->body;
        if (!body->IsEnabled()) continue;
        link->wasAwake = body->IsAwake();
        const ParentInfo& parent = ParentOf(link->node->Parent(), false);
        if (!NodeMoved(*link, parent)) continue;
        // Only what changed is taken from the node: a teleport keeps the body's exact angle (a
        // round trip through degrees would nudge it), a turn keeps its exact position.
        const Node* n = link->node;
        const bool parentSame = n->Parent() == link->parent && parent.id == link->parentId &&
                                parent.version == link->parentVersion;
        const bool turned = !parentSame || n->LocalRotation() != link->rotation;
        const bool moved = !parentSame || n->AnchoredPosition() != link->anchoredPosition ||
                           n->AnchorMin() != link->anchorMin || n->AnchorMax() != link->anchorMax ||
                           n->Pivot() != link->pivot;
        const b2Vec2 position = moved ? ToMetres(parent.toWorld.Apply(n->LocalPosition().XY())) : body->GetPosition();
        const float angle = turned ? (parent.rotation + n->LocalRotation()) * kDeg2Rad : body->GetAngle();
        if (!Placeable(ToUnits(position), angle)) {
            ReportUnplaceable(n, ToUnits(position));
            Record(*link, parent);  // said once; the node is believed again when it moves
            continue;
        }
        body->SetTransform(position, angle);
        if (body->GetType() == b2_dynamicBody) {
            body->SetAwake(true);
            link->wasAwake = true;
        }
        Record(*link, parent);
    }
    // Parents no body looked at this step are gone or empty.
    std::erase_if(_parents, [this](const ParentInfo& p) { return p.stamp != _stamp; });
    _lastParent = 0;
}

void PhysicsWorld::PushNodes() {
    for (BodyLink* link : _links) {
        b2Body* body = link->body;
        if (body->GetType() == b2_staticBody || !body->IsEnabled()) continue;
        // A body that fell asleep in this step still moved in it.
        if (!link->wasAwake && !body->IsAwake()) continue;
        Node* node = link->node;
        const ParentInfo& parent = ParentOf(node->Parent(), false);
        const Vec2 local = parent.toLocal.Apply(ToUnits(body->GetPosition()));
        const Vec2 current = node->LocalPosition().XY();
        node->SetAnchoredPosition(node->AnchoredPosition() + (local - current));
        node->SetLocalRotation(body->GetAngle() * kRad2Deg - parent.rotation);
        Record(*link, parent);
    }
}

}  // namespace Engine
