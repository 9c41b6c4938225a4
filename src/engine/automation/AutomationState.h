#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace Engine {

// A float for a JSON line: the double with the float's shortest decimal form, so that 100.35f
// reads 100.35 rather than 100.3499984741211.
inline double JsonNumber(float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    double out = value;
    if (ec == std::errc()) std::from_chars(text, end, out);
    return out;
}

// What the automation driver asks of the game it drives. The driver knows scenes, frames,
// touches and sound; the game answers for its own state, its board and its host channel.
// Every method is called on the main thread between frames.
class AutomationState {
public:
    virtual ~AutomationState() = default;

    // Appends the game's fields to a dump line, after the driver's "frame" and "time" and
    // before its "sounds".
    virtual void FillDump(nlohmann::ordered_json& dump) = 0;
    // The game's state as a dump names it; empty while there is none.
    virtual std::string StateName() const = 0;

    // The id of the ball a drop would release now; none while no drop would take (no ball
    // waiting, the game not in play).
    virtual std::optional<int> WaitingBall() const = 0;
    // The screen point (pixels, origin bottom-left) a finger touches to aim at board x.
    virtual std::optional<Vec2> DropPoint(float boardX, std::string* error) const = 0;
    // The screen point (pixels, origin bottom-left) over a board position.
    virtual std::optional<Vec2> BoardPoint(Vec2 boardPosition, std::string* error) const = 0;
    // Puts a simulated ball of `value` at a board position.
    virtual bool Spawn(int value, Vec2 boardPosition, std::string* error) = 0;
    // Delivers a message the way the host sends its callbacks.
    virtual bool DeliverHostMessage(const std::string& text, std::string* error) = 0;
};

}  // namespace Engine
