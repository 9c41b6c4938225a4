#pragma once

#include <cstdint>

#include "engine/core/Math.h"

class b2Body;

namespace Engine {

class Node;
class Rigidbody2D;

// The tie between one Box2D body and the node it stands for, owned by the component that made
// the body (a Rigidbody2D, or a collider on a node without one). The world keeps the node and
// the body in step through it: it remembers the node's transform as it was when the two last
// agreed, so that a node moved by code is found with a few comparisons instead of a walk up the
// tree for every body on every step.
struct BodyLink {
    b2Body* body = nullptr;
    Node* node = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null: the static body of a collider without one
    int index = -1;                    // slot in the world's list
    bool wasAwake = false;             // awake when the step began: it may have fallen asleep in it

    // The node's transform when node and body last agreed.
    const Node* parent = nullptr;
    uint64_t parentId = 0;
    uint32_t parentVersion = 0;
    Vec2 anchoredPosition, anchorMin, anchorMax, pivot;
    float rotation = 0;
};

}  // namespace Engine
