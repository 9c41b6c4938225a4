/*
 * Maps bingo and combo values to fixed lowercase names, with an empty string for a value outside
 * the enumeration.
 */
#include "gameplay/BingoType.h"

namespace Game {

std::string LowerName(BingoType type) {
    switch (type) {
        case BingoType::Bingo: return "bingo";
        case BingoType::BingoCool: return "bingocool";
        case BingoType::BingoNice: return "bingonice";
        case BingoType::BingoBang: return "bingobang";
        case BingoType::SupperBingo: return "supperbingo";
    }
    // With no default case above, compilers that check enum switches can warn when a new
    // enumerator lacks a name.
    return {};
}

std::string LowerName(ComboNumberType type) {
    switch (type) {
        case ComboNumberType::Two: return "two";
        case ComboNumberType::Three: return "three";
        case ComboNumberType::Four: return "four";
        case ComboNumberType::Five: return "five";
        case ComboNumberType::Six: return "six";
        case ComboNumberType::Seven: return "seven";
        case ComboNumberType::Eight: return "eight";
    }
    return {};
}

}  // namespace Game
