#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace Engine {
class Node;
class Object;
}  // namespace Engine

namespace Game {

// Marks a pooled object: releasing it hands it back to whoever made it (its pool).
class GPoolObject final : public Engine::Component {
public:
    static constexpr const char* kTypeName = "GPoolObject";

    GPoolObject() { SetFrameCalls(false, false); }

    std::function<void(Engine::Object*)> OnReleased;

    // Adds the component to the node and sets its callback; null for a null node.
    static GPoolObject* Attach(Engine::Node* object, std::function<void(Engine::Object*)> onReleased);
    void Release(Engine::Object* target);
};

}  // namespace Game
