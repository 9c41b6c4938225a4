/*
 * Implements the text forms of the records and the lookups in the user name table. The ToString
 * methods share small helpers that give missing strings, booleans and doubles a fixed spelling.
 */
#include <cstdio>
#include <string>

#include "engine/core/Random.h"
#include "sdk/records/GUIInfoData.h"
#include "sdk/records/RedPacketData.h"
#include "sdk/records/UserNameConfigs.h"
#include "sdk/records/WithdrawData.h"

namespace Game {
namespace {

// A missing string prints the same as an empty one.
std::string Text(const std::optional<std::string>& s) { return s ? *s : std::string(); }
const char* Bool(bool b) { return b ? "True" : "False"; }

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3", and 2.50 as
// "2.5".
std::string Number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

}  // namespace

std::string RedPacketConfig::ToString() const {
    return "CONFIGID:" + Text(configId) + "===VALUE:" + Number(value) + "===ANTIMODE:" + Bool(antiMode) +
           "==LEVEL:" + std::to_string(level) + "===HUANCHONGSTATUS:" + Bool(huanChongStatus) +
           "==SOURCE:" + std::to_string(source);
}

std::string WithdrawConfig::GetTipBar() const {
    std::string text;
    if (tipBarList) {
        for (const std::string& line : *tipBarList) text += line + "\r\n";
    }
    return text;
}

std::string GUIInfoData::ToString() const {
    return "PHASE:" + std::to_string(phase) + "===FIRSTVALUE:" + Text(firstValue) + "===SECONDVALUE:" +
           Text(secondValue) + "===SHOWTIME:" + std::to_string(showTime) +
           "===INTERVALTIME:" + std::to_string(intervalTime);
}

// The pointer refers into datas, so changing that vector can invalidate it; callers must also
// expect null.
const UserNameConfig* UserNameConfigs::Get(int id) const {
    for (const UserNameConfig& row : datas) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

const UserNameConfig* UserNameConfigs::GetRandomConfig() const {
    if (datas.empty()) return nullptr;
    return Get(Engine::Random::Global().Range(0, static_cast<int>(datas.size())));
}

}  // namespace Game
