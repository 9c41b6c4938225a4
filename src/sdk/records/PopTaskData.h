/*
 * Holds a task, the answer to a reward claim and a red-dot flag, each parsed from JSON through its
 * Fields list. PopTaskData keeps the host's numbers as plain ints and interprets them in
 * IsWithdrawTask and Status. TaskRewardData carries a status code; RedotData does not, and
 * Dispatch passes on just its flag.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sdk/JsonParser.h"
#include "sdk/records/JsonDataBase.h"

namespace Game {

enum class PopTaskStatus { Normal = 0, Claimed = 1, CanClaim = 2 };

// The current task, from the host's task list.
class PopTaskData {
public:
    int taskId = 0;
    std::optional<std::string> amount;
    int status = 0;
    int extNum = 0;
    int tagNum = 0;
    int rewardType = 0;
    int nextExtNum = 0;

    bool IsWithdrawTask() const { return rewardType == 1; }
    // Maps any number other than 1 and 2 to Normal, so a raw status of 5 reads as Normal while the
    // status field still holds 5.
    PopTaskStatus Status() const {
        if (status == 1) return PopTaskStatus::Claimed;
        if (status == 2) return PopTaskStatus::CanClaim;
        return PopTaskStatus::Normal;
    }

    static std::optional<PopTaskData> Parse(std::string_view json) { return JsonParser::ToObject<PopTaskData>(json); }

    template <class A>
    void Fields(A& a) {
        a("taskId", taskId);
        a("amount", amount);
        a("status", status);
        a("extNum", extNum);
        a("tagNum", tagNum);
        a("rewardType", rewardType);
        a("nextExtNum", nextExtNum);
    }
};

// Payload of "task_reward".
class TaskRewardData : public JsonDataBase {
public:
    std::optional<std::string> amount;

    static std::optional<TaskRewardData> Parse(std::string_view json) { return JsonParser::ToObject<TaskRewardData>(json); }

    template <class A>
    void Fields(A& a) {
        JsonDataBase::Fields(a);
        a("amount", amount);
    }
};

// Payload of "task_redot" and "withdraw_redot".
class RedotData {
public:
    // Starts false, so the flag stays off unless the visitor writes it.
    bool isShow = false;

    static std::optional<RedotData> Parse(std::string_view json) { return JsonParser::ToObject<RedotData>(json); }

    template <class A>
    void Fields(A& a) {
        a("isShow", isShow);
    }
};

}  // namespace Game
