/*
 * Runs the bird as a loop of two states. Show starts StateRoutine, which ticks every half second:
 * it waits out the cooldown, then starts a flight if the host allows it at that moment.
 * FlightRoutine moves the bird from point to point and puts it back into cooldown, which a tap or
 * a withdrawn permission does sooner. Both routines work on the same state, path points and node,
 * and Init must have run before Show.
 */
#include "economy/FxBird.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenShortcuts.h"
#include "sdk/Vendor.h"
#include "sdk/VendorTypes.h"
#include "ui/UIButton.h"

namespace Game {

const GKIT::UI::ViewNeeds& FxBird::Needs() {
    static const GKIT::UI::ViewNeeds needs{"FxBird", {{"btn_bird", "UIButton"}, {"path", ""}, {"node", ""}}, {}};
    return needs;
}

void FxBird::OnCreateOver() {
    ViewBase::OnCreateOver();
    _btnBird = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("btn_bird"));
    _path = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("path"));
    _node = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("node"));
}

void FxBird::Init() {
    ViewBase::Init();
    _current = Engine::Ref<FxBird>(this);
    _interval = 0.5f;
    ReadPath();
    if (_pathList.empty()) Engine::Log::Warning("FxBird: the path has no points; the bird stays hidden");
    Engine::Ref<FxBird> self(this);
    UIButton* button = _btnBird ? _btnBird->GetComponent<UIButton>() : nullptr;
    // The listener checks its reference at the tap, so a tap that comes when the bird is gone does
    // nothing.
    if (button)
        button->AddListener([self] {
            if (FxBird* bird = self.Get()) bird->OnClicked();
        });
    SetBirdActive(false);
}

// The flight time is split evenly over the points: 15 seconds over 5 points makes 3 seconds for
// each.
void FxBird::ReadPath() {
    _pathList.clear();
    if (Engine::Node* path = _path.Get())
        for (size_t i = 0; i < path->ChildCount(); ++i) _pathList.push_back(path->GetChild(i)->WorldPosition());
    // Without path points the bird has nowhere to fly and never shows.
    _moveTime = _pathList.empty() ? 0 : _duration / static_cast<float>(_pathList.size());
}

void FxBird::Show() {
    if (!Vendor::Instance().HasFloating()) return;
    // A second loop would add to the same _passedTime and make the cooldown run twice as fast.
    if (_stateRoutine.IsRunning()) return;
    // The window has its final layout by now; the points are read again where they stand.
    ReadPath();
    _stateRoutine = StartRoutine(StateRoutine());
}

void FxBird::Hide() {
    SetBirdActive(false);
    // With the loop stopped, the next Show starts a new one, which begins with a full cooldown.
    StopRoutine(_stateRoutine);
}

bool FxBird::Enabled() const { return Vendor::Instance().FloatingEnabled(); }

bool FxBird::BirdActive() const { return _btnBird && _btnBird->ActiveSelf(); }

void FxBird::SetBirdActive(bool active) {
    if (Engine::Node* n = _btnBird.Get()) n->SetActive(active);
}

void FxBird::OnClicked() {
    if (FloatingRequest) FloatingRequest();
    else Vendor::Instance().GetRedPacketConfig(RedPacketType::Float);
    // The cooldown hides the bird and ends its flight, so a flight yields one request at most.
    SetStateCooldown();
}

Engine::Routine FxBird::StateRoutine() {
    SetStateCooldown();
    while (true) {
        if (_state == STATE_COOLDOWN) {
            // Time is added before the wait: a cooldown of 10 seconds ends on the 20th pass, 9.5
            // seconds after the first.
            _passedTime += _interval;
            if (_passedTime >= _cooldownTime) {
                if (Enabled()) SetStateRunning();
                else SetStateCooldown();
            }
        } else if (_state == STATE_RUNNING && !Enabled()) {
            SetStateCooldown();
        }
        co_await Engine::WaitForSeconds(_interval);
    }
}

void FxBird::SetStateCooldown() {
    Engine::Log::Debug("----- SetStateCooldown");
    _passedTime = 0;
    _state = STATE_COOLDOWN;
    // Read again for each cooldown, so a new value from the host counts from the next one.
    _cooldownTime = static_cast<float>(Vendor::Instance().FloatingCDTime());
    SetBirdActive(false);
    if (Engine::Node* n = _node.Get(); n && !_pathList.empty()) {
        // A tween still under way would pull the node off the start point again.
        Engine::Tweens::Kill(n);
        n->SetWorldPosition(_pathList.front());
    }
    StopRoutine(_flightRoutine);
}

void FxBird::SetStateRunning() {
    if (_pathList.empty()) {
        // Nowhere to fly: the cooldown starts over.
        SetStateCooldown();
        return;
    }
    Engine::Log::Debug("----- SetStateRunning");
    _moveIndex = 0;
    _state = STATE_RUNNING;
    SetBirdActive(true);
    if (Engine::Node* n = _node.Get()) n->SetWorldPosition(_pathList.front());
    Vendor::Instance().OnRedFloatShowEvent();
    StopRoutine(_flightRoutine);
    _flightRoutine = StartRoutine(FlightRoutine());
}

Engine::Routine FxBird::FlightRoutine() {
    while (_moveIndex < static_cast<int>(_pathList.size())) {
        if (Engine::Node* n = _node.Get())
            Engine::DOMove(n, _pathList[static_cast<size_t>(_moveIndex)], _moveTime).SetEase(Engine::Ease::Linear);
        ++_moveIndex;
        // The wait is as long as the tween, so the next leg starts where this one ends.
        co_await Engine::WaitForSeconds(_moveTime);
    }
    // The flight is over: this routine ends here, so the cooldown has no flight to stop.
    _flightRoutine = {};
    SetStateCooldown();
}

}  // namespace Game
