/*
 * Lets a test choose how long the bird waits between flights while the rest of the SDK goes on as
 * usual. A test sets cooldown and passes the object's address to
 * VantaBusiSDK::SetWrapperForTesting, after which Vendor's FloatingCDTime gets its value from
 * GetFloatingTime. The other calls go to the one shared stub, so switches set on the stub still
 * count. The test owns the object and has to see that the wrapper is cleared once the object is
 * gone.
 */
#pragma once

// The desktop host with its floating reward's cooldown set by the test; everything else is the
// stub's answer.

#include "sdk/IBusiSdkWrapper.h"
#include "sdk/VantaBusiSDKStub.h"

// Forwards by hand instead of deriving from the stub, so each method of the interface needs its
// line here. The override keywords turn a changed signature into a compile error, where otherwise
// a call could quietly miss the stub.
class FloatingCooldownHost final : public Game::IBusiSdkWrapper {
public:
    // Whole seconds, read afresh at each call, so a test may change it after the host is in place.
    // The default of 0 makes the bird fly on its next tick.
    int cooldown = 0;

    // Returning a void expression is legal C++, which lets methods with and without a result share
    // one form.
    void Install() override { return _stub.Install(); }
    std::string GetUserMoney() override { return _stub.GetUserMoney(); }
    bool IsBusinessOpen() override { return _stub.IsBusinessOpen(); }
    int SyntheticCheck() override { return _stub.SyntheticCheck(); }
    void GetRedPacketConfig(int sourceId) override { return _stub.GetRedPacketConfig(sourceId); }
    void GetRedPacketReward(const std::string& id, bool playVideo) override { return _stub.GetRedPacketReward(id, playVideo); }
    // A separate question from GetFloatingTime below: setting cooldown does not alter this answer.
    int64_t GetFloatRewardCD() override { return _stub.GetFloatRewardCD(); }
    int64_t GetCDRewardCD() override { return _stub.GetCDRewardCD(); }
    int64_t GetCrabRewardCD() override { return _stub.GetCrabRewardCD(); }
    bool HasWithdraw() override { return _stub.HasWithdraw(); }
    std::string GetLuckyWithdrawList() override { return _stub.GetLuckyWithdrawList(); }
    void GetNewWithdrawConfig() override { return _stub.GetNewWithdrawConfig(); }
    void GetWithdraw(int id) override { return _stub.GetWithdraw(id); }
    void GetWithdrawRecord(int maxId) override { return _stub.GetWithdrawRecord(maxId); }
    bool IsWXBind() override { return _stub.IsWXBind(); }
    void WXBind() override { return _stub.WXBind(); }
    void WXUnbind() override { return _stub.WXUnbind(); }
    void ReportWatermelon() override { return _stub.ReportWatermelon(); }
    int GetWatermelon() override { return _stub.GetWatermelon(); }
    int GetNextDrawWatermelon() override { return _stub.GetNextDrawWatermelon(); }
    std::string GetLuckyData() override { return _stub.GetLuckyData(); }
    bool GetCanLucky() override { return _stub.GetCanLucky(); }
    int GetNextDrawGap() override { return _stub.GetNextDrawGap(); }
    void GetLuckyDrawConfig() override { return _stub.GetLuckyDrawConfig(); }
    void LuckDraw(int64_t id) override { return _stub.LuckDraw(id); }
    std::string GetGuideText() override { return _stub.GetGuideText(); }
    std::string GetFruitTipText() override { return _stub.GetFruitTipText(); }
    std::string GetStaticString(const std::string& key) override { return _stub.GetStaticString(key); }
    int GetStaticInt(const std::string& key) override { return _stub.GetStaticInt(key); }
    int GetFirstWithdraw() override { return _stub.GetFirstWithdraw(); }
    int GetDTSUCCCount() override { return _stub.GetDTSUCCCount(); }
    int GetWithdrawSecondLimit() override { return _stub.GetWithdrawSecondLimit(); }
    bool IsInterstitialAdEnabled() override { return _stub.IsInterstitialAdEnabled(); }
    int GetPropsTime() override { return _stub.GetPropsTime(); }
    bool GetWithdrawHintEnabled() override { return _stub.GetWithdrawHintEnabled(); }
    bool GetRedpacketRateEnabled() override { return _stub.GetRedpacketRateEnabled(); }
    int GetClickRewardCount() override { return _stub.GetClickRewardCount(); }
    std::string GetRotaryTableConfig() override { return _stub.GetRotaryTableConfig(); }
    void StartRotaryTableLucky() override { return _stub.StartRotaryTableLucky(); }
    int CanRotaryLuckyCount() override { return _stub.CanRotaryLuckyCount(); }
    std::string GetSignInConfig() override { return _stub.GetSignInConfig(); }
    void StartSignIn() override { return _stub.StartSignIn(); }
    bool CanTodaySign() override { return _stub.CanTodaySign(); }
    int GetCashDayCount() override { return _stub.GetCashDayCount(); }
    void OpenPrivacy() override { return _stub.OpenPrivacy(); }
    void OpenUserService() override { return _stub.OpenUserService(); }
    int GetDailyRedPacketCount() override { return _stub.GetDailyRedPacketCount(); }
    bool IsShowTask() override { return _stub.IsShowTask(); }
    bool IsShowSign() override { return _stub.IsShowSign(); }
    bool IsShowDraw() override { return _stub.IsShowDraw(); }
    bool IsShowClick() override { return _stub.IsShowClick(); }
    bool IsFloatRedPack() override { return _stub.IsFloatRedPack(); }
    int GetBallScore(int pos) override { return _stub.GetBallScore(pos); }
    void Report2048() override { return _stub.Report2048(); }
    int Get2048Count() override { return _stub.Get2048Count(); }
    int GetScore() override { return _stub.GetScore(); }
    int GetNextDrawScore() override { return _stub.GetNextDrawScore(); }
    void OnScore(int score) override { return _stub.OnScore(score); }
    void OpenWithdraw() override { return _stub.OpenWithdraw(); }
    bool GetOpenTask() override { return _stub.GetOpenTask(); }
    std::string GetTaskList() override { return _stub.GetTaskList(); }
    int GetTaskReceive() override { return _stub.GetTaskReceive(); }
    void ReportTask(int extNum) override { return _stub.ReportTask(extNum); }
    void GetTaskReward(int taskId) override { return _stub.GetTaskReward(taskId); }
    // The one answer that does not come from the stub, which is not even asked.
    int GetFloatingTime() override { return cooldown; }
    bool GetFloating() override { return _stub.GetFloating(); }
    // Still the stub's word, and it comes first: where the Vendor has no floating reward the
    // bird's routine does not start, whatever the cooldown says.
    bool HasFloating() override { return _stub.HasFloating(); }
    std::string GetFirstWithdrawPrice() override { return _stub.GetFirstWithdrawPrice(); }
    bool GetWithdrawGuide() override { return _stub.GetWithdrawGuide(); }

private:
    // Refers to the shared instance without owning it, so whatever a call changes in the stub
    // outlives this host and is seen by later tests. Being a reference, it is bound once at
    // construction and leaves the class without assignment.
    Game::VantaBusiSDKStub& _stub = Game::VantaBusiSDKStub::Instance();
};
