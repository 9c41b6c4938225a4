#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "economy/RedpacketData.h"
#include "engine/core/Routine.h"
#include "framework/core/GSingleton.h"
#include "sdk/records/RedPacketData.h"

namespace Game {

// Turns the host's red-packet offers into popups and its reward answers into what the player
// sees. Offers wait in arrival order and open one at a time while the board is idle (no popup,
// playing, no merge pending); the popup hands its own close operation to the receive call, and
// the answer closes it, then shows the fly effect, the result popup or a toast and counts one
// point of user experience. The money itself stays with the host.
//
// Also the door through which game play reports merges and level wins, and through which the
// bird asks for its reward.
class RedPacketMan : public GKIT::GSingleton<RedPacketMan> {
public:
    using Action = std::function<void()>;

    static constexpr float kRetrySeconds = 0.3f;
    static constexpr const char* kNoNetworkToast = "当前网络异常，领取奖励失败";
    // A failure answer with this code was the player's own doing (a video left early): no toast.
    static constexpr const char* kSilentFailureCode = "-10";
    static constexpr const char* kExpLogFormat = " App User Exp: <color=#88ff00>{0}</color>";

    // Registers the handlers with Vendor when the business features are open; nothing otherwise.
    void Init();
    void InitBusi();
    bool Initialized() const { return _busiReady; }

    // ---- the host's messages, through Vendor
    void GetRedpacketConfig(const RedPacketConfig& config);
    void GetRedPacketReward(const RedPacketRewardData& data);

    // ---- game play's reports
    // Reports a merge that continues a combo; the host's answer becomes the combo count.
    int OnComboBall();
    // A level was won with the ball of configuration id `ballId`.
    void OnTargetEvent(int ballId);
    // The bird was tapped.
    void OnBridRedpacket(Action callBack);

    // ---- the popups' receive buttons, each with the popup's close operation
    void OnComboReceive(const RedpacketData& data, Action callBack);
    void OnComboDoubleReceive(const RedpacketData& data, Action callBack);
    void OnSuperReceive(const RedpacketData& data, Action callBack);
    void OnTargetReceive(const RedpacketData& data, Action callBack);
    void OnNewReceive(const RedpacketData& data, Action callBack);

    // ---- the popup opener
    // Opens the popup of the oldest offer, unless a popup shows, the game is not in play or a
    // merge is pending.
    void OpenUI();
    void ShowToast(const RedPacketRewardData& data);
    void ShowFXRedpacketFly();
    // Starts the popup opener on the game controller's node when it is not running (it stops
    // only with that node). Offers that arrived before the board existed open once it does.
    void StartShowRedPacket();
    bool IsShowRedPacketRunning() const { return _showRoutine.IsRunning(); }

    CombineRewardState GetCombineRewardState() const { return _combineRewardState; }
    void SetCombineRewardState(CombineRewardState state) { _combineRewardState = state; }

    // The offers waiting for their popup.
    size_t QueueCount() const { return _stack.size(); }
    const std::deque<RedpacketData>& Queue() const { return _stack; }

    // The callback slots; each holds the close operation of the popup that asked last.
    Action OnComboCallBack;
    Action OnSuperCallBack;
    Action OnTargetCallBack;
    Action OnBirdCallBack;
    Action OnNewCallBack;

    // Back to the state before Init (tests).
    void Shutdown();

private:
    friend class GKIT::GSingleton<RedPacketMan>;
    RedPacketMan() = default;

    Engine::Routine ShowRedPacket();
    // Stores the callback, then asks the host for the reward, or closes at once without network.
    void Receive(Action& slot, Action callBack, const RedpacketData& data, bool playVideo);
    void AddExperience();
    void OpenResultPopup(double amount, PopupMoneyType type);

    std::deque<RedpacketData> _stack;  // first in, first out
    CombineRewardState _combineRewardState = CombineRewardState::Normal;
    Engine::RoutineHandle _showRoutine;
    bool _busiReady = false;
};

// Empties the slot, then runs what it held: a later answer never finds the same callback.
void InvokeOnce(RedPacketMan::Action& slot);

}  // namespace Game
