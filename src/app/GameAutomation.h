#pragma once

#include <string>
#include <vector>

#include "engine/automation/AutomationState.h"

namespace Game {

// The game's side of the automation driver: the state a dump shows (the controller's state,
// level, score and balls, the open windows and popups, the player record, the balance, the
// toasts), drops aimed in board units, debug spawns and the host's callback channel. While one
// exists it listens to UIMan's toasts.
class GameAutomation final : public Engine::AutomationState {
public:
    GameAutomation();
    ~GameAutomation() override;
    GameAutomation(const GameAutomation&) = delete;
    GameAutomation& operator=(const GameAutomation&) = delete;

    // The names a dump gives the game states, which `until` may wait for.
    static std::vector<std::string> StateNames();

    void FillDump(nlohmann::ordered_json& dump) override;
    std::string StateName() const override;
    std::optional<int> WaitingBall() const override;
    std::optional<Engine::Vec2> DropPoint(float boardX, std::string* error) const override;
    std::optional<Engine::Vec2> BoardPoint(Engine::Vec2 boardPosition, std::string* error) const override;
    bool Spawn(int value, Engine::Vec2 boardPosition, std::string* error) override;
    bool DeliverHostMessage(const std::string& text, std::string* error) override;

private:
    std::vector<std::string> _toasts;  // since the last dump
};

}  // namespace Game
