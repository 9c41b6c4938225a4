#include "engine/platform/AppEvents.h"

#include <vector>

#include "engine/core/Settings.h"

namespace Engine {
namespace {

struct Entry {
    int id;
    AppEvents::PauseHandler pause;
    AppEvents::FocusHandler focus;
    AppEvents::QuitHandler quit;
};

struct State {
    std::vector<Entry> entries;
    int nextId = 1;
    bool paused = false;
};

State& S() {
    static State s;
    return s;
}

// Handlers may subscribe or unsubscribe while an event runs: run a copy.
template <class F>
void Each(F&& f) {
    const auto copy = S().entries;
    for (const auto& e : copy) f(e);
}

}  // namespace

int AppEvents::OnPause(PauseHandler h) {
    S().entries.push_back({S().nextId, std::move(h), nullptr, nullptr});
    return S().nextId++;
}
int AppEvents::OnFocus(FocusHandler h) {
    S().entries.push_back({S().nextId, nullptr, std::move(h), nullptr});
    return S().nextId++;
}
int AppEvents::OnQuit(QuitHandler h) {
    S().entries.push_back({S().nextId, nullptr, nullptr, std::move(h)});
    return S().nextId++;
}
void AppEvents::Remove(int id) {
    std::erase_if(S().entries, [id](const Entry& e) { return e.id == id; });
}

void AppEvents::RaisePause(bool paused) {
    if (S().paused == paused) return;
    S().paused = paused;
    Each([paused](const Entry& e) {
        if (e.pause) e.pause(paused);
    });
    // A game in the background may be killed without another frame: what was asked for goes now.
    if (paused) Settings::SavePendingInstance();
}
void AppEvents::RaiseFocus(bool focused) {
    Each([focused](const Entry& e) {
        if (e.focus) e.focus(focused);
    });
}
void AppEvents::RaiseQuit() {
    // The application quits once, whether the window closed or the last frame ran.
    static bool raised = false;
    if (raised) return;
    raised = true;
    Each([](const Entry& e) {
        if (e.quit) e.quit();
    });
    // Including what the quit handlers asked for.
    Settings::SavePendingInstance();
}
bool AppEvents::Paused() { return S().paused; }

}  // namespace Engine
