/*
 * Ties a view object to a node and routes the node's life through it. BindView hooks the node's
 * UIBinder, adding one if needed, so that its callbacks reach the view; the destructor unhooks
 * them. The property accessors work on the bound node, returning defaults or doing nothing without
 * one. Events go through GEvent and are recorded in the view for later release. Routines and
 * delays run on the binder's node, so BindView has to come first.
 */
#include "framework/ui/UIElementBase.h"

#include "framework/ui/UIContainerBase.h"

namespace GKIT::UI {

UIElementBase::UIElementBase() = default;

// The _forwardTo test matters when another view was bound to the same node later: the callbacks
// are then that view's and must stay.
UIElementBase::~UIElementBase() {
    // A view its creator owned (bound with BindView alone) may go before its node; the binder must
    // then stop forwarding to it.
    if (UIBinder* b = _binder.Get(); b && b->_forwardTo == this) {
        b->OnViewStart = b->OnViewEnabled = b->OnViewDisabled = b->OnViewDestroy = nullptr;
        b->OnAnimEvent = nullptr;
        b->_forwardTo = nullptr;
    }
    // A view that dies with its node without being disposed must not stay on the bus: the next
    // event would call into freed memory.
    for (const auto& [name, callback] : _eventDict)
        if (callback) GEvent::Release(name, callback);
}

// OnCreateOver, Init and OnLoaded run last and in this order, when the node, binder and callbacks
// are already in place for them to use. A null node leaves the view as it was. A second view bound
// to the same node takes over the lifecycle callbacks, as the binder holds one of each.
void UIElementBase::BindView(Engine::Node* node) {
    if (!node) return;
    _node = node;
    _disableRefCount = 0;
    _eventDict.clear();
    _eventDict.reserve(5);

    UIBinder* binder = node->GetComponent<UIBinder>();
    if (!binder) binder = node->AddComponent<UIBinder>();
    _binder = binder;

    if (Engine::Animator* animator = node->GetComponent<Engine::Animator>()) {
        _animController = animator;
        binder->OnAnimEvent = [this](const std::string& e) { OnAnimEvent(e); };
    }

    // Must name the view that the lambdas below capture, because the destructor compares it before
    // it clears them.
    binder->_forwardTo = this;
    binder->OnViewStart = [this] { OnStart(); };
    binder->OnViewEnabled = [this] { OnEnabled(); };
    binder->OnViewDisabled = [this] { OnDisabled(); };
    binder->OnViewDestroy = [this] { OnDestroy(); };

    OnCreateOver();
    Init();
    if (OnLoaded) OnLoaded();
}

// Null both when the view has no binder and when the binder lists no such name.
const Variables::Variable* UIElementBase::Variable(std::string_view name) const {
    UIBinder* b = _binder.Get();
    return b ? b->variables.Find(name) : nullptr;
}

Engine::Node* UIElementBase::Find(std::string_view childPath) const {
    Engine::Node* n = _node.Get();
    return n ? n->Find(childPath) : nullptr;
}

// ---- properties

std::string UIElementBase::Name() const { return _node ? _node->Name() : std::string{}; }
void UIElementBase::SetName(std::string name) {
    if (_node) _node->SetName(std::move(name));
}
Engine::Vec2 UIElementBase::LocalPosition() const { return _node ? _node->LocalPosition().XY() : Engine::Vec2{}; }
void UIElementBase::SetLocalPosition(Engine::Vec2 p) {
    // Sets the local z to 0 as well.
    if (_node) _node->SetLocalPosition({p, 0});
}
Engine::Vec3 UIElementBase::Position() const { return _node ? _node->WorldPosition() : Engine::Vec3{}; }
void UIElementBase::SetPosition(Engine::Vec3 p) {
    if (_node) _node->SetWorldPosition(p);
}
Engine::Vec2 UIElementBase::AnchoredPos() const { return _node ? _node->AnchoredPosition() : Engine::Vec2{}; }
void UIElementBase::SetAnchoredPos(Engine::Vec2 p) {
    if (_node) _node->SetAnchoredPosition(p);
}
// Reports the x axis alone, so uneven scaling on the other axes does not show.
float UIElementBase::Scale() const { return _node ? _node->LocalScale().x : 0.0f; }
void UIElementBase::SetScale(float s) {
    if (_node) _node->SetLocalScale(s);
}
bool UIElementBase::Active() const { return _node && _node->ActiveSelf(); }
void UIElementBase::SetActive(bool active) {
    if (_node) _node->SetActive(active);
}
UIContainerBase* UIElementBase::ParentUI() const { return _parentUI.Get(); }
void UIElementBase::SetParentUI(UIContainerBase* parent) { _parentUI = parent; }

// ---- lifecycle

void UIElementBase::AddDisableRef() { ++_disableRefCount; }
void UIElementBase::SubDisableRef() {
    // Stops at zero; a surplus call would otherwise cancel out a later AddDisableRef.
    if (_disableRefCount > 0) --_disableRefCount;
}
void UIElementBase::CleanDisableRef() { _disableRefCount = 0; }

void UIElementBase::Dispose() { ReleaseAllEvents(); }

// ---- events

void UIElementBase::AddEvent(const std::string& eventName, const EventCallback& callback) {
    if (!callback) return;
    // ReleaseAllEvents and the destructor find what to unbind through this record.
    _eventDict[eventName] = callback;
    GEvent::Bind(eventName, callback);
}

void UIElementBase::SendEvent(const std::string& eventName, const std::any& data) { GEvent::Send(eventName, data); }

void UIElementBase::RemoveEvent(const std::string& eventName, const EventCallback& callback) {
    GEvent::Release(eventName, callback);
}

// Goes through RemoveEvent, not straight to GEvent, so that an override sees each release.
void UIElementBase::ReleaseAllEvents() {
    // A copy: an override of RemoveEvent may touch the map.
    const auto entries = _eventDict;
    for (const auto& [name, callback] : entries)
        if (callback) RemoveEvent(name, callback);
}

// ---- routines

Engine::RoutineHandle UIElementBase::StartRoutine(Engine::Routine routine) {
    UIBinder* b = _binder.Get();
    // Without a binder the routine is not started and the handle is empty.
    if (!b) return {};
    return Engine::StartRoutine(b->GetNode(), std::move(routine));
}

void UIElementBase::StopRoutine(Engine::RoutineHandle& handle) { Engine::StopRoutine(handle); }

void UIElementBase::StopAllRoutines() {
    // Acts on the whole node, so routines that another view started there stop too.
    if (UIBinder* b = _binder.Get()) Engine::StopAllRoutines(b->GetNode());
}

Engine::RoutineHandle UIElementBase::Delay(double seconds, std::function<void()> callback) {
    UIBinder* b = _binder.Get();
    return b ? b->OnDelay(seconds, std::move(callback)) : Engine::RoutineHandle{};
}

// Zero or a negative delay destroys at once. A longer one is timed on this view's node, not the
// target's, so it needs a bound view. The Ref covers a target that is gone before the time is up.
void UIElementBase::Destroy(Engine::Node* target, double delay) {
    if (!target) return;
    if (delay <= 0) {
        target->Destroy();
        return;
    }
    Delay(delay, [ref = Engine::Ref<Engine::Node>(target)] {
        if (ref) ref->Destroy();
    });
}

// Same timing as for a node, applied to a single component.
void UIElementBase::Destroy(Engine::Component* target, double delay) {
    if (!target) return;
    if (delay <= 0) {
        target->Destroy();
        return;
    }
    Delay(delay, [ref = Engine::Ref<Engine::Component>(target)] {
        if (ref) ref->Destroy();
    });
}

}  // namespace GKIT::UI
