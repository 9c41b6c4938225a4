#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "framework/core/GSingleton.h"
#include "framework/res/GRes.h"
#include "framework/res/GResMap.h"

namespace GKIT {

// Loads the game's four labels at start-up and answers every later lookup synchronously from
// one name-indexed map per label.
class ResMan : public GSingleton<ResMan> {
public:
    static inline const std::vector<std::string> preloadKeys = {"common", "game_main", "sounds", "uipanel"};
    static constexpr const char* kCreateUIFailLine = "<color=orange>--- Create UI Fail ---</color>";

    // Loads the labels side by side and takes them in order: after each, onLoading(done / total)
    // whatever its outcome, then onLoading(1) once more and callback(). A label that fails leaves
    // no map.
    static Engine::RoutineHandle StartPreLoad(std::function<void()> callback, std::function<void(float)> onLoading);

    static bool MapExists(const std::string& label);
    // label: before the first "/"; name: after the last "/". False (no label) without a "/".
    static bool AddressToKeyAndName(const std::string& address, std::string& label, std::string& name);
    template <class T>
    static std::shared_ptr<const T> LoadExits(const std::string& label, const std::string& name);
    template <class T>
    static std::shared_ptr<const T> AddressLoad(const std::string& address);
    static std::shared_ptr<const Engine::SpriteAtlas> LoadSpriteAtlas(const std::string& address) {
        return AddressLoad<Engine::SpriteAtlas>(address);
    }
    static std::shared_ptr<const Engine::TemplateAsset> LoadTemplate(const std::string& address) {
        return AddressLoad<Engine::TemplateAsset>(address);
    }

    // A copy of the template under `parent`, named after the asset; null when there is no such template.
    static Engine::Node* Clone(const std::string& address, Engine::Node* parent);
    static Engine::Node* Clone(const std::string& label, const std::string& name, Engine::Node* parent);
    // Clone, then a new T bound to the copy; the fail line and null when there is nothing to clone.
    template <class T>
    static T* CreateUI(const std::string& address, Engine::Node* parent);
    static void Destroy(Engine::Node* node) { GRes::Unload(node); }
    // From the built-in resources ("UIRoot", "GameConfig").
    template <class T>
    static std::shared_ptr<const T> ResourcesLoad(const std::string& name) {
        return GRes::System().LoadResource<T>(name);
    }

    std::map<std::string, std::shared_ptr<GResMap>> maps;

private:
    friend class GSingleton<ResMan>;
    ResMan() = default;
};

template <class T>
std::shared_ptr<const T> ResMan::LoadExits(const std::string& label, const std::string& name) {
    auto& maps = Instance().maps;
    auto it = maps.find(label);
    return it == maps.end() || !it->second ? nullptr : it->second->Find<T>(name);
}

template <class T>
std::shared_ptr<const T> ResMan::AddressLoad(const std::string& address) {
    std::string label, name;
    if (!AddressToKeyAndName(address, label, name)) return nullptr;
    return LoadExits<T>(label, name);
}

template <class T>
T* ResMan::CreateUI(const std::string& address, Engine::Node* parent) {
    Engine::Node* copy = Clone(address, parent);
    if (!copy) {
        Engine::Log::Warning(kCreateUIFailLine);
        return nullptr;
    }
    // A template that lacks what its view looks up is named with the view, as --check-assets names
    // it. The view base is named through T (its injected name), so that resources need not
    // include views.
    if (auto t = LoadTemplate(address)) T::UIElementBase::template CheckTemplateNeeds<T>(*t);
    return T::UIElementBase::template Create<T>(copy);
}

}  // namespace GKIT
