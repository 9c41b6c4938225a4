#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/LevelConfig.h"
#include "engine/core/Math.h"

namespace Game {

// One thing the board tells whoever listens. Handlers run synchronously in subscription order; a
// handler may subscribe or unsubscribe others (the change counts from the next send).
template <class... Args>
class BoardSignal {
public:
    using Handler = std::function<void(Args...)>;

    // A number to unsubscribe with; never 0.
    int Subscribe(Handler handler) {
        _handlers.emplace_back(++_lastId, std::move(handler));
        return _lastId;
    }
    void Unsubscribe(int id) {
        std::erase_if(_handlers, [id](const auto& h) { return h.first == id; });
    }
    void Send(Args... args) const {
        const auto handlers = _handlers;  // a handler may change the list
        for (const auto& [id, handler] : handlers)
            if (handler) handler(args...);
    }
    bool Empty() const { return _handlers.empty(); }
    void Clear() { _handlers.clear(); }

private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _lastId = 0;
};

// A question the board asks one manager; without an answerer it has no answer.
template <class R>
class BoardQuestion {
public:
    void Answer(std::function<R()> answerer) { _answerer = std::move(answerer); }
    std::optional<R> Ask() const {
        if (!_answerer) return std::nullopt;
        return _answerer();
    }
    void Clear() { _answerer = nullptr; }

private:
    std::function<R()> _answerer;
};

// What the board tells the managers that are not part of it. The red-packet flow, the tasks and
// the guides subscribe at start-up; the board never knows who listens.
struct BoardEvents {
    // After each merge of a chain while the host still counts it: the red-packet flow reports the
    // merge and answers the host's combo count (0 or less: the rest of the chain is not reported).
    BoardQuestion<int> comboCount;
    // Every merged ball, with its new value (the task manager's report).
    BoardSignal<int> valueReached;
    // A 2048 was made (counted once per ball).
    BoardSignal<> reached2048;
    // The level's target was reached: the id of the target ball's row.
    BoardSignal<int> levelWon;
    // A ball stayed above the dead line: the game is over.
    BoardSignal<> levelLost;
    // The first-run guides the level start asks for: the withdrawal guide, the hand guide, the
    // ball guide (the level and the target bubble's world position), the guide's money popup
    // (the reward text and the merges left), and the end of the guides.
    BoardSignal<> guideWithdrawWanted;
    BoardSignal<> guideHandWanted;
    BoardSignal<const LevelConfig&, Engine::Vec3> guideBallWanted;
    BoardSignal<const std::string&, int> guideMoneyWanted;
    BoardSignal<> guideFinished;

    void Clear() {
        comboCount.Clear();
        valueReached.Clear();
        reached2048.Clear();
        levelWon.Clear();
        levelLost.Clear();
        guideWithdrawWanted.Clear();
        guideHandWanted.Clear();
        guideBallWanted.Clear();
        guideMoneyWanted.Clear();
        guideFinished.Clear();
    }
};

}  // namespace Game
