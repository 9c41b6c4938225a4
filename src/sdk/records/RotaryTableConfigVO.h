/*
 * Models the wheel's daily limit and slots, and the reward a spin returns. The configuration is
 * parsed without a status code, while the reward inherits one from JsonDataBase.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/JsonParser.h"
#include "sdk/records/JsonDataBase.h"

namespace Game {

// One wheel slot; its array position is the slot.
class RotaryDrawItem {
public:
    int rewardType = 0;

    template <class A>
    void Fields(A& a) {
        a("rewardType", rewardType);
    }
};

// The wheel's setup. Reordering luckyDrawList would change which slot each item stands for.
class RotaryTableConfigVO {
public:
    int dailyLimit = 0;
    std::optional<std::vector<RotaryDrawItem>> luckyDrawList;

    static std::optional<RotaryTableConfigVO> Parse(std::string_view json) {
        return JsonParser::ToObject<RotaryTableConfigVO>(json);
    }

    template <class A>
    void Fields(A& a) {
        a("dailyLimit", dailyLimit);
        a("luckyDrawList", luckyDrawList);
    }
};

// Payload of "rotary_table_reward".
class RotaryRewardData : public JsonDataBase {
public:
    // Dispatch delivers this record whatever its code is, so these two values need a Success()
    // check first.
    int rewardType = 0;
    std::optional<std::string> rewardValue;

    static std::optional<RotaryRewardData> Parse(std::string_view json) { return JsonParser::ToObject<RotaryRewardData>(json); }

    template <class A>
    void Fields(A& a) {
        JsonDataBase::Fields(a);
        a("rewardType", rewardType);
        a("rewardValue", rewardValue);
    }
};

}  // namespace Game
