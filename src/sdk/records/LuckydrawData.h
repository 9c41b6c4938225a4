/*
 * Describes the prizes on offer in the draw and the result of drawing one. The offer list is
 * parsed from a root JSON array without a status, while the result adds its fields to the code and
 * msg of JsonDataBase. Both are filled through Fields, which ties JSON keys to members.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/JsonParser.h"
#include "sdk/records/JsonDataBase.h"

namespace Game {

// One prize of the final-reward draw; "luckydraw_config" carries an array of them.
class LuckydrawData {
public:
    int rewardId = 0;
    std::optional<std::string> info;
    int rewardType = 0;
    std::optional<std::string> rewardValue;
    int expireTimeStamp = 0;

    static std::optional<std::vector<LuckydrawData>> GetLuckydrawList(std::string_view json) {
        return JsonParser::ToObject<std::vector<LuckydrawData>>(json);
    }

    template <class A>
    void Fields(A& a) {
        a("rewardId", rewardId);
        a("info", info);
        a("rewardType", rewardType);
        a("rewardValue", rewardValue);
        a("expireTimeStamp", expireTimeStamp);
    }
};

// Payload of "lucky_result".
class LuckydrawResult : public JsonDataBase {
public:
    int rewardId = 0;
    int rewardType = 0;
    std::optional<std::string> rewardValue;

    static std::optional<LuckydrawResult> Parse(std::string_view json) { return JsonParser::ToObject<LuckydrawResult>(json); }

    template <class A>
    void Fields(A& a) {
        // The derived Fields hides the base one, so code and msg are visited only through this
        // call.
        JsonDataBase::Fields(a);
        a("rewardId", rewardId);
        a("rewardType", rewardType);
        a("rewardValue", rewardValue);
    }
};

}  // namespace Game
