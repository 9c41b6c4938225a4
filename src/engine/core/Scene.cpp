/*
 * Owns the root nodes and calls the registered components in each frame. Components join up to
 * three lists, for starts, updates and late updates, and each pass walks a list that may change
 * under it. Destruction has two steps: nodes and components are queued as Refs while the frame
 * runs, then FlushDestroyed notifies and frees them. Scenes form a chain through _previous, so
 * ending the current one makes the one before it current again.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Engine {
namespace {
Scene* g_current = nullptr;
}

// ---- slot lists: components know their index, so removal is O(1) and iteration never allocates

void Scene::SlotList::Add(Component* c) {
    // A negative slot means the component is not in this list, so adding it twice changes nothing.
    if (c->*_slot >= 0) return;
    c->*_slot = static_cast<int>(_items.size());
    _items.push_back(c);
}

void Scene::SlotList::Remove(Component* c) {
    const int slot = c->*_slot;
    if (slot < 0) return;
    // Leaves a hole instead of shifting the items, because a running pass is counting through
    // these indexes.
    _items[static_cast<size_t>(slot)] = nullptr;
    c->*_slot = -1;
    ++_holes;
    if (_iterating == 0) Compact();
}

void Scene::SlotList::Compact() {
    if (_holes == 0) return;
    size_t out = 0;
    // Order is kept: [A, null, C] becomes [A, C], and C's slot goes from 2 to 1.
    for (size_t i = 0; i < _items.size(); ++i) {
        Component* c = _items[i];
        if (!c) continue;
        c->*_slot = static_cast<int>(out);
        _items[out++] = c;
    }
    _items.resize(out);
    _holes = 0;
}

// Reads each item afresh by index, since a callback may add (which can reallocate the vector) or
// remove (which leaves a null to skip). With nested passes, only the outermost one compacts.
template <class F>
void Scene::SlotList::ForEachSnapshot(F&& f) {
    ++_iterating;
    const size_t count = _items.size();  // what joins during the pass waits for the next frame
    for (size_t i = 0; i < count; ++i)
        if (Component* c = _items[i]) f(c);
    if (--_iterating == 0) Compact();
}

// ---- scene

Scene::Scene()
    : _starts(&Component::_startSlot), _updates(&Component::_updateSlot), _lateUpdates(&Component::_lateSlot) {
    _previous = g_current;
    g_current = this;
}

Scene::~Scene() {
    DestroyAll();
    if (g_current == this) g_current = _previous;
}

void Scene::DestroyAll() {
    // Everything left gets its notifications before it is freed. A handler may create new roots;
    // they are torn down in the next round.
    for (int round = 0; round < 8 && !_roots.empty(); ++round) {
        // Moved out first, so roots created by handlers land in an empty list and cannot disturb
        // this loop. The limit of eight rounds stops handlers that create new roots every time;
        // what is left then is freed below without this notification.
        auto roots = std::move(_roots);
        _roots.clear();
        for (auto& root : roots) root->NotifyDestroySubtree();
        roots.clear();
    }
    _roots.clear();
    _persistent.clear();
    _destroyNodes.clear();
    _destroyComponents.clear();
}

Scene* Scene::Current() {
    if (!g_current) {
        // Code that runs before any runtime exists still gets a scene, never a null one.
        static Scene* fallback = new Scene();
        // The constructor has also made it current, so later calls return it through g_current.
        return fallback;
    }
    return g_current;
}

Node* Scene::GetRoot(size_t index) const { return index < _roots.size() ? _roots[index].get() : nullptr; }

Node* Scene::FindRoot(std::string_view name) const {
    for (const auto& root : _roots)
        if (root->Name() == name && !root->IsDestroying()) return root.get();
    return nullptr;
}

Node* Scene::FindByPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "UIRoot/Popup/btn_close" looks up the root "UIRoot" and hands "Popup/btn_close" to
    // Node::Find. Without a slash the whole path is the root's name.
    const size_t slash = path.find('/');
    Node* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->Find(path.substr(slash + 1));
}

void Scene::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    if (node->Parent()) {
        Log::Warning("DontDestroyOnLoad: \"" + node->Path() + "\" is not a root; keeping its root instead");
        node = node->Root();
    }
    if (!IsPersistent(node)) _persistent.emplace_back(node);
}

bool Scene::IsPersistent(const Node* root) const {
    return std::any_of(_persistent.begin(), _persistent.end(), [root](const Ref<Node>& r) { return r.Get() == root; });
}

void Scene::Unload() {
    std::erase_if(_persistent, [](const Ref<Node>& r) { return r.Expired(); });
    for (auto& root : _roots)
        if (!IsPersistent(root.get())) root->Destroy();
}

void Scene::AddRoot(std::unique_ptr<Node> node) { _roots.push_back(std::move(node)); }

// Hands ownership to the caller: dropping the result frees the node. Null when the node is not a
// root.
std::unique_ptr<Node> Scene::RemoveRoot(Node* node) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [node](const auto& r) { return r.get() == node; });
    if (it == _roots.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    _roots.erase(it);
    return owned;
}

void Scene::QueueDestroy(Node* node) { _destroyNodes.emplace_back(node); }
void Scene::QueueDestroy(Component* component) { _destroyComponents.emplace_back(component); }

void Scene::Register(Component* c) {
    // A component that has started is not queued again, so registering it anew does not repeat
    // Start.
    if (!c->_started) _starts.Add(c);
    if (c->_wantsUpdate) _updates.Add(c);
    if (c->_wantsLateUpdate) _lateUpdates.Add(c);
}

void Scene::Unregister(Component* c) {
    _starts.Remove(c);
    _updates.Remove(c);
    _lateUpdates.Remove(c);
}

void Scene::RunStarts() {
    _starts.ForEachSnapshot([this](Component* c) {
        // Removal and the flag come before Start, which may unregister or register the component
        // again; c is not touched afterwards.
        _starts.Remove(c);
        c->_started = true;
        c->Start();
    });
}

void Scene::RunUpdates() {
    _updates.ForEachSnapshot([](Component* c) {
        // A component registered during another's Start is already in this list but missed that
        // pass; it waits here until it has started.
        if (c->_started) c->Update();
    });
}

void Scene::RunLateUpdates() {
    _lateUpdates.ForEachSnapshot([](Component* c) {
        if (c->_started) c->LateUpdate();
    });
}

void Scene::FlushDestroyed() {
    // Handlers may destroy more; keep going until both queues stay empty.
    while (!_destroyNodes.empty() || !_destroyComponents.empty()) {
        // Handlers may queue more while this runs, so the loop goes by index and rereads the size.
        // The Ref is read again after the notification because the handler may already have freed
        // the component; its node is fetched beforehand for the same reason.
        for (size_t i = 0; i < _destroyComponents.size(); ++i) {
            Component* c = _destroyComponents[i].Get();
            if (!c) continue;
            Node* node = c->GetNode();
            c->NotifyDestroy();
            if (Component* still = _destroyComponents[i].Get()) node->RemoveComponent(still);
        }
        _destroyComponents.clear();

        for (size_t i = 0; i < _destroyNodes.size(); ++i) {
            Node* node = _destroyNodes[i].Get();
            if (!node) continue;  // already gone with an ancestor
            node->NotifyDestroySubtree();
            if ((node = _destroyNodes[i].Get())) node->DetachFromParent();  // frees the subtree
        }
        _destroyNodes.clear();
    }
}

}  // namespace Engine
