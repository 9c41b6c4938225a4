#include "framework/res/ResMan.h"

#include "engine/core/Routine.h"

namespace GKIT {
namespace {

struct PendingMap {
    bool done = false;
    bool ok = false;
    std::shared_ptr<GResMap> map;
};

Engine::Routine Preload(std::function<void()> callback, std::function<void(float)> onLoading) {
    auto& maps = ResMan::Instance().maps;
    maps = {};
    int p = 0;
    const int total = static_cast<int>(ResMan::preloadKeys.size());
    // Every label is asked for at once, so that they load side by side on the asset workers;
    // they are taken in order, so the progress and the maps come as they would one by one.
    std::vector<std::shared_ptr<PendingMap>> pending;
    for (const std::string& key : ResMan::preloadKeys) {
        auto entry = std::make_shared<PendingMap>();
        GRes::LoadResMap(key, [entry](bool ok, std::shared_ptr<GResMap> map) {
            entry->done = true;
            entry->ok = ok;
            entry->map = std::move(map);
        });
        pending.push_back(std::move(entry));
    }
    for (size_t i = 0; i < ResMan::preloadKeys.size(); ++i) {
        const std::shared_ptr<PendingMap> entry = pending[i];
        // A named awaiter: GCC 12 destroys a temporary awaiter's captured lambda twice.
        Engine::WaitUntil loaded([entry] { return entry->done; });
        co_await loaded;
        if (entry->ok) maps[ResMan::preloadKeys[i]] = entry->map;
        ++p;
        if (onLoading) onLoading(static_cast<float>(p) / static_cast<float>(total));
    }
    if (onLoading) onLoading(1.0f);
    if (callback) callback();
}

}  // namespace

Engine::RoutineHandle ResMan::StartPreLoad(std::function<void()> callback, std::function<void(float)> onLoading) {
    return Engine::StartRoutine(nullptr, Preload(std::move(callback), std::move(onLoading)));
}

bool ResMan::MapExists(const std::string& label) { return Instance().maps.contains(label); }

bool ResMan::AddressToKeyAndName(const std::string& address, std::string& label, std::string& name) {
    const size_t first = address.find('/');
    if (first == std::string::npos) {
        label.clear();
        name = address;
        return false;
    }
    label = address.substr(0, first);
    name = address.substr(address.rfind('/') + 1);
    return true;
}

Engine::Node* ResMan::Clone(const std::string& address, Engine::Node* parent) {
    std::string label, name;
    if (!AddressToKeyAndName(address, label, name)) return nullptr;
    return Clone(label, name, parent);
}

Engine::Node* ResMan::Clone(const std::string& label, const std::string& name, Engine::Node* parent) {
    auto asset = LoadExits<Engine::TemplateAsset>(label, name);
    if (!asset) return nullptr;
    Engine::Node* copy = GRes::System().Instantiate(*asset, parent);
    if (copy) copy->SetName(name);
    return copy;
}

}  // namespace GKIT
