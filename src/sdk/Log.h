#pragma once

#include <string_view>

namespace Game {

// The SDK layer's logger: "[QV] " lines, written only while Enabled is on. Nothing in the game
// turns it on; a developer does, to watch the host traffic.
class Log {
public:
    static inline bool Enabled = false;

    static void D(std::string_view text);
    static void W(std::string_view text);
    static void E(std::string_view text);
};

}  // namespace Game
