#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/core/GEvent.h"
#include "framework/ui/UIBinder.h"
#include "framework/ui/ViewNeeds.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"

namespace GKIT::UI {

class UIContainerBase;

// The name text of an enumerated event key: found by argument-dependent lookup as
// `EventKeyName(key)` next to the enumeration (the game defines it for its `Events`).
template <class E>
concept EventKey = std::is_enum_v<E> && requires(E e) {
    { EventKeyName(e) } -> std::convertible_to<std::string_view>;
};

// The base of every view: a plain object bound to a node made from a template. It looks up its
// named parts once, right after binding, through the node's binder. Made with Create<T>, it is
// owned by that node and dies with it; other code holds it through Engine::Ref.
class UIElementBase : public Engine::Object {
public:
    UIElementBase();
    ~UIElementBase() override;

    // Makes a T, gives it to the node to own and binds it. Null when the node is null or dying.
    template <class T, class... Args>
    static T* Create(Engine::Node* node, Args&&... args);
    // Logs, with the file and the JSON path, what template `t` lacks of what a view V looks up;
    // nothing for a view that declares no needs.
    template <class V>
    static void CheckTemplateNeeds(const Engine::TemplateAsset& t) {
        if constexpr (DeclaresNeeds<V>)
            for (const auto& e : CheckViewNeeds(t, V::Needs())) Engine::Log::Error("Asset " + e.Text());
    }

    // Binding, in the order views rely on: store the node; take (or add) its binder; hook the
    // animation controller; forward the binder's notifications; OnCreateOver; Init; OnLoaded.
    void BindView(Engine::Node* node);
    void BindView(Engine::Component* component) { BindView(component ? component->GetNode() : nullptr); }

    // ---- named parts
    // The binder variable `name` as a T: a node, a component or an asset type. Null when there is
    // no binder, no such variable, or it holds no T.
    template <class T>
    T* FindUI(std::string_view name) const;
    // An int, float or Color variable's value, or an object one's (as FindUI). Zero, 0.0, a zero
    // colour (0, 0, 0, 0) or null when there is no binder or no such variable.
    template <class T>
    auto FindObj(std::string_view name) const;
    // The descendant at the slash-separated path below this view's node.
    Engine::Node* Find(std::string_view childPath) const;
    template <class T>
    T* Find(std::string_view childPath) const;
    template <class T>
    T* GetComponent() const;
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    // ---- properties
    std::string Name() const;
    void SetName(std::string name);
    Engine::Vec2 LocalPosition() const;
    void SetLocalPosition(Engine::Vec2 p);
    Engine::Vec3 Position() const;
    void SetPosition(Engine::Vec3 p);
    Engine::Vec2 AnchoredPos() const;
    void SetAnchoredPos(Engine::Vec2 p);
    float Scale() const;
    void SetScale(float s);
    bool Active() const;
    void SetActive(bool active);
    UIContainerBase* ParentUI() const;
    void SetParentUI(UIContainerBase* parent);
    bool UIDIsabled() const { return _disableRefCount != 0; }
    int DisableRefCount() const { return _disableRefCount; }
    Engine::Node* GetNode() const { return _node.Get(); }
    // Nodes are transforms and rectangles at once; these name the role the caller means.
    Engine::Node* Transform() const { return _node.Get(); }
    Engine::Node* RectTransform() const { return _node.Get(); }
    Engine::Animator* AnimController() const { return _animController.Get(); }
    UIBinder* Binder() const { return _binder.Get(); }

    // Runs at the end of binding.
    std::function<void()> OnLoaded;

    // ---- lifecycle (virtual, in slot order)
    virtual void AddDisableRef();
    virtual void SubDisableRef();
    virtual void CleanDisableRef();
    virtual void OnCreateOver() {}
    virtual void Init() {}
    virtual void OnStart() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnDestroy() {}
    virtual void Dispose();

    // ---- events on the bus; what this view bound is remembered, one callback per name
    virtual void AddEvent(const std::string& eventName, const EventCallback& callback);
    virtual void SendEvent(const std::string& eventName, const std::any& data = {});
    virtual void RemoveEvent(const std::string& eventName, const EventCallback& callback);
    virtual void ReleaseAllEvents();
    virtual void OnAnimEvent(const std::string& /*eventName*/) {}

    template <EventKey E>
    void AddEvent(E key, const EventCallback& callback) { AddEvent(std::string(EventKeyName(key)), callback); }
    template <EventKey E>
    void SendEvent(E key, const std::any& data = {}) { SendEvent(std::string(EventKeyName(key)), data); }
    template <EventKey E>
    void RemoveEvent(E key, const EventCallback& callback) { GEvent::Release(std::string(EventKeyName(key)), callback); }

    // ---- routines, run by the binder: they stop when the node is destroyed
    Engine::RoutineHandle StartRoutine(Engine::Routine routine);
    void StopRoutine(Engine::RoutineHandle& handle);
    void StopAllRoutines();
    // After `seconds` of game time, or on the next frame when `seconds` <= 0.
    Engine::RoutineHandle Delay(double seconds, std::function<void()> callback);
    // Destroys a node or component after `delay` seconds (at the end of this frame when 0).
    void Destroy(Engine::Node* target, double delay = 0);
    void Destroy(Engine::Component* target, double delay = 0);

protected:
    const std::unordered_map<std::string, EventCallback>& EventDict() const { return _eventDict; }

private:
    const Variables::Variable* Variable(std::string_view name) const;

    Engine::Ref<UIContainerBase> _parentUI;
    Engine::Ref<Engine::Node> _node;
    std::unordered_map<std::string, EventCallback> _eventDict;
    int _disableRefCount = 0;
    Engine::Ref<Engine::Animator> _animController;
    Engine::Ref<UIBinder> _binder;
};

// ---- template members

template <class T, class... Args>
T* UIElementBase::Create(Engine::Node* node, Args&&... args) {
    static_assert(std::is_base_of_v<UIElementBase, T>, "views derive from UIElementBase");
    if (!node || node->IsDestroying()) return nullptr;
    UIBinder* binder = node->GetComponent<UIBinder>();
    if (!binder) binder = node->AddComponent<UIBinder>();
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* view = owned.get();
    binder->Adopt(std::move(owned));
    view->BindView(node);
    return view;
}

template <class T>
T* UIElementBase::FindUI(std::string_view name) const {
    const Variables::Variable* v = Variable(name);
    if (!v) return nullptr;
    const auto& o = v->objectValue;
    if constexpr (std::is_same_v<T, Engine::Node>) {
        if (o.node) return o.node.Get();
        return o.component ? o.component->GetNode() : nullptr;
    } else if constexpr (std::is_base_of_v<Engine::Component, T>) {
        if (o.component)
            if (auto* c = dynamic_cast<T*>(o.component.Get())) return c;
        // A node variable read as a component: that node's component of the type.
        return o.node ? o.node->GetComponent<T>() : nullptr;
    } else {
        return o.asset ? const_cast<T*>(dynamic_cast<const T*>(o.asset.get())) : nullptr;
    }
}

template <class T>
auto UIElementBase::FindObj(std::string_view name) const {
    if constexpr (std::is_same_v<T, int>) {
        const auto* v = Variable(name);
        return v ? v->GetInt() : 0;
    } else if constexpr (std::is_same_v<T, float>) {
        const auto* v = Variable(name);
        return v ? v->GetFloat() : 0.0f;
    } else if constexpr (std::is_same_v<T, Engine::Color>) {
        const auto* v = Variable(name);
        return v ? v->GetColor() : Engine::Color::Clear();
    } else {
        return FindUI<T>(name);
    }
}

template <class T>
T* UIElementBase::Find(std::string_view childPath) const {
    Engine::Node* n = Find(childPath);
    return n ? n->GetComponent<T>() : nullptr;
}

template <class T>
T* UIElementBase::GetComponent() const {
    Engine::Node* n = _node.Get();
    return n ? n->GetComponent<T>() : nullptr;
}

template <class T, class... Args>
T* UIElementBase::AddComponent(Args&&... args) {
    Engine::Node* n = _node.Get();
    return n ? n->AddComponent<T>(std::forward<Args>(args)...) : nullptr;
}

}  // namespace GKIT::UI
