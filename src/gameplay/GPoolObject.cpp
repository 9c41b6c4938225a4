/*
 * Stores a callback on a node and passes the finished object to it on release, so the object needs
 * no knowledge of its pool; without a callback, a release does nothing.
 */
#include "gameplay/GPoolObject.h"

#include "engine/core/Node.h"

namespace Game {

GPoolObject* GPoolObject::Attach(Engine::Node* object, std::function<void(Engine::Object*)> onReleased) {
    if (!object) return nullptr;
    auto* pooled = object->AddComponent<GPoolObject>();
    pooled->OnReleased = std::move(onReleased);
    return pooled;
}

void GPoolObject::Release(Engine::Object* target) {
    if (OnReleased) OnReleased(target);
}

}  // namespace Game
