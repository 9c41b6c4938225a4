/*
 * Keeps a track entry's completion handlers as pairs of id and function, and runs them in the
 * order they were added, so that a handler may add or remove handlers during the run.
 */
#include "engine/anim/TrackEntry.h"

#include <algorithm>

namespace Engine {

const std::string& TrackEntry::Animation() const {
    static const std::string kEmpty;
    return _binding ? _binding.Clip()->name : kEmpty;
}

int TrackEntry::AddCompleteHandler(Handler handler) {
    const int id = _nextHandler++;
    _complete.emplace_back(id, std::move(handler));
    return id;
}

int TrackEntry::AddCompleteOnce(Handler handler) {
    // AddCompleteHandler takes this same value as its id, so the closure can carry its own id
    // before it is stored.
    const int id = _nextHandler;
    return AddCompleteHandler([this, id, handler = std::move(handler)](TrackEntry& entry) {
        Handler keep = handler;  // removing the handler destroys this closure
        RemoveCompleteHandler(id);
        if (keep) keep(entry);
    });
}

bool TrackEntry::RemoveCompleteHandler(int id) {
    return std::erase_if(_complete, [id](const auto& h) { return h.first == id; }) > 0;
}

void TrackEntry::NotifyComplete() {
    // Handlers are looked up again by id because the vector can change under the loop; one added
    // during the run waits for the next completion.
    std::vector<int> ids;
    ids.reserve(_complete.size());
    for (const auto& h : _complete) ids.push_back(h.first);
    for (int id : ids) {
        auto it = std::find_if(_complete.begin(), _complete.end(), [id](const auto& h) { return h.first == id; });
        if (it == _complete.end()) continue;  // removed by an earlier handler
        Handler copy = it->second;           // the handler may remove itself while it runs
        if (copy) copy(*this);
    }
}

}  // namespace Engine
