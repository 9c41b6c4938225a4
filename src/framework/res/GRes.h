#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "framework/res/GResMap.h"

namespace GKIT {

// Instantiating a template asynchronously: the template is found (or loaded) and copied under
// its parent on a later frame.
class CloneOperation {
public:
    const std::string& Key() const { return _key; }
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _instance; }
    Engine::Node* Instance() const { return _instance.Get(); }
    void Release() { _released = true; }
    bool Released() const { return _released; }

private:
    friend class GRes;
    std::string _key;
    bool _done = false, _released = false;
    Engine::Ref<Engine::Node> _instance;
};
using CloneHandle = std::shared_ptr<CloneOperation>;

// A thin asynchronous loader over the asset system. Callbacks run on the main thread when the
// operation completes, on a later frame.
class GRes {
public:
    // The asset system used (the process-wide one unless a test sets another).
    static Engine::Assets& System();
    static void SetSystem(Engine::Assets* assets);

    template <class T>
    static void Load(const std::string& address, std::function<void(std::shared_ptr<const T>)> onComplete);
    template <class T>
    static Engine::AssetHandle LoadAsync(const std::string& address) {
        return System().LoadAsset(address);
    }

    // `onComplete` receives the instance (null on failure); the operation is released afterwards.
    static void Clone(const std::string& address, std::function<void(Engine::Node*)> onComplete, Engine::Node* parent);
    static CloneHandle CloneAsync(const std::string& address, Engine::Node* parent,
                                  std::function<void(const CloneOperation&)> done = {});
    static void Unload(Engine::Node* instance);

    // Every asset under `key`: callback(true, assets) or callback(false, null); the operation is
    // released after the callback.
    static void LoadAssetsAsync(const std::string& key,
                                std::function<void(bool, const std::vector<Engine::AssetPtr>*)> callback);
    // Every asset under `key`, kept loaded: callback(true, map) or callback(false, null).
    static void LoadResMap(const std::string& key, std::function<void(bool, std::shared_ptr<GResMap>)> callback);

    // Assets come from the local asset root: there is never anything to download.
    static int64_t GetDownloadSize(const std::string& key);
    // Completes once the label is known to be present; releases its operation when done.
    static Engine::AssetHandle DownloadDependenciesAsync(const std::string& key);

private:
    static Engine::Assets* _system;
};

template <class T>
void GRes::Load(const std::string& address, std::function<void(std::shared_ptr<const T>)> onComplete) {
    System().LoadAsset(address, [onComplete = std::move(onComplete)](const Engine::AssetOperation& op) {
        std::shared_ptr<const T> asset;
        for (const auto& a : op.Result())
            if ((asset = std::dynamic_pointer_cast<const T>(a))) break;
        if (onComplete) onComplete(asset);
    });
}

}  // namespace GKIT
