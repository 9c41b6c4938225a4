#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Component;
class Node;

// The scene: its root nodes, the components the frame loop calls, and what waits to be destroyed.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene new root nodes go to. The newest live scene is current.
    static Scene* Current();

    size_t RootCount() const { return _roots.size(); }
    Node* GetRoot(size_t index) const;
    // The first root of that name, persistent or not (the host SDK addresses objects this way).
    Node* FindRoot(std::string_view name) const;
    // Finds a node by path from the roots: "UIRoot/Popup/btn_close".
    Node* FindByPath(std::string_view path) const;

    // A root marked persistent survives Unload().
    void DontDestroyOnLoad(Node* root);
    bool IsPersistent(const Node* root) const;
    // A scene change: every root not marked persistent is destroyed at the end of the frame.
    void Unload();

    // Frame loop phases.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    // Destroys what was marked, notifications first; runs until nothing more is marked.
    void FlushDestroyed();
    // Destroys every root, persistent or not, notifications first (the scene's end).
    void DestroyAll();

private:
    friend class Node;
    friend class Component;

    class SlotList {
    public:
        using SlotOf = int Component::*;
        explicit SlotList(SlotOf slot) : _slot(slot) {}
        void Add(Component* c);
        void Remove(Component* c);
        template <class F>
        void ForEachSnapshot(F&& f);
        size_t Size() const { return _items.size(); }

    private:
        void Compact();
        std::vector<Component*> _items;
        SlotOf _slot;
        size_t _holes = 0;
        int _iterating = 0;
    };

    void AddRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> RemoveRoot(Node* node);
    void QueueDestroy(Node* node);
    void QueueDestroy(Component* component);
    void Register(Component* c);
    void Unregister(Component* c);

    std::vector<std::unique_ptr<Node>> _roots;
    std::vector<Ref<Node>> _persistent;
    std::vector<Ref<Node>> _destroyNodes;
    std::vector<Ref<Component>> _destroyComponents;
    SlotList _starts;
    SlotList _updates;
    SlotList _lateUpdates;
    Scene* _previous = nullptr;
};

}  // namespace Engine
