#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationTargets.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "framework/ui/Variable.h"

namespace GKIT::UI {

class UIElementBase;

// The component on a template's root that lists the named parts its view looks up, forwards the
// node's notifications to the view, runs the view's routines and owns the views bound to the
// node: they live as long as the node does.
class UIBinder : public Engine::Component, public Engine::AnimationEventListener {
public:
    static constexpr const char* kTypeName = "UIBinder";

    UIBinder();
    ~UIBinder() override;

    Variables::VariableArray variables;
    std::function<void()> OnViewEnabled;
    std::function<void()> OnViewDisabled;
    std::function<void()> OnViewStart;
    std::function<void()> OnViewDestroy;
    std::function<void(const std::string&)> OnAnimEvent;
    // The view class the template belongs to; for authors, not read at run time.
    std::string bindScriptPath;

    // Animation frame events arrive here (the node's animator calls OnAnimationEvent).
    void OnFrameEvent(const std::string& eventName);
    void OnAnimationEvent(const std::string& name) override { OnFrameEvent(name); }
    // Calls `callback` after `seconds` of game time, or on the next frame when `seconds` <= 0.
    Engine::RoutineHandle OnDelay(double seconds, std::function<void()> callback);

    // Takes ownership of a view bound to this node.
    UIElementBase* Adopt(std::unique_ptr<UIElementBase> view);
    size_t ViewCount() const { return _views.size(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    friend class UIElementBase;
    std::vector<std::unique_ptr<UIElementBase>> _views;
    // The view the callbacks above forward to (the last one bound).
    const UIElementBase* _forwardTo = nullptr;
};

}  // namespace GKIT::UI
