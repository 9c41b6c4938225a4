#pragma once

#include <optional>
#include <string>

namespace Game {

// The status every host answer carries: "0" means success; `msg` is text for the player.
class JsonDataBase {
public:
    std::optional<std::string> code;
    std::optional<std::string> msg;

    bool Success() const { return code && *code == "0"; }

    template <class A>
    void Fields(A& a) {
        a("code", code);
        a("msg", msg);
    }
};

}  // namespace Game
