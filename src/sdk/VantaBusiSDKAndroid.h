#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/JavaBridge.h"
#include "sdk/IBusiSdkWrapper.h"
#include "sdk/JSingleton.h"

namespace Game {

// The business wrapper on the device: every operation is a static call on the host class,
// by method name. Until Install finds the class, nothing reaches the bridge and every
// operation answers its default.
class VantaBusiSDKAndroid final : public IBusiSdkWrapper, public JSingleton<VantaBusiSDKAndroid> {
public:
    static constexpr const char* JAVA_CLASSS_NAME = "com.kestrel.android.zorvbusi.ZorvBusiSdk";

    // Tests make their own instances against a fake bridge; the game uses Instance().
    VantaBusiSDKAndroid() = default;

    bool Installed() const { return _installed; }

    void Install() override;
    std::string GetUserMoney() override;
    bool IsBusinessOpen() override;
    int SyntheticCheck() override;
    void GetRedPacketConfig(int sourceId) override;
    void GetRedPacketReward(const std::string& id, bool playVideo) override;
    int64_t GetFloatRewardCD() override;
    int64_t GetCDRewardCD() override;
    int64_t GetCrabRewardCD() override;
    bool HasWithdraw() override;
    std::string GetLuckyWithdrawList() override;
    void GetNewWithdrawConfig() override;
    void GetWithdraw(int id) override;
    void GetWithdrawRecord(int maxId) override;
    bool IsWXBind() override;
    void WXBind() override;
    void WXUnbind() override;
    void ReportWatermelon() override;
    int GetWatermelon() override;
    int GetNextDrawWatermelon() override;
    std::string GetLuckyData() override;
    bool GetCanLucky() override;
    int GetNextDrawGap() override;
    void GetLuckyDrawConfig() override;
    void LuckDraw(int64_t id) override;
    std::string GetGuideText() override;
    std::string GetFruitTipText() override;
    std::string GetStaticString(const std::string& key) override;
    int GetStaticInt(const std::string& key) override;
    int GetFirstWithdraw() override;
    int GetDTSUCCCount() override;
    int GetWithdrawSecondLimit() override;
    bool IsInterstitialAdEnabled() override;
    int GetPropsTime() override;
    bool GetWithdrawHintEnabled() override;
    bool GetRedpacketRateEnabled() override;
    int GetClickRewardCount() override;
    std::string GetRotaryTableConfig() override;
    void StartRotaryTableLucky() override;
    int CanRotaryLuckyCount() override;
    std::string GetSignInConfig() override;
    void StartSignIn() override;
    bool CanTodaySign() override;
    int GetCashDayCount() override;
    void OpenPrivacy() override;
    void OpenUserService() override;
    int GetDailyRedPacketCount() override;
    bool IsShowTask() override;
    bool IsShowSign() override;
    bool IsShowDraw() override;
    bool IsShowClick() override;
    bool IsFloatRedPack() override;
    int GetBallScore(int pos) override;
    void Report2048() override;
    int Get2048Count() override;
    int GetScore() override;
    int GetNextDrawScore() override;
    void OnScore(int score) override;
    void OpenWithdraw() override;
    bool GetOpenTask() override;
    std::string GetTaskList() override;
    int GetTaskReceive() override;
    void ReportTask(int extNum) override;
    void GetTaskReward(int taskId) override;
    int GetFloatingTime() override;
    bool GetFloating() override;
    bool HasFloating() override;
    std::string GetFirstWithdrawPrice() override;
    bool GetWithdrawGuide() override;

private:
    using Args = std::initializer_list<Engine::JavaValue>;

    // The older operations: a debug line naming the operation, then the call.
    bool Bool(std::string_view op, std::string_view method, Args args = {});
    int Int(std::string_view op, std::string_view method, Args args = {}, int notInstalled = 0);
    int64_t Long(std::string_view op, std::string_view method);
    std::string String(std::string_view op, std::string_view method, Args args = {}, bool quiet = false);
    void Void(std::string_view op, std::string_view method, Args args = {});

    // The newer operations: an engine log line with the method name, then the call.
    template <class T>
    T CallStaticFunc(std::string_view methodName, Args args = {});
    void CallStaticFunc(std::string_view methodName, Args args = {});

    // The handle of the host class, found at Install.
    std::shared_ptr<Engine::JavaClass> ZorvBusiSDK;
    bool _installed = false;
};

}  // namespace Game
