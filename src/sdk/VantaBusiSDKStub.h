/*
 * Stands in for the host's business operations so that the game can run its reward, task and draw
 * screens without a device. Queries answer with constants or canned JSON, while a few operations,
 * defined in the source file, reply through SimSendCallback with a message shaped like the host's.
 * The sim values and the three switches are static, so a debug option can change them without
 * holding an instance and the next query or message picks the change up. Only the installed flag
 * and the rotary counter belong to the instance. No operation checks the installed flag, so the
 * answers are the same before and after Install.
 */
#pragma once

#include <optional>
#include <string>

#include "sdk/IBusiSdkWrapper.h"
#include "sdk/JSingleton.h"

namespace Game {

// The business wrapper for builds without the host SDK: canned values and canned JSON, and a
// few simulated host messages delivered to the callback object at once.
class VantaBusiSDKStub final : public IBusiSdkWrapper, public JSingleton<VantaBusiSDKStub> {
public:
    static constexpr const char* TAG = "[BusiStub]";
    static constexpr const char* JSON_LUCKWITHDRAW_CONFIG =
        R"([{"expireTimeStamp": 1642513444000,"rewardValue":"203"},{"expireTimeStamp": 1642513444000,"rewardValue":"203"}])";
    static constexpr const char* JSON_GUIDTEXT_WITHDRAW =
        R"({"phase":1,"firstValue":"66.5","secondValue":"300","showTime":30,"intervalTime":90})";
    static constexpr const char* JSON_GUIDTEXT_FRUIT =
        R"({"phase":1,"firstValue":"5","secondValue":"0.3","showTime":30,"intervalTime":90})";
    // The dailyLimit of 10 equals the starting value of _localRotaryCount, but nothing ties the
    // two together; change both to keep the table and the remaining count in step.
    static constexpr const char* JSON_ROTARY_TABLE_CONFIG =
        R"({"dailyLimit":10,"luckyDrawList":[{"rewardType":1},{"rewardType":2},{"rewardType":3},{"rewardType":1},{"rewardType":4},{"rewardType":5}]})";
    static constexpr const char* JSON_SIGNIN_CONFIG =
        R"({"allDays":10,"rewardConfList":[{"rewardType":1,"targetTag":1},{"rewardType":0,"targetTag":0},{"rewardType":1,"targetTag":0},{"rewardType":1,"targetTag":0},{"rewardType":0,"targetTag":0},{"rewardType":1,"targetTag":0},{"rewardType":1,"targetTag":0},{"rewardType":1,"targetTag":0},{"rewardType":1,"targetTag":0},{"rewardType":0,"targetTag":0},{"rewardType":1,"targetTag":0}]})";
    // The fallback of GetTaskList, returned word for word: changing the simTask values does not
    // alter this text.
    static constexpr const char* JSON_POP_TASK_CONFIG =
        R"({"taskId":1,"amount":"0.3","status":2,"extNum":1024,"tagNum":3,"rewardType":1,"nextExtNum":2048})";
    // Sent by Report2048. The action does not begin with "ad_", so VantaSDK::OnSDKCallback passes
    // it to the business side.
    static constexpr const char* JSON_SYNTHETIC_COUNT = R"({"action":"synthetic_count","jsonData":""})";

    // Simulated host values; the debug options change them.
    static inline int simSourceId = 2;
    // Written into the "redpacket_got" message as a bare number in its shortest form.
    static inline float simMoneyNum = 1.5f;
    static inline bool simHasHuanchong = false;
    static inline int simTaskId = 1;
    static inline int simTaskStatus = 0;
    static inline int simTaskExtNum = 16;
    static inline int simTaskTagNum = 2;
    static inline int simTaskRewardType = 2;
    static inline int simTaskNextExtNum = 32;
    // Written into the "task_reward" message as quoted text, rounded to two decimals: 1.5 becomes
    // "1.50".
    static inline float simTaskAmount = 1.5f;
    // Replaces the whole task JSON in GetTaskList when usable. Leave it unset or empty to get the
    // canned task; a text containing '$' is passed over as well.
    static inline std::optional<std::string> simTaskConfig;

    // Each switch is an overloaded pair: without an argument it reads, with one it writes. This
    // one is what GetOpenTask answers.
    static bool TaskSwitch() { return _taskSwitch; }
    static void TaskSwitch(bool on) { _taskSwitch = on; }
    // Read back by the game through GetWithdrawGuide.
    static bool GuideSwitch() { return _guideSwitch; }
    static void GuideSwitch(bool on) { _guideSwitch = on; }
    // Read back by the game through GetFloating; HasFloating stays true whatever the switch says.
    static bool FloatAdSwitch() { return _floatAdSwitch; }
    static void FloatAdSwitch(bool on) { _floatAdSwitch = on; }

    VantaBusiSDKStub() = default;

    // Delivers a simulated host message to "ZorvSdkCallback" now; dropped when it is absent.
    static void SimSendCallback(const std::string& json);

    // Only sets the flag, so calling it again changes nothing.
    void Install() override { _install = true; }
    bool Installed() const { return _install; }
    std::string GetUserMoney() override { return "100.35"; }
    bool IsBusinessOpen() override { return true; }
    int SyntheticCheck() override { return 1; }
    void GetRedPacketConfig(int sourceId) override;
    void GetRedPacketReward(const std::string& id, bool playVideo) override;
    int64_t GetFloatRewardCD() override;
    int64_t GetCDRewardCD() override;
    // Answers 0 like the other two cool-downs, but without their log line.
    int64_t GetCrabRewardCD() override { return 0; }
    bool HasWithdraw() override { return true; }
    std::string GetLuckyWithdrawList() override { return JSON_LUCKWITHDRAW_CONFIG; }
    void GetNewWithdrawConfig() override {}
    void GetWithdraw(int) override {}
    void GetWithdrawRecord(int) override {}
    bool IsWXBind() override { return true; }
    void WXBind() override {}
    void WXUnbind() override {}
    void ReportWatermelon() override {}
    int GetWatermelon() override { return 0; }
    int GetNextDrawWatermelon() override { return 3; }
    std::string GetLuckyData() override;
    bool GetCanLucky() override { return true; }
    int GetNextDrawGap() override { return 1; }
    void GetLuckyDrawConfig() override {}
    void LuckDraw(int64_t id) override;
    std::string GetGuideText() override { return JSON_GUIDTEXT_WITHDRAW; }
    std::string GetFruitTipText() override { return JSON_GUIDTEXT_FRUIT; }
    // Every key gets an empty string here and 0 from GetStaticInt, so a caller cannot tell one key
    // from another and needs its own defaults.
    std::string GetStaticString(const std::string&) override { return {}; }
    int GetStaticInt(const std::string&) override { return 0; }
    int GetFirstWithdraw() override { return 3; }
    int GetDTSUCCCount() override { return 5; }
    int GetWithdrawSecondLimit() override { return 80; }
    bool IsInterstitialAdEnabled() override { return true; }
    int GetPropsTime() override { return 8; }
    bool GetWithdrawHintEnabled() override { return true; }
    bool GetRedpacketRateEnabled() override { return true; }
    int GetClickRewardCount() override { return 10; }
    std::string GetRotaryTableConfig() override { return JSON_ROTARY_TABLE_CONFIG; }
    // Spends one draw and sends no callback. The counter may drop below zero here;
    // CanRotaryLuckyCount raises it to 0 on the next read.
    void StartRotaryTableLucky() override { --_localRotaryCount; }
    int CanRotaryLuckyCount() override;
    std::string GetSignInConfig() override { return JSON_SIGNIN_CONFIG; }
    void StartSignIn() override {}
    bool CanTodaySign() override { return true; }
    int GetCashDayCount() override { return 10; }
    void OpenPrivacy() override;
    void OpenUserService() override;
    int GetDailyRedPacketCount() override { return 5; }
    bool IsShowTask() override { return true; }
    bool IsShowSign() override { return true; }
    bool IsShowDraw() override { return true; }
    bool IsShowClick() override { return true; }
    bool IsFloatRedPack() override { return true; }
    // Scores rise by one with the position: position 0 gives 1, position 4 gives 5.
    int GetBallScore(int pos) override { return pos + 1; }
    void Report2048() override;
    int Get2048Count() override;
    int GetScore() override;
    int GetNextDrawScore() override;
    void OnScore(int score) override;
    void OpenWithdraw() override;
    bool GetOpenTask() override { return _taskSwitch; }
    std::string GetTaskList() override;
    int GetTaskReceive() override { return 1; }
    void ReportTask(int extNum) override;
    void GetTaskReward(int taskId) override;
    int GetFloatingTime() override { return 20; }
    bool GetFloating() override { return _floatAdSwitch; }
    bool HasFloating() override { return true; }
    std::string GetFirstWithdrawPrice() override { return "0.3"; }
    bool GetWithdrawGuide() override { return _guideSwitch; }

private:
    // The switches are static, so a change reaches every instance at once, including those made
    // earlier.
    static inline bool _taskSwitch = true;
    static inline bool _guideSwitch = true;
    static inline bool _floatAdSwitch = true;

    bool _install = false;
    // Draws left in this instance. It is not saved or refilled here, so a new instance starts at
    // 10 again.
    int _localRotaryCount = 10;
};

}  // namespace Game
