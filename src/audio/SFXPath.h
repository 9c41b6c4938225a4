#pragma once

#include <algorithm>
#include <string>

namespace Game {

// The combo voices, by the combo number that calls for them.
enum class BingoType { Bingo = 2, BingoCool = 3, BingoNice = 4, BingoBang = 5, SupperBingo = 6 };

inline const char* BingoTypeName(BingoType type) {
    switch (type) {
        case BingoType::Bingo: return "Bingo";
        case BingoType::BingoCool: return "BingoCool";
        case BingoType::BingoNice: return "BingoNice";
        case BingoType::BingoBang: return "BingoBang";
        case BingoType::SupperBingo: return "SupperBingo";
    }
    return "Bingo";
}

// The keys of the sound effects: clips of the "sounds" label.
struct SFXPath {
    static std::string GetPath(const std::string& name) { return "sounds/" + name; }

    static inline const std::string Merge = GetPath("sfx_merge");
    static inline const std::string Fire = GetPath("sfx_fire");
    static inline const std::string HammerBg = GetPath("sfx_hammer_bg");
    static inline const std::string Hammer = GetPath("sfx_hammer");
    static inline const std::string Bomb = GetPath("sfx_bomb");
    static inline const std::string EndTurn = GetPath("sfx_end_turn");
    static inline const std::string SuperRedPacket = GetPath("sfx_super_redpacket");
    static inline const std::string UIWindowClose = GetPath("ui_window_close");

    // The voice for a combo of `number` merges; numbers outside 2..6 take the nearest voice.
    static std::string ComboVoicePath(int number) {
        std::string name = BingoTypeName(static_cast<BingoType>(std::clamp(number, 2, 6)));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return GetPath("sfx_combo_" + name);
    }
};

}  // namespace Game
