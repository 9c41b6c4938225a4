/*
 * Queues asset loads for worker threads and hands the results back through the frame loop.
 * LoadLabel and LoadAsset return a handle at once and enqueue a job; the job reads files and posts
 * its contents to the runtime, where Complete fills the handle and records the label. The label
 * and resource maps are used without a lock, so they belong to the main thread, while the mutex
 * guards the job queue, the running count and the stop flag. Shutdown has to come before the
 * runtime goes, because running jobs post to it.
 */
#include "engine/assets/Assets.h"

#include <unistd.h>

#include <algorithm>

#include "engine/assets/Address.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

namespace fs = std::filesystem;

namespace Engine {

// A second call returns at once, so one handle gives up at most one hold on its label.
void AssetOperation::Release() {
    if (_released) return;
    _released = true;
    // The callback is moved out before it runs, so what it captured is freed with this statement
    // instead of staying in the handle.
    if (_onRelease) std::exchange(_onRelease, {})();
}

Assets::Assets(fs::path root) : _root(std::move(root)) {
    // Set before the first thread starts, since jobs read it without the lock.
    // hardware_concurrency may return 0 when unknown, which becomes 1 worker; 16 cores give 6.
    _workerCount = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
    for (unsigned i = 0; i < _workerCount; ++i) _workers.emplace_back([this] { WorkerMain(); });
}

Assets::~Assets() {
    // The workers are joined while the mutex and queue still exist. Completions already posted but
    // not yet run find `_alive` expired and do nothing.
    Shutdown();
    *_alive = false;
}

void Assets::Shutdown() {
    {
        // The lock must be dropped before the joins, because a waiting worker needs it to wake and
        // see the flag. Jobs already running are finished, not interrupted.
        std::lock_guard lock(_mutex);
        _stop = true;
        _jobs.clear();
    }
    _wake.notify_all();
    for (auto& worker : _workers)
        if (worker.joinable()) worker.join();
    // With the list empty a second call joins nothing, so the destructor can follow an explicit
    // Shutdown.
    _workers.clear();
    _idle.notify_all();
}

Assets& Assets::Instance() {
    static Assets instance(DefaultRoot());
    return instance;
}

fs::path Assets::DefaultRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path dir = ec ? fs::current_path(ec) : exe.parent_path();
    // Tries the starting folder and up to three parents: from /a/b/c/d that is /a/b/c/d, /a/b/c,
    // /a/b and /a. An "assets" folder without the resources folder inside is passed over.
    for (int up = 0; up <= 3 && !dir.empty(); ++up) {
        if (fs::is_directory(dir / "assets" / kResourcesFolder, ec)) return dir / "assets";
        // The filesystem root is its own parent, so climbing further would repeat it.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return (ec ? fs::path(".") : exe.parent_path()) / "assets";
}

void Assets::SetRoot(fs::path root) {
    if (!_labels.empty() || !_resources.empty())
        Log::Warning("Assets: the asset root changes to " + root.string() + " after assets were loaded from " +
                     _root.string());
    _root = std::move(root);
    // Cached resources came from the old root; the next LoadResource reads the new one. Loaded
    // labels stay, and queued jobs keep the root they copied.
    _resources.clear();
}

// Also called from worker threads, when a label load asks for helpers. False means the job was
// dropped because of shutdown.
bool Assets::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        if (_stop) return false;
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
    return true;
}

void Assets::WorkerMain() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
        if (_stop) return;
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        // Counted under the same lock as the pop, so WaitIdle cannot see a job that is neither
        // queued nor running.
        ++_running;
        // A job may call Enqueue, which takes this mutex, so holding it here would deadlock.
        lock.unlock();
        job();
        job = nullptr;  // what the job holds goes before the load counts as finished
        lock.lock();
        if (--_running == 0 && _jobs.empty()) _idle.notify_all();
    }
}

// Idle workers do not mean finished handles: completions posted to the runtime still need a frame
// to run.
void Assets::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _stop || (_jobs.empty() && _running == 0); });
}

void Assets::Complete(const AssetHandle& op, LabelContents contents, const Done& done) {
    op->_done = true;
    op->_ok = contents.found;
    op->_assets = std::move(contents.assets);
    op->_errors = std::move(contents.errors);
    op->_failure = std::move(contents.failure);
    for (const auto& e : op->_errors) Log::Error("Asset " + e.Text());
    if (!op->_ok) Log::Error("Assets: " + op->_key + ": " + op->_failure);
    if (op->_ok && op->_isLabel) {
        // Each completed load of a label adds a hold and replaces the list. After two loads holds
        // is 2; the first release leaves 1 and the second erases the entry.
        LabelEntry& entry = _labels[op->_key];
        entry.assets = op->_assets;
        ++entry.holds;
        std::weak_ptr<bool> alive = _alive;
        // Captures the label, not the handle, which would otherwise own itself through its
        // callback. The weak pointer covers a handle that outlives the asset system.
        op->_onRelease = [this, alive, label = op->_key] {
            if (alive.expired()) return;
            auto it = _labels.find(label);
            if (it != _labels.end() && --it->second.holds <= 0) _labels.erase(it);
        };
    }
    // Runs last, so the callback sees a finished handle and can already find the label's assets by
    // address.
    if (done) done(*op);
}

AssetHandle Assets::LoadLabel(const std::string& label, Done done) {
    auto op = std::make_shared<AssetOperation>();
    op->_key = label;
    op->_isLabel = true;
    Runtime* runtime = Runtime::Current();
    // The handle comes back already failed and `done` is not called, so the caller has to check
    // it.
    if (!runtime) {
        Log::Error("Assets: cannot load label \"" + label + "\" without a running frame loop");
        op->_done = true;
        op->_failure = "no runtime";
        return op;
    }
    std::weak_ptr<bool> alive = _alive;
    // The root is copied so that the worker does not read `_root` while the main thread may change
    // it.
    const bool queued = Enqueue([this, op, done = std::move(done), runtime, alive, root = _root, label]() mutable {
        // Workers free of other loads help with this label's files.
        const unsigned helpers = _workerCount - 1;
        // Helper tasks join the back of the same queue, behind loads already waiting. With 6
        // workers up to 5 can help; with one there are none.
        LabelContents contents = AssetLoader::LoadLabel(
            root, label, [this](std::function<void()> task) { Enqueue(std::move(task)); }, helpers);
        runtime->Post([this, op, done = std::move(done), alive, contents = std::move(contents)]() mutable {
            if (!alive.expired()) Complete(op, std::move(contents), done);
        });
    });
    if (!queued) Refuse(op);
    return op;
}

// The result lives in the handle alone: Complete adds no label entry for it, so Find does not see
// it.
AssetHandle Assets::LoadAsset(const std::string& address, Done done) {
    auto op = std::make_shared<AssetOperation>();
    op->_key = address;
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        Log::Error("Assets: cannot load \"" + address + "\" without a running frame loop");
        op->_done = true;
        op->_failure = "no runtime";
        return op;
    }
    std::weak_ptr<bool> alive = _alive;
    const bool queued = Enqueue([this, op, done = std::move(done), runtime, alive, root = _root, address]() mutable {
        LabelContents contents;
        contents.label = address;
        const auto parsed = Address::Parse(address);
        std::error_code ec;
        if (!parsed) {
            contents.failure = "\"" + address + "\" is not an address (label/.../name)";
        } else if (!fs::is_directory(root / parsed->label, ec)) {
            contents.failure = "no label folder \"" + parsed->label + "\" under " + root.string();
        } else {
            std::vector<fs::path> candidates;
            for (fs::recursive_directory_iterator it(root / parsed->label, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec) && AssetLoader::AssetName(it->path()) == parsed->name &&
                    !AssetLoader::IsPicture(it->path()))
                    candidates.push_back(it->path().lexically_relative(root));
            // Directory iteration has no fixed order; sorting makes the choice among files of the
            // same name repeatable.
            std::sort(candidates.begin(), candidates.end());
            for (const auto& rel : candidates)
                if (auto asset = AssetLoader::LoadFile(root, rel, parsed->label, contents.errors)) {
                    contents.assets.push_back(std::move(asset));
                    break;
                }
            contents.found = !contents.assets.empty();
            if (!contents.found) contents.failure = "no loadable asset \"" + parsed->name + "\" in label \"" + parsed->label + "\"";
        }
        runtime->Post([this, op, done = std::move(done), alive, contents = std::move(contents)]() mutable {
            if (!alive.expired()) Complete(op, std::move(contents), done);
        });
    });
    if (!queued) Refuse(op);
    return op;
}

void Assets::Refuse(const AssetHandle& op) {
    Log::Error("Assets: cannot load \"" + op->_key + "\": the asset system is shut down");
    op->_done = true;
    op->_failure = "shut down";
}

bool Assets::IsLabelLoaded(const std::string& label) const { return _labels.contains(label); }

// The pointer lasts until the label's entry is erased; another completed load of the label
// replaces the contents behind it.
const std::vector<AssetPtr>* Assets::LabelAssets(const std::string& label) const {
    auto it = _labels.find(label);
    return it == _labels.end() ? nullptr : &it->second.assets;
}

// Reads files on the calling thread. A failure is not cached, so the next call searches and logs
// again.
AssetPtr Assets::LoadResource(const std::string& name) {
    if (auto it = _resources.find(name); it != _resources.end()) return it->second;
    const fs::path dir = _root / kResourcesFolder;
    std::error_code ec;
    std::vector<fs::path> candidates;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && AssetLoader::AssetName(it->path()) == name && !AssetLoader::IsPicture(it->path()))
            candidates.push_back(it->path().lexically_relative(_root));
    std::sort(candidates.begin(), candidates.end());
    std::vector<AssetError> errors;
    AssetPtr found;
    for (const auto& rel : candidates)
        if ((found = AssetLoader::LoadFile(_root, rel, kResourcesFolder, errors))) break;
    for (const auto& e : errors) Log::Error("Asset " + e.Text());
    if (!found) {
        // When candidates existed, their own errors were logged above.
        if (candidates.empty()) Log::Error("Assets: no built-in resource \"" + name + "\" in " + dir.string());
        return nullptr;
    }
    _resources[name] = found;
    return found;
}

Node* Assets::Instantiate(const TemplateAsset& asset, Node* parent) {
    return asset.Instantiate(parent, [this](const std::string& address) -> AssetPtr {
        // The built-in resources are there before any label is: the UI root's loading screen
        // draws its bar from an atlas among them.
        if (const auto a = Address::Parse(address); a && a->label == kResourcesFolder) return LoadResource(a->name);
        return Find(address);
    });
}

void Assets::Release(Node* instance) {
    if (instance) instance->Destroy();
}

}  // namespace Engine
