#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/JSingleton.h"
#include "sdk/records/WithdrawData.h"

namespace Game {

class IBusiSdkWrapper;

// The static facade over the host business SDK. Every business query and request of the game
// passes here, mostly by way of Vendor. It forwards to the platform wrapper chosen when the game
// is built (the device wrapper or the stub); without a wrapper every query answers a safe default.
class VantaBusiSDK : public JSingleton<VantaBusiSDK> {
public:
    // Host method names used by the device wrapper.
    static constexpr const char* K_GET_CAN_LUCKY = "getCanLucky";
    static constexpr const char* K_GET_BALL_SCORE = "getBallScore";
    static constexpr const char* K_REPORT_2048 = "report2048";
    static constexpr const char* K_GET_2048_COUNT = "get2048Count";
    static constexpr const char* K_GET_SCORE = "getScore";
    static constexpr const char* K_GET_NEXT_DRAW_SCORE = "getNextDrawScore";
    static constexpr const char* K_ON_SCORE = "onScore";
    static constexpr const char* K_OPEN_WITHDRAW = "openWithdraw";
    static constexpr const char* K_GET_WITHDRAW_GUIDE = "getWithdrawGuide";
    static constexpr const char* K_GET_FIRST_WITHDRAW_PRICE = "getFirstWithdrawPrice";
    static constexpr const char* K_GET_FLOATING = "getFloating";
    static constexpr const char* K_GET_FLOATING_TIME = "getFloatingTime";
    static constexpr const char* K_GET_OPEN_TASK = "getOpenTask";
    static constexpr const char* K_GET_TASK_LIST = "getTaskList";
    static constexpr const char* K_REPORT_TASK = "reportTask";
    static constexpr const char* K_GET_TASK_REWARD = "getTaskReward";
    static constexpr const char* K_GET_TASK_RECEIVE = "getTaskReceive";

    // Set by Vendor.Init: receives every business message.
    static inline std::function<void(const std::string&)> OnBusinessCallback;

    static void Init();

    static bool IsBusinessOpen();
    static bool IsInterstitialEnabled();
    static bool IsWXBind();

    static std::string GetUserMoneyString();
    // The host's money string as a number; 0 when it is empty or not a number.
    static float GetUserMoney();
    static int ReportSynthetic();

    static void GetRedPacketConfig(int sourceId);
    static void GetRedPacketReward(const std::string& id, bool playVideo);
    // The host answers longs; these keep the low 32 bits.
    static int GetFloatRewardCD();
    static int GetCDRewardCD();
    static int GetCrabRewardCD();

    static bool HasWithdraw();
    static std::optional<std::vector<LuckyWithdrawConfig>> GetLuckyWithdrawList();
    static void GetWithdrawConfig();
    static void GetWithdraw(int id);
    static void GetWithdrawRecord(int maxId);
    static void WXBind();
    static void WXUnbind();

    static void ReportWatermelon();
    static int GetTotalWatermelon();
    static int GetNextDrawWatermelon();
    static std::optional<std::string> GetLuckyDrawData();
    static bool GetCanLucky();
    static bool HasFinalRewardRedot();
    static int GetNextDrawGap();
    static void GetLuckyDrawConfig();
    static void LuckyDraw(int64_t id);

    static std::optional<std::string> GetGuideText();
    static std::optional<std::string> GetFruitTipText();
    static std::string GetStaticString(const std::string& key);
    static int GetStaticInt(const std::string& key);

    static int GetFirstWithdraw();
    static int GetTotalRedpacketCount();
    static int GetDailyRedPacketCount();
    static int GetWithdrawSecondLimit();
    static int GetPropsTime();
    static bool GetWithdrawHintEnabled();
    static bool GetRedpacketRateEnabled();
    static int GetClickRewardCount();

    static std::string GetRotaryTableConfig();
    static void StartRotaryTableLucky();
    static int CanRotaryLuckyCount();
    static std::string GetSignInConfig();
    static void StartSignIn();
    static bool CanTodaySign();
    static int GetCashDayCount();

    static void OpenPrivacy();
    static void OpenUserService();

    static bool IsShowTask();
    static bool IsShowSign();
    static bool IsShowDraw();
    static bool IsShowClick();
    static bool IsFloatRedPack();

    static int GetBallScore(int pos);
    static void Report2048();
    static int Get2048Count();
    static int GetScore();
    static int GetNextDrawScore();
    static void OnScore(int score);
    static void OpenWithdraw();

    static bool GetOpenTask();
    static std::string GetTaskList();
    static int GetTaskReceive();
    static bool HasTaskRedot();
    static void ReportTask(int extNum);
    static void GetTaskReward(int taskId);

    static int GetFloatingTime();
    static bool GetFloating();
    static bool HasFloating();
    static std::string GetFirstWithdrawPrice();
    static bool GetWithdrawGuide();

    // Every non-advertisement host message; dropped when nobody listens.
    static void OnSDKCallback(const std::string& json);

    // Test seam: answer this wrapper (null: no wrapper at all) instead of the built-in choice.
    static void SetWrapperForTesting(IBusiSdkWrapper* wrapper);
    static void ClearWrapperForTesting();

private:
    static IBusiSdkWrapper* Wrapper();
};

}  // namespace Game
