#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace GKIT {

// "GameEntry" for Game::GameEntry: the class name without namespaces or template arguments.
std::string ShortTypeName(const std::type_info& type);

void LogNoScene(const std::string& typeName);

// A manager that lives on a scene object named after its type, kept across scene changes.
// Main thread only. Derive as `class GameEntry : public GSingletonMono<GameEntry>`.
template <class T>
class GSingletonMono : public Engine::Component {
public:
    // Made on first access, and again when its scene object was destroyed. Null only when there
    // is no scene to put it in.
    static T* Instance() {
        if (T* live = _instance.Get()) return live;
        Engine::Scene* scene = Engine::Scene::Current();
        const std::string name = ShortTypeName(typeid(T));
        if (!scene) {
            LogNoScene(name);
            return nullptr;
        }
        Engine::Node* node = Engine::Node::Create(name);
        T* component = node->AddComponent<T>();
        _instance = component;
        scene->DontDestroyOnLoad(node);
        return component;
    }

private:
    static inline Engine::Ref<T> _instance;
};

}  // namespace GKIT
