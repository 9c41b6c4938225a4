#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Address.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoader.h"

namespace Engine {

class Node;
class Runtime;
class TemplateAsset;

// One asynchronous load: of a label, or of one asset by address. Read it on the main thread;
// it is filled in there, on a frame after the request.
class AssetOperation {
public:
    const std::string& Key() const { return _key; }
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _ok; }
    // The loaded assets (one for an address load), in file-path order.
    const std::vector<AssetPtr>& Result() const { return _assets; }
    // Faults of single assets (which were left out) and, on failure, why the whole load failed.
    const std::vector<AssetError>& Errors() const { return _errors; }
    const std::string& Failure() const { return _failure; }
    // A label load keeps its label's assets findable by address until every load of it is released.
    void Release();
    bool Released() const { return _released; }

private:
    friend class Assets;
    std::string _key;
    bool _done = false, _ok = false, _released = false, _isLabel = false;
    std::vector<AssetPtr> _assets;
    std::vector<AssetError> _errors;
    std::string _failure;
    std::function<void()> _onRelease;
};
using AssetHandle = std::shared_ptr<AssetOperation>;

// The asset system: an asset root with one folder per label, plus "resources" for the built-in
// resources. Loads run on a few worker threads, several labels at once, and complete on the main
// thread, through the runtime that was current when they were asked for (which must outlive
// them). A job touches no shared state but the queue: it reads files and builds new assets.
class Assets {
public:
    static constexpr const char* kResourcesFolder = "resources";
    // Loader threads (at most one a core): the start-up labels load side by side, and workers
    // without a label of their own help with the files of the others.
    static constexpr unsigned kMaxWorkers = 6;
    using Done = std::function<void(const AssetOperation&)>;

    explicit Assets(std::filesystem::path root);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // The process-wide asset system, on DefaultRoot() unless SetRoot was called first (--assets).
    static Assets& Instance();
    // The build's asset root: the first "assets" folder next to the executable or up to three
    // folders above it (the executable, tests and benchmarks all live under the build folder).
    static std::filesystem::path DefaultRoot();

    const std::filesystem::path& Root() const { return _root; }
    // Only before anything was loaded: loaded assets would no longer match the files.
    void SetRoot(std::filesystem::path root);

    // Loads every asset of a label. `done` runs on the main thread, on a later frame.
    AssetHandle LoadLabel(const std::string& label, Done done = {});
    // Loads one asset by address ("label/.../name"); the first asset of that name in the label.
    AssetHandle LoadAsset(const std::string& address, Done done = {});

    // A loaded asset by address, from labels loaded and not released; null when there is none.
    // Assets of other kinds that share the name are passed over.
    AssetPtr Find(const std::string& address) const { return Find<Asset>(address); }
    template <class T>
    std::shared_ptr<const T> Find(const std::string& address) const;
    bool IsLabelLoaded(const std::string& label) const;
    // The assets of a loaded label; null when it is not loaded.
    const std::vector<AssetPtr>* LabelAssets(const std::string& label) const;

    // A built-in resource by name ("UIRoot", "GameConfig"), read synchronously on first use and
    // kept. Null, with an error logged, when it is missing or faulty.
    AssetPtr LoadResource(const std::string& name);
    template <class T>
    std::shared_ptr<const T> LoadResource(const std::string& name);

    // Copies a template under `parent`, its asset references resolved against loaded labels
    // ("resources/NAME" against the built-in resources, read on first use).
    Node* Instantiate(const TemplateAsset& asset, Node* parent);
    // Destroys an instance made by Instantiate (at the end of the frame).
    static void Release(Node* instance);

    // Waits until the workers have nothing queued or running (tests, benchmarks).
    void WaitIdle();
    // Stops the workers: queued loads are dropped and nothing more is posted. Call it before the
    // runtime that loads complete on goes away (the game does so at exit); later loads fail.
    void Shutdown();

private:
    struct LabelEntry {
        std::vector<AssetPtr> assets;
        int holds = 0;
    };
    bool Enqueue(std::function<void()> job);
    void Refuse(const AssetHandle& op);
    void WorkerMain();
    void Complete(const AssetHandle& op, LabelContents contents, const Done& done);

    std::filesystem::path _root;
    std::map<std::string, LabelEntry> _labels;
    std::map<std::string, AssetPtr> _resources;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<std::function<void()>> _jobs;
    unsigned _running = 0;  // jobs taken by a worker and not finished
    bool _stop = false;
    unsigned _workerCount = 1;
    std::vector<std::thread> _workers;
};

template <class T>
std::shared_ptr<const T> Assets::Find(const std::string& address) const {
    const auto parsed = Address::Parse(address);
    if (!parsed) return nullptr;
    const auto* list = LabelAssets(parsed->label);
    return list ? FindAsset<T>(*list, parsed->name) : nullptr;
}

template <class T>
std::shared_ptr<const T> Assets::LoadResource(const std::string& name) {
    return std::dynamic_pointer_cast<const T>(LoadResource(name));
}

}  // namespace Engine
