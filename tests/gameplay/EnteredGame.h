#pragma once

// The real game booted headless through its start-up sequence in a fresh data directory, up to
// the main window: for tests of the main window as the game opens it.

#include "TestDataDir.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ComponentTypes.h"
#include "app/GameEntry.h"
#include "engine/assets/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "gameplay/WindowGameMain.h"
#include "player/UserMan.h"

namespace Testing {

// The first node named `name` below `root`, depth first.
inline Engine::Node* Below(Engine::Node* root, const std::string& name) {
    for (size_t i = 0; root && i < root->ChildCount(); ++i) {
        Engine::Node* child = root->GetChild(i);
        if (child->Name() == name) return child;
        if (Engine::Node* found = Below(child, name)) return found;
    }
    return nullptr;
}

class EnteredGame {
public:
    // Boots the game in a data directory tagged `tag`; the main window, or nothing (with a test
    // failure) when the game did not get there.
    Game::WindowGameMain* Enter(const std::string& tag) {
        _data.Open(tag);
        Game::UserMan::Instance().Shutdown();
        Game::RegisterComponentTypes();
        runtime = std::make_unique<Engine::Runtime>();
        Game::GameEntry* entry = Game::GameEntry::Instance();
        for (int i = 0; i < 3000 && !entry->Entered(); ++i) {
            Engine::Assets::Instance().WaitIdle();
            runtime->Frame(1.0 / 60);
        }
        EXPECT_TRUE(entry->Entered()) << "the game never reached its main window";
        if (!entry->Entered()) return nullptr;
        runtime->RunFor(1.0);
        Game::WindowGameMain* window = Game::WindowGameMain::Instance();
        EXPECT_NE(window, nullptr);
        return window;
    }

    void Leave() {
        runtime.reset();
        Game::UserMan::Instance().SetPlayStateSource(nullptr);
        Game::UserMan::Instance().Shutdown();
        _data.Close();
    }

    std::unique_ptr<Engine::Runtime> runtime;

private:
    TempDataDir _data;
};

}  // namespace Testing
