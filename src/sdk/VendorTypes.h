#pragma once

#include <string>

namespace Game {

// Kinds of red packet; Vendor maps them to the host's source ids and back.
enum class RedPacketType { Unknown = 0, Combine = 1, Lucky = 2, Target = 3, Float = 4, CD = 5, Crab = 6, New = 7, Click = 8, HuanChong = 99 };

enum class TaskTag { Melon = 1, Luckydraw = 2, RedPacket = 3, UseItem = 4, WatchRV = 5 };

// The game's trace events; the name sent is the member name in lower case.
enum class TraceEvent {
    Redpacket_combine = 0,
    Redpacket_target = 1,
    Redpacket_lucky = 2,
    Props_pop = 3,
    Click_icon = 4,
    Withdraw_page = 5,
    Redpacket_get_noads = 6,
    Redpacket_get_ads = 7,
    Target_finish = 8,
    red_float_show = 9,
};

const char* RedPacketTypeName(RedPacketType type);
// "redpacket_combine" for TraceEvent::Redpacket_combine.
std::string TraceEventName(TraceEvent event);

}  // namespace Game
