#pragma once

#include "sdk/VendorTypes.h"
#include "sdk/records/RedPacketData.h"

namespace Game {

// How the current combine offer is being taken, which decides what a successful answer shows.
enum class CombineRewardState {
    Normal = 0,  // taken without video: the red-packet fly only
    Ad = 1,      // taken with a video: the result popup with the video wording
    NoUI = 2,    // an offer without popup, taken at once: the result popup with the level wording
};

// The wording of the result popup.
enum class PopupMoneyType { Common = 0, Guide = 1, Money = 2, HuanChong = 20, Task = 21 };

// One queued offer: its kind and the offer as the host sent it.
class RedpacketData {
public:
    RedpacketData() = default;
    explicit RedpacketData(RedPacketType type) : Type(type) {}

    RedPacketType Type = RedPacketType::Unknown;
    RedPacketConfig Config;
};

const char* CombineRewardStateName(CombineRewardState state);

}  // namespace Game
