/*
 * Models a red-packet offer and the answer to claiming one. RedPacketData wraps an optional offer
 * in the host's status, and Dispatch passes on only the offer, after checking Success().
 * RedPacketRewardData travels whole, status included. Fields in each record links JSON keys to
 * members.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sdk/JsonParser.h"
#include "sdk/records/JsonDataBase.h"

namespace Game {

// One red-packet offer; `configId` goes back to the host to claim it.
class RedPacketConfig {
public:
    std::optional<std::string> configId;
    double value = 0;
    bool antiMode = false;
    int level = 0;
    bool huanChongStatus = false;
    int source = 0;
    int realSource = 0;
    bool showRedUI = false;

    std::string ToString() const;

    template <class A>
    void Fields(A& a) {
        a("configId", configId);
        a("value", value);
        a("antiMode", antiMode);
        a("level", level);
        a("huanChongStatus", huanChongStatus);
        a("source", source);
        a("realSource", realSource);
        a("showRedUI", showRedUI);
    }
};

// Payload of "redpacket_config".
class RedPacketData : public JsonDataBase {
public:
    // Can be absent even in a successful answer; Dispatch then calls no listener.
    std::optional<RedPacketConfig> config;

    static std::optional<RedPacketData> Parse(std::string_view json) { return JsonParser::ToObject<RedPacketData>(json); }

    template <class A>
    void Fields(A& a) {
        JsonDataBase::Fields(a);
        a("config", config);
    }
};

// Payload of "redpacket_got".
class RedPacketRewardData : public JsonDataBase {
public:
    // Dispatch does not check Success() for this record, so a listener has to do so before using
    // the amount.
    double amount = 0;
    int realSource = 0;
    bool huanChongStatus = false;

    static std::optional<RedPacketRewardData> Parse(std::string_view json) {
        return JsonParser::ToObject<RedPacketRewardData>(json);
    }

    template <class A>
    void Fields(A& a) {
        JsonDataBase::Fields(a);
        a("amount", amount);
        a("realSource", realSource);
        a("huanChongStatus", huanChongStatus);
    }
};

}  // namespace Game
