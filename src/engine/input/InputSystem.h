#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouches.h"
#include "engine/input/Touch.h"

namespace Engine {

class PointerHandler;
class RaycastTarget;
class Runtime;

// The input of one runtime, on a persistent root node named "Input" made on first use (every test
// starts clean). In the input phase of each frame it polls its sources and scripts, turns the
// events fed since the last frame into touches, raycasts each touch into the UI and delivers
// press, release and click. Game code reads it through Input.
class InputSystem final : public Component {
public:
    static constexpr const char* kNodeName = "Input";

    // The input system of the current runtime, made on first use. Null without a runtime.
    static InputSystem* Get();

    explicit InputSystem(Runtime* runtime);
    ~InputSystem() override;

    void Feed(int pointerId, PointerAction action, Vec2 screenPixels);
    const std::vector<Touch>& Touches() const { return _touches; }
    bool IsPointerOverUI(int pointerId) const;
    int LastPointerId() const { return _lastPointer; }
    Vec2 PointerPosition() const { return _lastPosition; }

    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);
    void Play(ScriptedTouches script);

    // One frame of input; the frame loop calls it.
    void Process();

protected:
    void OnDestroy() override;

private:
    struct Event {
        int pointerId;
        PointerAction action;
        Vec2 position;
    };
    struct Pointer {
        int id;
        Ref<RaycastTarget> hit;
        Ref<PointerHandler> pressed;
        Vec2 pressPosition;
        bool down;
    };

    Touch* Find(int id);
    Pointer& PointerFor(int id);
    void ApplyEvents();
    void DeliverUI();

    Runtime* _runtime = nullptr;
    int _hookId = 0;
    std::vector<Event> _queue, _deferred;
    std::vector<int> _deferredIds;
    std::vector<Touch> _touches;
    std::vector<Pointer> _pointers;
    std::vector<InputSource*> _sources;
    std::vector<std::unique_ptr<ScriptedTouches>> _scripts;
    int _lastPointer = 0;
    Vec2 _lastPosition;

    static inline Ref<InputSystem> _current;
};

}  // namespace Engine
