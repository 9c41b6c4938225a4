/*
 * Sets the full list of calls a platform class has to implement, and holds no code or state of its
 * own. Everything but the destructor is pure virtual, so a class that leaves one call out cannot
 * be created. Calls with a return type hand their answer straight back, while the void ones return
 * neither a result nor a failure. Several void calls have Get names, so the return type, not the
 * name, tells whether an answer comes back with the call.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Game {

// What a platform offers the business facade: the host SDK on the device, canned answers
// elsewhere. Long results are the three reward cool-downs (seconds); list results are strings.
class IBusiSdkWrapper {
public:
    // Virtual, so that an owner can delete a platform's object through this interface.
    virtual ~IBusiSdkWrapper() = default;

    virtual void Install() = 0;
    // This is text, while UserBusiness reports the balance as a float, so code that joins the two
    // has to convert it.
    virtual std::string GetUserMoney() = 0;
    virtual bool IsBusinessOpen() = 0;
    virtual int SyntheticCheck() = 0;
    virtual void GetRedPacketConfig(int sourceId) = 0;
    virtual void GetRedPacketReward(const std::string& id, bool playVideo) = 0;
    virtual int64_t GetFloatRewardCD() = 0;
    virtual int64_t GetCDRewardCD() = 0;
    virtual int64_t GetCrabRewardCD() = 0;
    virtual bool HasWithdraw() = 0;
    virtual std::string GetLuckyWithdrawList() = 0;
    virtual void GetNewWithdrawConfig() = 0;
    virtual void GetWithdraw(int id) = 0;
    virtual void GetWithdrawRecord(int maxId) = 0;
    virtual bool IsWXBind() = 0;
    virtual void WXBind() = 0;
    virtual void WXUnbind() = 0;
    virtual void ReportWatermelon() = 0;
    virtual int GetWatermelon() = 0;
    virtual int GetNextDrawWatermelon() = 0;
    virtual std::string GetLuckyData() = 0;
    virtual bool GetCanLucky() = 0;
    virtual int GetNextDrawGap() = 0;
    virtual void GetLuckyDrawConfig() = 0;
    // The id is 64-bit here, while GetWithdraw and GetTaskReward take an int; narrowing it on the
    // way could change a large id.
    virtual void LuckDraw(int64_t id) = 0;
    virtual std::string GetGuideText() = 0;
    virtual std::string GetFruitTipText() = 0;
    // The signature has no separate way to report an unknown key, here or in GetStaticInt, so what
    // comes back then is up to the implementation.
    virtual std::string GetStaticString(const std::string& key) = 0;
    virtual int GetStaticInt(const std::string& key) = 0;
    virtual int GetFirstWithdraw() = 0;
    virtual int GetDTSUCCCount() = 0;
    virtual int GetWithdrawSecondLimit() = 0;
    virtual bool IsInterstitialAdEnabled() = 0;
    virtual int GetPropsTime() = 0;
    virtual bool GetWithdrawHintEnabled() = 0;
    virtual bool GetRedpacketRateEnabled() = 0;
    virtual int GetClickRewardCount() = 0;
    virtual std::string GetRotaryTableConfig() = 0;
    virtual void StartRotaryTableLucky() = 0;
    virtual int CanRotaryLuckyCount() = 0;
    virtual std::string GetSignInConfig() = 0;
    virtual void StartSignIn() = 0;
    virtual bool CanTodaySign() = 0;
    virtual int GetCashDayCount() = 0;
    virtual void OpenPrivacy() = 0;
    virtual void OpenUserService() = 0;
    virtual int GetDailyRedPacketCount() = 0;
    virtual bool IsShowTask() = 0;
    virtual bool IsShowSign() = 0;
    virtual bool IsShowDraw() = 0;
    virtual bool IsShowClick() = 0;
    virtual bool IsFloatRedPack() = 0;
    virtual int GetBallScore(int pos) = 0;
    virtual void Report2048() = 0;
    virtual int Get2048Count() = 0;
    virtual int GetScore() = 0;
    virtual int GetNextDrawScore() = 0;
    virtual void OnScore(int score) = 0;
    virtual void OpenWithdraw() = 0;
    virtual bool GetOpenTask() = 0;
    virtual std::string GetTaskList() = 0;
    virtual int GetTaskReceive() = 0;
    virtual void ReportTask(int extNum) = 0;
    virtual void GetTaskReward(int taskId) = 0;
    virtual int GetFloatingTime() = 0;
    virtual bool GetFloating() = 0;
    virtual bool HasFloating() = 0;
    virtual std::string GetFirstWithdrawPrice() = 0;
    virtual bool GetWithdrawGuide() = 0;
};

}  // namespace Game
