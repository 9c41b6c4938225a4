#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/ui/ViewBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Node;
}

namespace Game {

class UIButton;

// The bird carrying a red packet across the main window. It waits out the host's cooldown, flies
// along the points of its path, and a tap asks the host for a floating red packet.
class FxBird final : public ViewBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* STATE_COOLDOWN = "cooldown";
    static constexpr const char* STATE_RUNNING = "running";
    // The bird's template, copied under the main window's bird node.
    static constexpr const char* kAddress = "game_main/fx_bird";
    // The bird of the running main window, or null.
    static FxBird* Current() { return _current.Get(); }

    // What a tap asks for; the floating red-packet request unless the red-packet flow sets its own.
    static inline std::function<void()> FloatingRequest;

    void OnCreateOver() override;
    void Init() override;

    void Show();
    void Hide();
    bool Enabled() const;
    bool BirdActive() const;
    void OnClicked();

    const std::string& State() const { return _state; }
    float CooldownTime() const { return _cooldownTime; }
    float PassedTime() const { return _passedTime; }
    float MoveTime() const { return _moveTime; }
    int MoveIndex() const { return _moveIndex; }
    size_t PathCount() const { return _pathList.size(); }
    bool StateRoutineRunning() const { return _stateRoutine.IsRunning(); }
    Engine::Node* BirdNode() const { return _node.Get(); }

private:
    Engine::Routine StateRoutine();
    Engine::Routine FlightRoutine();
    void SetStateCooldown();
    void SetStateRunning();
    void SetBirdActive(bool active);
    void ReadPath();

    static inline Engine::Ref<FxBird> _current;
    std::string _state;
    float _cooldownTime = 10;
    float _passedTime = 0;
    float _interval = 0.5f;
    float _duration = 15;
    float _moveTime = 0;
    std::vector<Engine::Vec3> _pathList;
    int _moveIndex = 0;
    Engine::RoutineHandle _stateRoutine, _flightRoutine;
    Engine::Ref<Engine::Node> _btnBird, _path, _node;
};

}  // namespace Game
