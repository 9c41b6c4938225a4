/*
 * Gives the game typed calls for money, red packets, withdrawal, sign-in, tasks, advertisements
 * and trace events, and keeps what must outlive a call. The kept state is the callback slots, the
 * reward source ids, the drawn final reward numbers and the last guide text. A Vendor has to go
 * through Init before its source ids and SDK callbacks work; Instance alone does not do that.
 * Queries return their value at once, while methods that take a callback store it in a slot where
 * a newer one replaces it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "sdk/VendorTypes.h"
#include "sdk/records/GUIInfoData.h"
#include "sdk/records/LuckydrawData.h"
#include "sdk/records/PopTaskData.h"
#include "sdk/records/RedPacketData.h"
#include "sdk/records/RotaryTableConfigVO.h"
#include "sdk/records/SigninData.h"
#include "sdk/records/WithdrawData.h"

namespace Game {

// The game's one door to the business and advertisement SDKs: typed queries (asked of the host
// afresh on every read), one callback slot per kind of asynchronous request, the dispatcher of
// the host's business messages, the red-packet source ids and the trace events.
class Vendor {
public:
    // The eight K_REWARD_ID names are the keys under which InitLocalData reads the source ids from
    // the host. They must match the host's spelling exactly.
    static constexpr const char* K_REWARD_ID_COMBINE = "REWARD_ID_COMBINE";
    static constexpr const char* K_REWARD_ID_LUCKY = "REWARD_ID_LUCKY";
    static constexpr const char* K_REWARD_ID_TARGET = "REWARD_ID_TARGET";
    static constexpr const char* K_REWARD_ID_FLOAT = "REWARD_ID_FLOAT";
    static constexpr const char* K_REWARD_ID_CD = "REWARD_ID_CD";
    static constexpr const char* K_REWARD_ID_CRAB = "REWARD_ID_CRAB";
    static constexpr const char* K_REWARD_ID_NEW = "REWARD_ID_NEW";
    static constexpr const char* K_REWARD_ID_CLICK = "REWARD_ID_CLICK";
    static constexpr float WITHDRAWAL_LIMIT = 300.0f;
    // The first level that counts as having reached the limit, not the last one below it.
    static constexpr int USER_LEVEL_LIMIT = 28;
    // The three defaults stand in when the host answers 0 for the matching wait.
    static constexpr int K_DEFAULT_FLOAT_REWARD_CD = 20;
    static constexpr int K_DEFAULT_CD_REWARD_CD = 300;
    static constexpr int K_DEFAULT_CRAB_REWARD_CD = 20;

    using VoidCallback = std::function<void()>;
    using BoolCallback = std::function<void(bool)>;

    // Public because std::make_unique in Instance needs it, so a Vendor can also be made directly.
    // Such an object becomes the current one through Init, not by being constructed.
    Vendor();
    ~Vendor();
    // Init hands the object's address to static callbacks, and a copy would not be the object they
    // call. Deleting the copy operations also rules out implicit moves, so the address stays the
    // same for life.
    Vendor(const Vendor&) = delete;
    Vendor& operator=(const Vendor&) = delete;

    // The instance; made on first access when there is none.
    static Vendor& Instance();

    // Makes this object current and takes over the SDK callbacks from a Vendor initialised
    // earlier. Running it again draws new final reward numbers and reads the source ids anew.
    void Init();
    // Every business message (action not beginning "ad_").
    void OnGetSDKData(const std::string& json);

    // ---- start-up and state
    bool IsBusinessOpen() const;
    bool NetworkEnabled() const;
    bool IsUserReachLevelLimit() const;
    int64_t ServerTimeStamp() const;
    Engine::DateTime ServerTimeDate() const;
    void OpenTermsURL();
    void OpenPrivacyURL();

    // ---- money and red packets
    void GetUserMoney(std::function<void(float)> callback);
    // Does nothing for a type that is not enabled or has no positive source id, so a call does not
    // promise an answer.
    void GetRedPacketConfig(RedPacketType type);
    int GetSourceId(RedPacketType type) const;
    // The reverse of GetSourceId as long as the ids differ. For a shared id a fixed order picks
    // the type, so going from type to id and back may end at another type.
    RedPacketType GetSourceType(int realSourceId) const;
    void SetGetRedpacketConfigHandle(std::function<void(const RedPacketConfig&)> callback);
    void GetRedPacketReward(const std::string& id, bool playVideo);
    // Static because its slot belongs to the class: it can be set before a Vendor exists, and it
    // remains set when one is destroyed.
    static void SetGetRedPacketRewardHandle(std::function<void(const RedPacketRewardData&)> callback);
    int ReportSynthetic();
    int DailyRedPacketCount() const;
    static int TotalRedpacketCount();
    static int PropsTime();
    int ClickRewardCount() const;
    int FloatRewardCD() const;
    int CDRewardCD() const;
    int CrabRewardCD() const;
    bool GetRedpacketRateEnabled() const;
    // Both final reward numbers are 0 until Init draws them, and they then stay the same until
    // Init runs again.
    float FinalRewardCashNumber() const { return _bonusCashNumber; }
    int FinalRewardPerBonusNumber() const { return _bonusPerNumber; }

    // ---- withdrawal and WeChat
    void GetWithdrawConfig(std::function<void(const WithdrawConfig&)> callback);
    // While an answer is still awaited, a second call replaces the waiting callback, even if the
    // id differs, because the slot does not record which id it was stored for.
    void GetWithdraw(int id, std::function<void(const WithdrawResult&)> callback);
    void GetWithdrawRecord(std::function<void(const std::vector<WithdrawRecodeItem>&)> callback);
    std::optional<std::vector<LuckyWithdrawConfig>> GetLuckyWithdrawList() const;
    bool HasWithdraw() const;
    static int FirstWithdraw();
    static int WithdrawSecondLimit();
    bool GetWithdrawHintEnabled() const;
    void OpenWithdraw();
    bool IsWXBind() const;
    void WXBind(std::function<void(bool, const std::string&)> callback);
    void WXUnbind();
    std::optional<WXUserInfo> GetWxUserInfo() const;
    void SetWithdrawRedotHandle(BoolCallback callback);

    // ---- final reward, lucky draw and lucky wheel
    bool HasNewFinalReward() const;
    void ReportWatermelon();
    static int TotalMelonCount();
    static int NextDrawWatermelon();
    static int NextDrawGap();
    void GetLuckyDrawConfig(std::function<void(const std::vector<LuckydrawData>&)> callback);
    void LuckyDraw(int64_t timeStamp, std::function<void(const LuckydrawResult&)> callback);
    // The ticket stamps; none when the host has no list.
    std::optional<std::vector<int64_t>> GetLuckyDrawData() const;
    std::optional<RotaryTableConfigVO> GetRotaryTableConfig() const;
    void StartRotaryTableLucky(std::function<void(const RotaryRewardData&)> callback);
    int CanRotaryLuckyCount() const;

    // ---- sign-in
    std::string GetSignInConfig() const;
    // The parsed form of the text GetSignInConfig returns. Each call asks the host and parses
    // again.
    std::optional<SigninData> GetSignInVO() const;
    void StartSignIn(std::function<void(const SignInRewardData&)> callback);
    bool CanTodaySign() const;
    int GetCashDayCount() const;
    // Whether the host shows the sign-in and the lucky wheel.
    bool IsShowSign() const;
    bool IsShowDraw() const;

    // ---- tasks
    bool TaskEnabled() const;
    std::optional<PopTaskData> GetTaskConfig() const;
    bool HasNewTask() const;
    void ReportTask(int extNum);
    void GetTaskReward(int taskId, std::function<void(const TaskRewardData&)> callback);
    void GetAchievementReward(int taskId, std::function<void(const TaskRewardData&)> callback);
    // Has an empty body, so calling it has no effect.
    void ReportDailyTask(TaskTag) {}
    void ReportAchievement(TaskTag) {}
    void SetTaskRedotHandle(BoolCallback callback);

    // ---- game play reports and remote values
    std::vector<int> GetRemoteBallScores() const;
    void Report2048(VoidCallback callback);
    int Get2048Count() const;
    int GetScore() const;
    int GetNextDrawScore() const;
    void OnSubmitScore(int score, VoidCallback callback);
    // The host's guide texts: asked for every second of play and seldom changed, so the last
    // text read is remembered with its answer and the same text is not read twice.
    std::optional<GUIInfoData> GetGuideTextData() const;
    std::optional<GUIInfoData> GetFruitTextData() const;
    bool GuideWithdrawEnabled() const;
    int GuideWithdrawFirstNum() const;
    std::string GuideWithdrawReward() const;
    bool FloatingEnabled() const;
    int FloatingCDTime() const;
    bool HasFloating() const;
    void SetToastCallback(std::function<void(const std::string&)> callback);

    // ---- advertisements
    void ShowRewardVideo(const std::string& source, BoolCallback callback);
    void ShowFullVideo(const std::string& source, BoolCallback callback);
    // The callback is stored only while the host has interstitials enabled; otherwise the call
    // ends without a later callback.
    void ShowInterstitial(const std::string& source, VoidCallback callback);
    void ShowBanner(const std::string& source);
    void HideBanner();

    // ---- trace events
    void OnRedpacketCombineTraceEvent(int value);
    void OnRedpacketTargetTraceEvent();
    void OnRedpacketLuckyTraceEvent();
    void OnPropsPopTraceEvent(int value);
    void OnClickIconTraceEvent(int value);
    void OnWithdrawPageEvent(int value);
    void OnRedpacketGetNoadsEvent();
    void OnRedpacketGetAdsEvent();
    void OnTargetFinishEvent(int value);
    void OnRedFloatShowEvent();

    // Which slots hold a callback (tests, the debug console).
    bool HasWithdrawConfigSlot() const { return static_cast<bool>(onGetWithdrawConfig); }
    bool HasWithdrawResultSlot() const { return static_cast<bool>(onWithdrawResult); }
    bool HasWithdrawRecordsSlot() const { return static_cast<bool>(onGetWithdrawRecords); }
    bool HasWXBindSlot() const { return static_cast<bool>(onWXBindHandle); }
    bool HasLuckyDrawDataSlot() const { return static_cast<bool>(onGetLuckyDrawDataHandle); }
    bool HasLuckyDrawResultSlot() const { return static_cast<bool>(onGetLuckyDrawResultHandle); }
    bool HasRotaryResultSlot() const { return static_cast<bool>(onGetRotaryResultHandle); }
    bool HasSignInRewardSlot() const { return static_cast<bool>(onGetSignInRewardHandle); }
    bool HasTaskRewardSlot() const { return static_cast<bool>(onTaskRewardHandle); }

private:
    void InitLocalData();
    // With skipInBlankPacket set, the event is dropped when the isBlankPacket hook answers true.
    void Trace(TraceEvent event, int value, bool skipInBlankPacket);
    void OnRewardVideoResult(bool success);
    void OnFullVideoResult(bool success);
    void OnInterstitialClosed();
    void Dispatch(const std::string& action, const std::optional<std::string>& payload);

    // Does not own what it points to: either the object in _owned or a Vendor made elsewhere that
    // ran Init. The destructor of the current instance resets it.
    static inline Vendor* _instance = nullptr;
    // Holds the Vendor that Instance creates on demand. It can live beside a current one made
    // elsewhere and takes over again when that one is destroyed.
    static inline std::unique_ptr<Vendor> _owned;
    static inline std::function<void(const RedPacketRewardData&)> onGetRedPacketReward;

    float _bonusCashNumber = 0;
    int _bonusPerNumber = 0;
    // Zero stands for "not loaded yet" and is never sent in a config request, which needs a
    // positive id.
    int _sourceIdCombine = 0, _sourceIdLucky = 0, _sourceIdTarget = 0, _sourceIdFloat = 0;
    int _sourceIdCD = 0, _sourceIdCrab = 0, _sourceIdNew = 0, _sourceIdClick = 0;
    std::set<RedPacketType> _enabledRedPackets;
    // Mutable so that the const GetGuideTextData can refresh its memory. The three fields belong
    // together: _guideData is the parsed form of _guideText, and neither counts before the flag is
    // set.
    mutable bool _guideTextRead = false;
    mutable std::optional<std::string> _guideText;
    mutable std::optional<GUIInfoData> _guideData;

    // From here on come the per-object callback slots. An empty one means nobody is listening, so
    // it has to be tested before the call: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(float)> onUserMoneyChanged;
    std::function<void(const RedPacketConfig&)> onGetRedPacketConfig;
    std::function<void(const WithdrawConfig&)> onGetWithdrawConfig;
    std::function<void(const WithdrawResult&)> onWithdrawResult;
    std::function<void(const std::vector<WithdrawRecodeItem>&)> onGetWithdrawRecords;
    std::function<void(bool, const std::string&)> onWXBindHandle;
    std::function<void(const std::vector<LuckydrawData>&)> onGetLuckyDrawDataHandle;
    std::function<void(const LuckydrawResult&)> onGetLuckyDrawResultHandle;
    std::function<void(const std::string&)> onToastHandle;
    BoolCallback onTaskReddotHandle;
    BoolCallback onWithdrawReddotHandle;
    BoolCallback onRewardVideoCallBack;
    VoidCallback onInterstitialCallBack;
    BoolCallback onFullVideoCallBack;
    std::function<void(const RotaryRewardData&)> onGetRotaryResultHandle;
    std::function<void(const SignInRewardData&)> onGetSignInRewardHandle;
    VoidCallback onScoreSubmited;
    VoidCallback onReport2048Completed;
    std::function<void(const TaskRewardData&)> onTaskRewardHandle;
};

}  // namespace Game
