/*
 * Carries red-packet offers and reward answers between Vendor and the popups. An offer enters
 * through GetRedpacketConfig and either waits in _stack for OpenUI, which a routine keeps trying,
 * or has its reward requested at once. A receive button goes through Receive, which keeps the
 * popup's callback in a slot and asks Vendor; GetRedPacketReward later runs that slot and chooses
 * the feedback by type. _combineRewardState ties the two ends together: it is set before a merge
 * reward is requested and read when the answer comes. InitBusi has to register the handlers first.
 */
#include "economy/RedPacketMan.h"

#include <cstdint>
#include <utility>

#include "audio/SFXPath.h"
#include "economy/MoneyText.h"
#include "economy/PopupCombineMoney.h"
#include "economy/PopupMoney.h"
#include "economy/PopupNewMoney.h"
#include "economy/PopupSuperMoney.h"
#include "engine/core/Log.h"
#include "framework/core/GLog.h"
#include "framework/ui/ViewBase.h"
#include "config/G.h"
#include "gameplay/GameController.h"
#include "gameplay/BoardView.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "config/TextFormat.h"
#include "ui/UIMan.h"

namespace Game {

const char* CombineRewardStateName(CombineRewardState state) {
    switch (state) {
        case CombineRewardState::Normal: return "Normal";
        case CombineRewardState::Ad: return "Ad";
        case CombineRewardState::NoUI: return "NoUI";
    }
    // Reached only by a value outside the three states. With no default case, compilers can still
    // warn when a new state lacks a name.
    return "Normal";
}

void InvokeOnce(RedPacketMan::Action& slot) {
    // The callback is moved to a local before it runs, so it may store a new callback in the same
    // slot without destroying itself or having the new one wiped.
    RedPacketMan::Action taken = std::move(slot);
    // A moved-from std::function has an unspecified content, so the slot is emptied explicitly.
    slot = nullptr;
    if (taken) taken();
}

// ---------------------------------------------------------------- start-up

void RedPacketMan::Init() {
    if (!UserMan::Instance().IsOpenBusiness()) return;
    InitBusi();
}

void RedPacketMan::InitBusi() {
    Vendor::Instance().SetGetRedpacketConfigHandle([this](const RedPacketConfig& config) { GetRedpacketConfig(config); });
    Vendor::SetGetRedPacketRewardHandle([this](const RedPacketRewardData& data) { GetRedPacketReward(data); });
    _busiReady = true;
}

void RedPacketMan::Shutdown() {
    // Stopped before the queue is cleared, so the opener no longer works on it.
    _showRoutine.Stop();
    _showRoutine = {};
    _stack.clear();
    _combineRewardState = CombineRewardState::Normal;
    _busiReady = false;
    // The pending callbacks are dropped, not run.
    OnComboCallBack = OnSuperCallBack = OnTargetCallBack = OnBirdCallBack = OnNewCallBack = nullptr;
}

// ---------------------------------------------------------------- offers

void RedPacketMan::GetRedpacketConfig(const RedPacketConfig& config) {
    RedpacketData data;
    data.Config = config;
    Vendor& vendor = Vendor::Instance();
    // The id is copied out first because the branches may move data into the queue. A missing id
    // becomes an empty string.
    const std::string id = config.configId.value_or(std::string());
    switch (vendor.GetSourceType(config.realSource)) {
        case RedPacketType::Combine:
            if (config.showRedUI) {
                // The offer's flag turns a merge packet into its own queue type, which OpenUI uses
                // to pick the popup. The answer carries a flag of its own, read separately in
                // GetRedPacketReward.
                data.Type = config.huanChongStatus ? RedPacketType::HuanChong : RedPacketType::Combine;
                _stack.push_back(std::move(data));
            } else {
                // No popup: the packet is taken at once, and its result popup says so.
                _combineRewardState = CombineRewardState::NoUI;
                // The answer is handled according to the state, so NoUI is set before this
                // request; it selects the result popup of type Money.
                vendor.GetRedPacketReward(id, false);
            }
            break;
        case RedPacketType::Lucky:
            data.Type = RedPacketType::Lucky;
            _stack.push_back(std::move(data));
            break;
        case RedPacketType::Target:
            // The target packet is for players who have taken a packet before.
            if (Vendor::TotalRedpacketCount() > 1) {
                data.Type = RedPacketType::Target;
                _stack.push_back(std::move(data));
            }
            break;
        case RedPacketType::New:
            data.Type = RedPacketType::New;
            _stack.push_back(std::move(data));
            break;
        case RedPacketType::Float:
        case RedPacketType::CD:
        case RedPacketType::Crab:
        case RedPacketType::Click:
            // The host shows its video, then answers.
            vendor.GetRedPacketReward(id, true);
            break;
        default:
            break;
    }
    // Called for every offer, even one that was not queued. This also starts the opener for offers
    // that came while there was no board.
    StartShowRedPacket();
}

void RedPacketMan::StartShowRedPacket() {
    // A second opener would try the same queue twice as often and undo the pause between attempts.
    if (_showRoutine.IsRunning()) return;
    GameController* controller = GameController::Instance();
    // Without a board node to run on, the offers simply stay queued until a later call finds one.
    if (!controller || !controller->GetNode()) return;
    _showRoutine = Engine::StartRoutine(controller->GetNode(), ShowRedPacket());
}

Engine::Routine RedPacketMan::ShowRedPacket() {
    for (;;) {
        if (!_stack.empty()) {
            // Attempted after every pause, so a blocked offer is tried again 0.3 s and a frame later.
            OpenUI();
            // The pause follows successful openings too, so two offers are never tried in the same
            // frame by this loop.
            co_await Engine::WaitForSeconds(kRetrySeconds);
            co_await Engine::NextFrame();
        } else {
            // An empty queue is looked at again each frame. The loop has to wait on both branches,
            // or it would never give control back.
            co_await Engine::NextFrame();
        }
    }
}

void RedPacketMan::OpenUI() {
    if (_stack.empty() || !UIMan::HasInstance()) return;
    UIMan& ui = UIMan::Instance();
    if (ui.IsPopupShowing()) return;
    const GameController* controller = GameController::Instance();
    // Besides the open-popup check above, the board must be in play with no merge pending.
    // Returning here leaves the offer at the front, so arrival order is kept.
    if (!controller || !controller->IsPlayingState() || controller->IsBallMerge()) return;

    // Taken off the queue before the popup opens, so a popup that fails to open costs this offer
    // but does not hold up those behind it.
    RedpacketData data = std::move(_stack.front());
    _stack.pop_front();
    bool opened = false;
    switch (data.Type) {
        case RedPacketType::Combine:
            if (auto* popup = ui.OpenPopup<PopupCombineMoney>(G::Address::PopupCombinMoney, true)) {
                popup->InitWithData(data);
                opened = true;
            }
            break;
        case RedPacketType::Lucky:
            if (ViewBase::SoundPlayer) ViewBase::SoundPlayer(SFXPath::SuperRedPacket, 0, 1);
            if (auto* popup = ui.OpenPopup<PopupSuperMoney>(G::Address::PopupSuperMoney, true)) {
                popup->Data = data;
                opened = true;
            }
            break;
        case RedPacketType::Target:
            if (auto* popup = ui.OpenPopup<PopupTargetMoney>(G::Address::PopupTargetMoney, true)) {
                popup->Data = data;
                opened = true;
            }
            break;
        case RedPacketType::New:
            if (auto* popup = ui.OpenPopup<PopupNewMoney>(G::Address::PopupNewMoney, true)) {
                popup->InitData(data);
                opened = true;
            }
            break;
        case RedPacketType::HuanChong:
            if (auto* popup = ui.OpenPopup<PopupHuanChongMoney>(G::Address::PopupHuanChongMoney, true)) {
                popup->InitWithData(data);
                opened = true;
            }
            break;
        default:
            // GetRedpacketConfig queues only the five types handled above; another type would be
            // dropped here without a log entry.
            return;
    }
    if (!opened)
        Engine::Log::Error(std::string("RedPacketMan: the popup of a ") + RedPacketTypeName(data.Type) +
                           " offer could not be opened; the offer is lost");
}

// ---------------------------------------------------------------- answers

void RedPacketMan::GetRedPacketReward(const RedPacketRewardData& data) {
    // The amount is worked out once here, and the result popups below receive this same value.
    const double amount = MoneyText::Shown(data.amount);
    const RedPacketType type = Vendor::Instance().GetSourceType(data.realSource);
    switch (type) {
        case RedPacketType::Combine:
            if (!data.Success()) {
                ShowToast(data);
                // A failure also ends the popup's wait: the callback runs, but no effect is shown
                // and no experience is added.
                InvokeOnce(OnComboCallBack);
                return;
            }
            // Run before any result popup opens, so the offer's popup is told to close first.
            InvokeOnce(OnComboCallBack);
            if (data.huanChongStatus) {
                // An answer can succeed and still bring nothing: an amount of 0 opens the failure
                // popup, yet the experience point below is still added.
                if (amount <= 0) UIMan::Instance().OpenPopupHuanChongFail<PopupHuanChongMoneyFail>();
                else OpenResultPopup(amount, PopupMoneyType::HuanChong);
            } else {
                // The state tells how the packet was requested: without a popup, by the video
                // button or by the plain button. The plain one gets just the fly effect.
                switch (_combineRewardState) {
                    case CombineRewardState::NoUI: OpenResultPopup(amount, PopupMoneyType::Money); break;
                    case CombineRewardState::Ad: OpenResultPopup(amount, PopupMoneyType::Common); break;
                    case CombineRewardState::Normal: ShowFXRedpacketFly(); break;
                }
            }
            AddExperience();
            break;
        case RedPacketType::Lucky:
        case RedPacketType::Target:
            // Runs ahead of the success check, so the popup's callback is called on failure as
            // well.
            InvokeOnce(type == RedPacketType::Lucky ? OnSuperCallBack : OnTargetCallBack);
            if (!data.Success()) {
                ShowToast(data);
                return;
            }
            ShowFXRedpacketFly();
            AddExperience();
            break;
        case RedPacketType::Float:
            if (!data.Success()) {
                ShowToast(data);
                return;
            }
            InvokeOnce(OnBirdCallBack);
            OpenResultPopup(amount, PopupMoneyType::Common);
            AddExperience();
            break;
        case RedPacketType::New:
            if (!data.Success()) {
                ShowToast(data);
                InvokeOnce(OnNewCallBack);
                return;
            }
            // For this type the effect starts before the callback runs, the reverse of the merge
            // and lucky cases.
            ShowFXRedpacketFly();
            InvokeOnce(OnNewCallBack);
            AddExperience();
            break;
        default:
            break;
    }
}

void RedPacketMan::ShowToast(const RedPacketRewardData& data) {
    // The silent code is tested first, so its message is suppressed even when the host sends one.
    if (data.code && *data.code == kSilentFailureCode) return;
    if (!data.msg || data.msg->empty()) return;
    UIMan::Instance().Toast(*data.msg);
}

void RedPacketMan::ShowFXRedpacketFly() {
    // The board's window plays it; a board without a window shows nothing.
    GameController* controller = GameController::Instance();
    if (BoardView* view = controller ? controller->View() : nullptr) view->ShowRedbagFly();
}

void RedPacketMan::OpenResultPopup(double amount, PopupMoneyType type) {
    UIMan::Instance().OpenPopupMoney<PopupMoney>(amount, type);
}

void RedPacketMan::AddExperience() {
    UserMan& user = UserMan::Instance();
    user.AddUserExp(1);
    GKIT::GLog::D(TextFormat::Format(kExpLogFormat, int64_t{user.UserData().userLevelExp}));
}

// ---------------------------------------------------------------- game play's reports

int RedPacketMan::OnComboBall() { return Vendor::Instance().ReportSynthetic(); }

void RedPacketMan::OnTargetEvent(int ballId) {
    Vendor& vendor = Vendor::Instance();
    // The finished level is reported before the offer is requested. The offer itself comes back
    // later through GetRedpacketConfig.
    vendor.OnTargetFinishEvent(ballId);
    vendor.GetRedPacketConfig(RedPacketType::Target);
}

void RedPacketMan::OnBridRedpacket(Action callBack) {
    // Stored before the request, so the answer finds it. A newer tap replaces a callback still
    // waiting.
    OnBirdCallBack = std::move(callBack);
    Vendor::Instance().GetRedPacketConfig(RedPacketType::Float);
}

// ---------------------------------------------------------------- receive buttons

void RedPacketMan::Receive(Action& slot, Action callBack, const RedpacketData& data, bool playVideo) {
    // Stored before the network check because both outcomes use the slot: the failure path empties
    // it at once, the other leaves it for the answer. A callback still waiting there is replaced
    // without being run.
    slot = std::move(callBack);
    if (!Vendor::Instance().NetworkEnabled()) {
        UIMan::Instance().Toast(kNoNetworkToast);
        InvokeOnce(slot);
        return;
    }
    Vendor::Instance().GetRedPacketReward(data.Config.configId.value_or(std::string()), playVideo);
}

void RedPacketMan::OnComboReceive(const RedpacketData& data, Action callBack) {
    // Set before Receive, since the answer reads it. Leaving out this line would let an earlier Ad
    // or NoUI decide the feedback.
    _combineRewardState = CombineRewardState::Normal;
    Receive(OnComboCallBack, std::move(callBack), data, false);
}

void RedPacketMan::OnComboDoubleReceive(const RedpacketData& data, Action callBack) {
    // Ad makes a successful answer open the result popup of type Common instead of the fly effect,
    // unless the answer's huanChongStatus takes precedence.
    _combineRewardState = CombineRewardState::Ad;
    Receive(OnComboCallBack, std::move(callBack), data, true);
}

void RedPacketMan::OnSuperReceive(const RedpacketData& data, Action callBack) {
    Receive(OnSuperCallBack, std::move(callBack), data, true);
}

void RedPacketMan::OnTargetReceive(const RedpacketData& data, Action callBack) {
    Receive(OnTargetCallBack, std::move(callBack), data, true);
}

void RedPacketMan::OnNewReceive(const RedpacketData& data, Action callBack) {
    Receive(OnNewCallBack, std::move(callBack), data, true);
}

}  // namespace Game
