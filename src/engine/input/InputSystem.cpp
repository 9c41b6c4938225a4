/*
 * Queues raw pointer events and, once per frame through a runtime hook, turns them into touches
 * and UI callbacks. Process polls sources and scripts first, so what they feed counts in the same
 * frame, then ages the old touches, applies the queue and delivers to handlers. Touches hold what
 * game code reads; a separate record per pointer remembers the graphic under it and the handler
 * that took its press. Events that cannot be applied yet stay queued for the next frame.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/PointerHandler.h"
#include "engine/input/RaycastTarget.h"
#include "engine/input/UIRaycaster.h"

namespace Engine {

InputSystem* InputSystem::Get() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) return nullptr;
    // The cached reference is static and can outlast a runtime, so it counts only if it belongs to
    // the current one. Otherwise the root node is searched before a new system is made, which
    // avoids a second one.
    if (InputSystem* input = _current.Get(); input && input->_runtime == runtime) return input;
    if (Node* root = runtime->GetScene().FindRoot(kNodeName))
        if (auto* input = root->GetComponent<InputSystem>(); input && input->_runtime == runtime) {
            _current = input;
            return input;
        }
    Node* node = Node::Create(kNodeName, nullptr);
    node->GetScene()->DontDestroyOnLoad(node);
    auto* input = node->AddComponent<InputSystem>(runtime);
    _current = input;
    return input;
}

InputSystem::InputSystem(Runtime* runtime) : _runtime(runtime) {
    SetFrameCalls(false, false);
    // The hook captures a Ref rather than `this`, so a call after the component is gone finds null
    // and does nothing.
    if (_runtime)
        _hookId = _runtime->AddHook(FramePhase::Input, [self = Ref<InputSystem>(this)] {
            if (InputSystem* input = self.Get()) input->Process();
        });
}

// OnDestroy may already have run by now; the zeroed _hookId makes the second call do nothing.
InputSystem::~InputSystem() { OnDestroy(); }

void InputSystem::OnDestroy() {
    // While a runtime tears down its scene its hooks are already gone (the hook holds a weak ref).
    if (_hookId && _runtime && Runtime::Current() == _runtime) _runtime->RemoveHook(_hookId);
    _hookId = 0;
}

void InputSystem::Feed(int pointerId, PointerAction action, Vec2 screenPixels) {
    _queue.push_back({pointerId, action, screenPixels});
}

void InputSystem::AddSource(InputSource* source) {
    // A source added twice would be polled twice a frame and feed its events double, so duplicates
    // are ignored, as is null.
    if (source && std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void InputSystem::RemoveSource(InputSource* source) { std::erase(_sources, source); }

void InputSystem::Play(ScriptedTouches script) { _scripts.push_back(std::make_unique<ScriptedTouches>(std::move(script))); }

Touch* InputSystem::Find(int id) {
    for (Touch& t : _touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// The returned reference is valid only until the next call that adds a pointer, since push_back
// may move the vector's elements.
InputSystem::Pointer& InputSystem::PointerFor(int id) {
    for (Pointer& p : _pointers)
        if (p.id == id) return p;
    _pointers.push_back({id, {}, {}, {}, false});
    return _pointers.back();
}

bool InputSystem::IsPointerOverUI(int pointerId) const {
    for (const Pointer& p : _pointers)
        if (p.id == pointerId) return static_cast<bool>(p.hit);
    return false;
}

void InputSystem::Process() {
    // Sources may remove themselves while polled.
    for (size_t i = 0; i < _sources.size(); ++i) _sources[i]->Poll();
    for (auto& script : _scripts) script->Poll();
    std::erase_if(_scripts, [](const auto& s) { return s->Done(); });

    // Finished touches stay readable for one frame and go here. This must come before the loop
    // below, which would turn Ended into Stationary and keep the touch forever. It also frees the
    // id for a new press in this frame.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    ApplyEvents();
    DeliverUI();
}

// One phase per touch per frame: an event that would overwrite a phase set in this frame (a move
// or lift right after the press) waits for the next frame, and so does everything after it for
// that pointer, so that game code sees Began before Ended.
void InputSystem::ApplyEvents() {
    // Example: Down at x 10, Move to 30 and Up at 35 arrive together. Frame one applies Down
    // (Began) and defers the rest. In frame two the touch is Stationary, so Move adds 20 and Up
    // adds 5: it ends at 35 with a delta of 25, and the Moved phase is never seen.
    _deferred.clear();
    _deferredIds.clear();
    for (const Event& e : _queue) {
        auto defer = [&] {
            _deferred.push_back(e);
            if (std::find(_deferredIds.begin(), _deferredIds.end(), e.pointerId) == _deferredIds.end())
                _deferredIds.push_back(e.pointerId);
        };
        // Once one event of a pointer waits, its later ones must wait too, or they would overtake
        // it. Other pointers carry on.
        if (std::find(_deferredIds.begin(), _deferredIds.end(), e.pointerId) != _deferredIds.end()) {
            defer();
            continue;
        }
        Touch* t = Find(e.pointerId);
        const bool settled = t && (t->phase == TouchPhase::Stationary || t->phase == TouchPhase::Moved);
        switch (e.action) {
            case PointerAction::Down:
                if (!t) {
                    _touches.push_back({e.pointerId, e.position, {}, e.position, TouchPhase::Began});
                } else if (!settled) {
                    // The touch began or ended in this frame. After an Ended touch is removed next
                    // frame, this press starts a fresh one.
                    defer();
                    continue;
                } else {  // a second press without a release: the pointer moved there
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    t->phase = TouchPhase::Moved;
                }
                break;
            case PointerAction::Move:
                // `continue` leaves the whole loop pass, so hovering does not change the last
                // pointer or its position either.
                if (!t) continue;  // hovering without a button: no touch
                if (!settled) {
                    defer();
                    continue;
                }
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Moved;
                break;
            case PointerAction::Up:
            case PointerAction::Cancel:
                if (!t) continue;
                if (!settled) {
                    defer();
                    continue;
                }
                // A cancel keeps the touch where it last was, because its event may carry no real
                // position: scripts feed a zero one.
                if (e.action == PointerAction::Up) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                }
                t->phase = e.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                break;
        }
        _lastPointer = e.pointerId;
        const Touch* now = Find(e.pointerId);  // a press may have added it
        _lastPosition = now ? now->position : e.position;
    }
    // The deferred events become the next frame's queue in their original order, ahead of anything
    // that handlers feed during DeliverUI.
    _queue.swap(_deferred);
}

void InputSystem::DeliverUI() {
    const Scene& scene = GetNode() ? *GetNode()->GetScene() : _runtime->GetScene();
    // Index loop: a handler may feed events (queued for the next frame) but never touches this list.
    for (size_t i = 0; i < _touches.size(); ++i) {
        const Touch t = _touches[i];
        Pointer& p = PointerFor(t.fingerId);
        RaycastTarget* hit = UIRaycaster::Raycast(scene, t.position);
        p.hit = hit;
        Node* hitNode = hit ? hit->GetNode() : nullptr;
        // On Began the record still holds the position of an earlier press, or none, so the
        // touch's own position is used.
        PointerEvent e{t.fingerId, t.position, t.phase == TouchPhase::Began ? t.position : p.pressPosition, hitNode};
        switch (t.phase) {
            case TouchPhase::Began: {
                p.down = true;
                p.pressPosition = t.position;
                PointerHandler* handler = UIRaycaster::HandlerFor(hitNode);
                // Stored before the callback, and also when null: a press that found no handler
                // must not later release or click one.
                p.pressed = handler;
                if (handler) handler->OnPointerDown(e);
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                p.down = false;
                PointerHandler* pressed = p.pressed.Get();
                p.pressed.Reset();
                if (!pressed || !pressed->IsActiveAndEnabled()) break;
                pressed->OnPointerUp(e);
                // The release must land on the handler that took the press. Its state is tested
                // again because OnPointerUp may have disabled it.
                if (t.phase == TouchPhase::Ended && UIRaycaster::HandlerFor(hitNode) == pressed &&
                    pressed->IsActiveAndEnabled())
                    pressed->OnPointerClick(e);
                break;
            }
            default: break;
        }
    }
    // Pointers without a touch keep their last hit (the mouse over a button) until they come back.
    _pointers.erase(std::remove_if(_pointers.begin(), _pointers.end(),
                                   [this](const Pointer& p) { return !p.down && p.id != _lastPointer; }),
                    _pointers.end());
}

}  // namespace Engine
