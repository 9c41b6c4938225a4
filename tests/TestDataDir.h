#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Settings.h"

namespace Testing {

// A fresh data directory for one test, named after the test, with the stored settings opened in
// it; Close puts the previous data directory back and removes this one.
class TempDataDir {
public:
    std::filesystem::path Open(const std::string& tag) {
        _dir = std::filesystem::temp_directory_path() /
               ("plumory-" + tag + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        _previous = Engine::DataDirectory::Get();
        Engine::DataDirectory::Set(_dir);
        Engine::Settings::OpenInstance(_dir / Engine::Settings::kFileName);
        return _dir;
    }
    void Close() {
        Engine::DataDirectory::Set(_previous);
        std::filesystem::remove_all(_dir);
    }

private:
    std::filesystem::path _dir, _previous;
};

}  // namespace Testing
