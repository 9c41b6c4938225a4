#pragma once

#include "TestDataDir.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "player/UserDataIO.h"
#include "player/UserMan.h"

// A clean data directory, stored settings and player manager for each test.
class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _data.Open("player");
        Game::UserMan::Instance().Shutdown();
        Game::UserDataIO::SetWriter(nullptr);
    }
    void TearDown() override {
        Game::UserMan::Instance().Shutdown();
        Game::UserDataIO::SetWriter(nullptr);
        Engine::Clock::UseSystem();
        Engine::Clock::SetUtcOffsetMinutes(std::nullopt);
        _data.Close();
    }
    void WriteSave(const std::string& text) {
        ASSERT_TRUE(Engine::Files::WriteAtomic(Game::UserDataIO::UserDataSaveFile(), text));
    }
    std::string ReadSave() { return Engine::Files::ReadAll(Game::UserDataIO::UserDataSaveFile()).value_or(""); }
    // Local midnight plus a few hours of a day, with local time fixed at UTC.
    static void SimulateDay(int year, int month, int day) {
        Engine::Clock::SetUtcOffsetMinutes(0);
        Engine::Clock::Simulate(Engine::Clock::ToUtcMilliseconds(year, month, day, 10));
    }

    Engine::Runtime _runtime;
    Testing::TempDataDir _data;
    std::filesystem::path _dir;
};
