/*
 * Holds the withdrawal data exchanged as JSON: the page's configuration with its options, the
 * result of a request, the history and the lucky-withdrawal list. WithdrawData, WithdrawResult and
 * WithdrawRecodeData add the host's status to their content, and Dispatch uses them to answer
 * one-shot callbacks. The nested records have no status of their own. Optional members keep a
 * missing value distinct from an empty one, so test them before use.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/JsonParser.h"
#include "sdk/records/JsonDataBase.h"

namespace Game {

// One withdrawal option.
class WithdrawItem {
public:
    int id = 0;
    std::optional<std::string> balance;
    float redBeans = 0;
    int type = 0;
    int residue = 0;  // uses left; 0 means none
    int daysUp = 0;
    std::optional<std::string> tipBar1;
    int totalDdays = 0;
    int totalLevel = 0;
    int daysLogin = 0;
    // Needs 64 bits: a 32-bit int of milliseconds runs out after about 24.8 days.
    int64_t expireTime = 0;  // milliseconds

    // Tests for non-zero, not for positive: residue 3 and residue -1 both allow a withdrawal, 0
    // does not.
    bool CanWithdraw() const { return residue != 0; }

    template <class A>
    void Fields(A& a) {
        a("id", id);
        a("balance", balance);
        a("redBeans", redBeans);
        a("type", type);
        a("residue", residue);
        a("daysUp", daysUp);
        a("tipBar1", tipBar1);
        a("totalDdays", totalDdays);
        a("totalLevel", totalLevel);
        a("daysLogin", daysLogin);
        a("expireTime", expireTime);
    }
};

// The withdrawal page's settings and options. GetTipBar returns an empty string when tipBarList is
// missing.
class WithdrawConfig {
public:
    int daysLogin = 0;
    int dayCount = 0;
    int level = 0;
    int nextlevelTitleCount = 0;
    std::optional<std::vector<std::string>> tipBarList;
    bool serverLogin = false;
    std::optional<std::vector<WithdrawItem>> withdrawConfigs;

    // Every tip line followed by "\r\n".
    std::string GetTipBar() const;

    template <class A>
    void Fields(A& a) {
        a("daysLogin", daysLogin);
        a("dayCount", dayCount);
        a("level", level);
        a("nextlevelTitleCount", nextlevelTitleCount);
        a("tipBarList", tipBarList);
        a("serverLogin", serverLogin);
        a("withdrawConfigs", withdrawConfigs);
    }
};

// Payload of "withdraw_config".
class WithdrawData : public JsonDataBase {
public:
    // Dispatch reports a failure and calls no callback when this is missing, even if the code says
    // success.
    std::optional<WithdrawConfig> data;

    static std::optional<WithdrawData> Parse(std::string_view json) { return JsonParser::ToObject<WithdrawData>(json); }

    template <class A>
    void Fields(A& a) {
        JsonDataBase::Fields(a);
        a("data", data);
    }
};

// Payload of "withdraw".
class WithdrawResult : public JsonDataBase {
public:
    // Arrives with refused requests as well, since Dispatch does not test the code for this
    // record.
    bool refresh = false;

    static std::optional<WithdrawResult> Parse(std::string_view json) { return JsonParser::ToObject<WithdrawResult>(json); }

    template <class A>
    void Fields(A& a) {
        JsonDataBase::Fields(a);
        a("refresh", refresh);
    }
};

// One past withdrawal.
class WithdrawRecodeItem {
public:
    int id = 0;
    std::optional<std::string> amount;
    std::optional<std::string> date;
    int status = 0;
    std::optional<std::string> info;
    std::optional<std::string> msg;

    template <class A>
    void Fields(A& a) {
        a("id", id);
        a("amount", amount);
        a("date", date);
        a("status", status);
        a("info", info);
        a("msg", msg);
    }
};

// Payload of "withdraw_record".
class WithdrawRecodeData : public JsonDataBase {
public:
    // Dispatch turns a missing list into an empty one, so its callback cannot tell the two apart.
    std::optional<std::vector<WithdrawRecodeItem>> data;

    static std::optional<WithdrawRecodeData> Parse(std::string_view json) {
        return JsonParser::ToObject<WithdrawRecodeData>(json);
    }

    template <class A>
    void Fields(A& a) {
        JsonDataBase::Fields(a);
        a("data", data);
    }
};

// An element of the host's lucky-withdrawal list (a JSON array).
class LuckyWithdrawConfig {
public:
    int64_t expireTimeStamp = 0;  // milliseconds
    std::optional<std::string> rewardValue;

    // The root must be an array; nullopt reports failure, which is different from an empty list.
    static std::optional<std::vector<LuckyWithdrawConfig>> ParseList(std::string_view json) {
        return JsonParser::ToObject<std::vector<LuckyWithdrawConfig>>(json);
    }

    template <class A>
    void Fields(A& a) {
        a("expireTimeStamp", expireTimeStamp);
        a("rewardValue", rewardValue);
    }
};

}  // namespace Game
