/*
 * Models the sign-in calendar and the reward for signing in. Both records inherit the host's
 * status and visit it before their own keys; the calendar nests a list of day entries.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/JsonParser.h"
#include "sdk/records/JsonDataBase.h"

namespace Game {

enum class SignInRewardType { RewardType0 = 0, RewardType1 = 1 };
enum class SignInTargetTag { TargetTag0 = 0, TargetTag1 = 1 };

// One day of the sign-in calendar.
class SigninRewardConfig {
public:
    // Kept as plain ints, so a number outside the enums is stored unchanged.
    int rewardType = 0;  // SignInRewardType
    int targetTag = 0;   // SignInTargetTag

    template <class A>
    void Fields(A& a) {
        a("rewardType", rewardType);
        a("targetTag", targetTag);
    }
};

// The sign-in calendar, days in order.
class SigninData : public JsonDataBase {
public:
    // Nothing here ties this count to the length of rewardConfList, so loops over the days should
    // use the list's own size.
    int allDays = 0;
    std::optional<std::vector<SigninRewardConfig>> rewardConfList;

    static std::optional<SigninData> Parse(std::string_view json) { return JsonParser::ToObject<SigninData>(json); }

    template <class A>
    void Fields(A& a) {
        JsonDataBase::Fields(a);
        a("allDays", allDays);
        a("rewardConfList", rewardConfList);
    }
};

// Payload of "sign_in_reward".
class SignInRewardData : public JsonDataBase {
public:
    std::optional<std::string> amount;

    static std::optional<SignInRewardData> Parse(std::string_view json) { return JsonParser::ToObject<SignInRewardData>(json); }

    template <class A>
    void Fields(A& a) {
        JsonDataBase::Fields(a);
        a("amount", amount);
    }
};

}  // namespace Game
