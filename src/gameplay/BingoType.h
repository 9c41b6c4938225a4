#pragma once

#include <string>

namespace Game {

// The combo word shown after a chain of merges; the value is the chain length it stands for.
enum class BingoType { Bingo = 2, BingoCool = 3, BingoNice = 4, BingoBang = 5, SupperBingo = 6 };

// The combo number shown next to the word.
enum class ComboNumberType { Two = 2, Three = 3, Four = 4, Five = 5, Six = 6, Seven = 7, Eight = 8 };

// The lower-case names the sprites are named after ("bingocool", "three"); empty for a value
// outside the enumeration.
std::string LowerName(BingoType type);
std::string LowerName(ComboNumberType type);

}  // namespace Game
