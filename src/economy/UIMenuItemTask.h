#pragma once

#include "engine/core/Object.h"
#include "framework/ui/ViewBase.h"

namespace Engine {
class Node;
}

namespace Game {

// The task button of the main window: sends "OpenTask" when tapped and shows its red dot while
// the host has a task reward waiting ("task_redot" refreshes it).
class UIMenuItemTask : public ViewBase {
public:
    void OnCreateOver() override;
    void Init() override;

    // The host's flag is not read: the dot shows exactly when the host reports a reward waiting.
    void OnSetRedot(bool flag);
    bool RedotShown() const;

private:
    void OnClickTask();

    Engine::Ref<Engine::Node> _redot;
};

}  // namespace Game
