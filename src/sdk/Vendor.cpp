/*
 * Carries the game's requests to VantaBusiSDK, VantaAdSDK and VantaSDK and brings results back to
 * the callers' callbacks. Init must run before red packet configs are asked for: it points the SDK
 * classes' static callbacks at this object and reads the reward source ids. Most queries go
 * straight to the SDK and add at most a default, a check or a parse. Requests with a later answer
 * first store the caller's callback in a member slot, one per kind, so a newer request replaces
 * the callback of an older one. Advertisement results come back through the private handlers, and
 * trace events all pass through Trace.
 */
#include "sdk/Vendor.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "sdk/Log.h"
#include "sdk/SdkHooks.h"
#include "sdk/VantaAdSDK.h"
#include "sdk/VantaBusiSDK.h"
#include "sdk/VantaSDK.h"

namespace Game {

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
// GetRedPacketConfig uses the name for its log line.
const char* RedPacketTypeName(RedPacketType type) {
    switch (type) {
        case RedPacketType::Unknown: return "Unknown";
        case RedPacketType::Combine: return "Combine";
        case RedPacketType::Lucky: return "Lucky";
        case RedPacketType::Target: return "Target";
        case RedPacketType::Float: return "Float";
        case RedPacketType::CD: return "CD";
        case RedPacketType::Crab: return "Crab";
        case RedPacketType::New: return "New";
        case RedPacketType::Click: return "Click";
        case RedPacketType::HuanChong: return "HuanChong";
    }
    // Reached when the value matches no enumerator above, for instance a number cast to the enum;
    // the caller still gets a printable text and not a null pointer.
    return "Unknown";
}

// These texts are the event names that Trace sends, so changing one changes what is reported.
// Having no default case lets a compiler with switch warnings point out an enumerator that was
// added without a name.
std::string TraceEventName(TraceEvent event) {
    switch (event) {
        case TraceEvent::Redpacket_combine: return "redpacket_combine";
        case TraceEvent::Redpacket_target: return "redpacket_target";
        case TraceEvent::Redpacket_lucky: return "redpacket_lucky";
        case TraceEvent::Props_pop: return "props_pop";
        case TraceEvent::Click_icon: return "click_icon";
        case TraceEvent::Withdraw_page: return "withdraw_page";
        case TraceEvent::Redpacket_get_noads: return "redpacket_get_noads";
        case TraceEvent::Redpacket_get_ads: return "redpacket_get_ads";
        case TraceEvent::Target_finish: return "target_finish";
        case TraceEvent::red_float_show: return "red_float_show";
    }
    return {};
}

// Float is the one type enabled from the start. GetRedPacketConfig turns away a type that is not
// in this set before it even looks at the source id.
Vendor::Vendor() { _enabledRedPackets.insert(RedPacketType::Float); }

Vendor::~Vendor() {
    // The static callbacks and the instance pointer belong to the current instance. Another Vendor
    // that goes away must leave them alone, or it would cut off the one still in use.
    if (_instance != this) return;
    // Nothing may call into a destroyed instance.
    VantaBusiSDK::OnBusinessCallback = nullptr;
    VantaAdSDK::OnInterstitialClosed = nullptr;
    VantaAdSDK::OnFullVideoCallback = nullptr;
    VantaAdSDK::OnRewardVideoCallback = nullptr;
    // If a Vendor made elsewhere was current and Instance had also made one, that one becomes
    // current again. When the owned object itself is going away the pointer turns null, so that it
    // does not dangle.
    _instance = (_owned && _owned.get() != this) ? _owned.get() : nullptr;
}

// Makes the object but does not run Init. Until Init has run the source ids are 0 and the SDK
// callbacks do not lead to this object.
Vendor& Vendor::Instance() {
    if (!_instance) {
        if (!_owned) _owned = std::make_unique<Vendor>();
        _instance = _owned.get();
    }
    return *_instance;
}

void Vendor::Init() {
    // The lambdas capture this, so the object must stay alive and at the same address while they
    // are installed; the destructor takes them out again. Assigning them also replaces those of a
    // Vendor that was initialised earlier.
    VantaBusiSDK::OnBusinessCallback = [this](const std::string& json) { OnGetSDKData(json); };
    VantaAdSDK::OnInterstitialClosed = [this] { OnInterstitialClosed(); };
    VantaAdSDK::OnFullVideoCallback = [this](bool success) { OnFullVideoResult(success); };
    VantaAdSDK::OnRewardVideoCallback = [this](bool success) { OnRewardVideoResult(success); };
    // Makes a Vendor that was created outside Instance the one that Instance returns from now on.
    _instance = this;
    InitLocalData();
}

// Draws the two final reward numbers and reads the source ids once per Init. Later reads return
// the same values, and an id changed on the host is noticed only at the next Init.
void Vendor::InitLocalData() {
    Engine::Random& random = Engine::Random::Global();
    _bonusCashNumber = random.Range(24000.0f, 26000.0f);
    _bonusPerNumber = random.Range(100, 200);
    _sourceIdCombine = VantaBusiSDK::GetStaticInt(K_REWARD_ID_COMBINE);
    _sourceIdLucky = VantaBusiSDK::GetStaticInt(K_REWARD_ID_LUCKY);
    _sourceIdTarget = VantaBusiSDK::GetStaticInt(K_REWARD_ID_TARGET);
    _sourceIdFloat = VantaBusiSDK::GetStaticInt(K_REWARD_ID_FLOAT);
    _sourceIdCD = VantaBusiSDK::GetStaticInt(K_REWARD_ID_CD);
    _sourceIdCrab = VantaBusiSDK::GetStaticInt(K_REWARD_ID_CRAB);
    _sourceIdNew = VantaBusiSDK::GetStaticInt(K_REWARD_ID_NEW);
    _sourceIdClick = VantaBusiSDK::GetStaticInt(K_REWARD_ID_CLICK);
}

// ---- start-up and state

bool Vendor::IsBusinessOpen() const { return VantaBusiSDK::IsBusinessOpen(); }
bool Vendor::IsShowSign() const { return VantaBusiSDK::IsShowSign(); }
bool Vendor::IsShowDraw() const { return VantaBusiSDK::IsShowDraw(); }

bool Vendor::NetworkEnabled() const {
    const auto& hook = SdkHooks::Instance().networkReachable;
    // With no hook set the network counts as reachable, so a missing hook does not block play.
    return hook ? hook() : true;
}

bool Vendor::IsUserReachLevelLimit() const {
    const auto& hook = SdkHooks::Instance().userLevel;
    // A missing hook and a hook without a value both count as level 0, which is below the limit.
    const int level = hook ? hook().value_or(0) : 0;
    // The limit itself counts as reached: with USER_LEVEL_LIMIT at 28 the test is level > 27, so
    // 27 gives false and 28 gives true.
    return level > USER_LEVEL_LIMIT - 1;
}

int64_t Vendor::ServerTimeStamp() const { return VantaSDK::GetServerTimeStamp(); }
// TimeStampToDate expects milliseconds, so ServerTimeStamp has to stay in that unit.
Engine::DateTime Vendor::ServerTimeDate() const { return VantaSDK::TimeStampToDate(ServerTimeStamp()); }
void Vendor::OpenTermsURL() { VantaBusiSDK::OpenUserService(); }
void Vendor::OpenPrivacyURL() { VantaBusiSDK::OpenPrivacy(); }

// ---- money and red packets

void Vendor::GetUserMoney(std::function<void(float)> callback) {
    onUserMoneyChanged = std::move(callback);
    // The callback runs before this method returns, with the amount just read, and stays in its
    // slot afterwards. Passing an empty function clears the slot, and the host is not asked.
    if (onUserMoneyChanged) onUserMoneyChanged(VantaBusiSDK::GetUserMoney());
}

void Vendor::GetRedPacketConfig(RedPacketType type) {
    if (!_enabledRedPackets.contains(type)) return;
    Log::D(std::string("可请求的红包类型: ") + RedPacketTypeName(type));
    const int sourceId = GetSourceId(type);
    // Drops both the -1 of a type without a source and the 0 an id holds before Init, so only
    // positive ids reach the host.
    if (sourceId > 0) VantaBusiSDK::GetRedPacketConfig(sourceId);
}

int Vendor::GetSourceId(RedPacketType type) const {
    switch (type) {
        case RedPacketType::Combine: return _sourceIdCombine;
        case RedPacketType::Lucky: return _sourceIdLucky;
        case RedPacketType::Target: return _sourceIdTarget;
        case RedPacketType::Float: return _sourceIdFloat;
        case RedPacketType::CD: return _sourceIdCD;
        case RedPacketType::Crab: return _sourceIdCrab;
        case RedPacketType::New: return _sourceIdNew;
        case RedPacketType::Click: return _sourceIdClick;
        // Unknown and HuanChong have no source id. The -1 fails the check for positive ids in
        // GetRedPacketConfig.
        default: return -1;
    }
}

RedPacketType Vendor::GetSourceType(int realSourceId) const {
    // The order decides when two types share an id.
    const std::pair<int, RedPacketType> order[] = {
        {_sourceIdCombine, RedPacketType::Combine}, {_sourceIdFloat, RedPacketType::Float},
        {_sourceIdCD, RedPacketType::CD},           {_sourceIdCrab, RedPacketType::Crab},
        {_sourceIdTarget, RedPacketType::Target},   {_sourceIdLucky, RedPacketType::Lucky},
        {_sourceIdNew, RedPacketType::New},         {_sourceIdClick, RedPacketType::Click},
    };
    // The first match wins. If Float and Lucky both had id 7, looking up 7 would give Float,
    // because it stands earlier in the list; an id found nowhere gives Unknown.
    for (const auto& [id, type] : order) {
        if (id == realSourceId) return type;
    }
    return RedPacketType::Unknown;
}

void Vendor::SetGetRedpacketConfigHandle(std::function<void(const RedPacketConfig&)> callback) {
    onGetRedPacketConfig = std::move(callback);
}

void Vendor::GetRedPacketReward(const std::string& id, bool playVideo) { VantaBusiSDK::GetRedPacketReward(id, playVideo); }

void Vendor::SetGetRedPacketRewardHandle(std::function<void(const RedPacketRewardData&)> callback) {
    onGetRedPacketReward = std::move(callback);
}

int Vendor::ReportSynthetic() { return VantaBusiSDK::ReportSynthetic(); }
int Vendor::DailyRedPacketCount() const { return VantaBusiSDK::GetDailyRedPacketCount(); }
int Vendor::TotalRedpacketCount() { return VantaBusiSDK::GetTotalRedpacketCount(); }
int Vendor::PropsTime() { return VantaBusiSDK::GetPropsTime(); }
int Vendor::ClickRewardCount() const { return VantaBusiSDK::GetClickRewardCount(); }

int Vendor::FloatRewardCD() const {
    const int cd = VantaBusiSDK::GetFloatRewardCD();
    // Zero from the host means no value here and gives way to the default. Other numbers pass
    // unchanged, so 0 becomes 20 while 45 stays 45.
    return cd == 0 ? K_DEFAULT_FLOAT_REWARD_CD : cd;
}

int Vendor::CDRewardCD() const {
    const int cd = VantaBusiSDK::GetCDRewardCD();
    return cd == 0 ? K_DEFAULT_CD_REWARD_CD : cd;
}

int Vendor::CrabRewardCD() const {
    const int cd = VantaBusiSDK::GetCrabRewardCD();
    return cd == 0 ? K_DEFAULT_CRAB_REWARD_CD : cd;
}

bool Vendor::GetRedpacketRateEnabled() const { return VantaBusiSDK::GetRedpacketRateEnabled(); }

// ---- withdrawal and WeChat

void Vendor::GetWithdrawConfig(std::function<void(const WithdrawConfig&)> callback) {
    // The slot is filled before the host is asked, so that an answer arriving during the call
    // already finds its callback. The other requests written in this order rely on the same thing.
    onGetWithdrawConfig = std::move(callback);
    VantaBusiSDK::GetWithdrawConfig();
}

void Vendor::GetWithdraw(int id, std::function<void(const WithdrawResult&)> callback) {
    onWithdrawResult = std::move(callback);
    VantaBusiSDK::GetWithdraw(id);
}

void Vendor::GetWithdrawRecord(std::function<void(const std::vector<WithdrawRecodeItem>&)> callback) {
    onGetWithdrawRecords = std::move(callback);
    VantaBusiSDK::GetWithdrawRecord(0);
}

std::optional<std::vector<LuckyWithdrawConfig>> Vendor::GetLuckyWithdrawList() const {
    return VantaBusiSDK::GetLuckyWithdrawList();
}

bool Vendor::HasWithdraw() const { return VantaBusiSDK::HasWithdraw(); }
int Vendor::FirstWithdraw() { return VantaBusiSDK::GetFirstWithdraw(); }
int Vendor::WithdrawSecondLimit() { return VantaBusiSDK::GetWithdrawSecondLimit(); }
bool Vendor::GetWithdrawHintEnabled() const { return VantaBusiSDK::GetWithdrawHintEnabled(); }
void Vendor::OpenWithdraw() { VantaBusiSDK::OpenWithdraw(); }
bool Vendor::IsWXBind() const { return VantaBusiSDK::IsWXBind(); }

void Vendor::WXBind(std::function<void(bool, const std::string&)> callback) {
    onWXBindHandle = std::move(callback);
    VantaBusiSDK::WXBind();
}

void Vendor::WXUnbind() { VantaBusiSDK::WXUnbind(); }

std::optional<WXUserInfo> Vendor::GetWxUserInfo() const {
    // An unbound user ends here, so the stored user data is asked for only while WeChat is bound.
    if (!VantaBusiSDK::IsWXBind()) return std::nullopt;
    return VantaSDK::GetWXUserInfo();
}

void Vendor::SetWithdrawRedotHandle(BoolCallback callback) { onWithdrawReddotHandle = std::move(callback); }

// ---- final reward, lucky draw and lucky wheel

bool Vendor::HasNewFinalReward() const { return VantaBusiSDK::GetCanLucky(); }
void Vendor::ReportWatermelon() { VantaBusiSDK::ReportWatermelon(); }
int Vendor::TotalMelonCount() { return VantaBusiSDK::GetTotalWatermelon(); }
int Vendor::NextDrawWatermelon() { return VantaBusiSDK::GetNextDrawWatermelon(); }
int Vendor::NextDrawGap() { return VantaBusiSDK::GetNextDrawGap(); }

void Vendor::GetLuckyDrawConfig(std::function<void(const std::vector<LuckydrawData>&)> callback) {
    onGetLuckyDrawDataHandle = std::move(callback);
    VantaBusiSDK::GetLuckyDrawConfig();
}

void Vendor::LuckyDraw(int64_t timeStamp, std::function<void(const LuckydrawResult&)> callback) {
    onGetLuckyDrawResultHandle = std::move(callback);
    VantaBusiSDK::LuckyDraw(timeStamp);
}

// Reads a comma-separated list of whole numbers and skips the pieces that are not one. The text
// "12, +7,x,9" gives 12, 7 and 9. Missing or empty text gives no list at all, whereas text with
// nothing usable in it gives an empty list.
std::optional<std::vector<int64_t>> Vendor::GetLuckyDrawData() const {
    const std::optional<std::string> text = VantaBusiSDK::GetLuckyDrawData();
    if (!text || text->empty()) return std::nullopt;
    std::vector<int64_t> stamps;
    std::string_view rest(*text);
    for (;;) {
        // For the last piece find returns npos, and substr then takes all that remains; the same
        // npos ends the loop below, after that piece has been handled.
        const size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        // std::from_chars accepts a minus sign but not a plus, so a leading plus has to go first
        // or "+7" would be skipped.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        int64_t value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The end check rejects a number followed by other characters, such as "12a", which
        // from_chars alone would accept as 12. A value too large for int64_t sets an error and is
        // skipped as well.
        if (!piece.empty() && ec == std::errc() && end == piece.data() + piece.size()) stamps.push_back(value);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return stamps;
}

std::optional<RotaryTableConfigVO> Vendor::GetRotaryTableConfig() const {
    const std::string text = VantaBusiSDK::GetRotaryTableConfig();
    // Empty text means there is no config, so it is answered here and not given to the parser.
    if (text.empty()) return std::nullopt;
    return RotaryTableConfigVO::Parse(text);
}

void Vendor::StartRotaryTableLucky(std::function<void(const RotaryRewardData&)> callback) {
    onGetRotaryResultHandle = std::move(callback);
    VantaBusiSDK::StartRotaryTableLucky();
}

int Vendor::CanRotaryLuckyCount() const { return VantaBusiSDK::CanRotaryLuckyCount(); }

// ---- sign-in

std::string Vendor::GetSignInConfig() const { return VantaBusiSDK::GetSignInConfig(); }
// Reads the same host text that GetSignInConfig returns raw. Empty text is not filtered here, so
// the answer to it is Parse's own.
std::optional<SigninData> Vendor::GetSignInVO() const { return SigninData::Parse(VantaBusiSDK::GetSignInConfig()); }

void Vendor::StartSignIn(std::function<void(const SignInRewardData&)> callback) {
    onGetSignInRewardHandle = std::move(callback);
    VantaBusiSDK::StartSignIn();
}

bool Vendor::CanTodaySign() const { return VantaBusiSDK::CanTodaySign(); }
int Vendor::GetCashDayCount() const { return VantaBusiSDK::GetCashDayCount(); }

// ---- tasks

bool Vendor::TaskEnabled() const { return VantaBusiSDK::GetOpenTask(); }

std::optional<PopTaskData> Vendor::GetTaskConfig() const {
    const std::string text = VantaBusiSDK::GetTaskList();
    if (text.empty()) return std::nullopt;
    return PopTaskData::Parse(text);
}

// Any positive count gives true; 0 and negative numbers give false.
bool Vendor::HasNewTask() const { return VantaBusiSDK::GetTaskReceive() > 0; }
void Vendor::ReportTask(int extNum) { VantaBusiSDK::ReportTask(extNum); }

void Vendor::GetTaskReward(int taskId, std::function<void(const TaskRewardData&)> callback) {
    onTaskRewardHandle = std::move(callback);
    VantaBusiSDK::GetTaskReward(taskId);
}

void Vendor::GetAchievementReward(int, std::function<void(const TaskRewardData&)> callback) {
    onTaskRewardHandle = std::move(callback);
}

void Vendor::SetTaskRedotHandle(BoolCallback callback) { onTaskReddotHandle = std::move(callback); }

// ---- game play reports and remote values

std::vector<int> Vendor::GetRemoteBallScores() const {
    std::vector<int> scores;
    scores.reserve(11);
    // Asks the host once for each position from 0 to 10, both included, so the list always has 11
    // entries and the index equals the position.
    for (int pos = 0; pos <= 10; ++pos) scores.push_back(VantaBusiSDK::GetBallScore(pos));
    return scores;
}

void Vendor::Report2048(VoidCallback callback) {
    Engine::Log::Info("-------- Vendor:Report2048 --------- ");
    onReport2048Completed = std::move(callback);
    VantaBusiSDK::Report2048();
}

int Vendor::Get2048Count() const { return VantaBusiSDK::Get2048Count(); }
int Vendor::GetScore() const { return VantaBusiSDK::GetScore(); }
int Vendor::GetNextDrawScore() const { return VantaBusiSDK::GetNextDrawScore(); }

void Vendor::OnSubmitScore(int score, VoidCallback callback) {
    onScoreSubmited = std::move(callback);
    VantaBusiSDK::OnScore(score);
}

std::optional<GUIInfoData> Vendor::GetGuideTextData() const {
    std::optional<std::string> text = VantaBusiSDK::GetGuideText();
    // The flag tells "never read" from "the host has no text", since both leave _guideText empty.
    // If the first answer is no text, it is parsed once; the second equals the remembered one and
    // is not parsed again.
    if (!_guideTextRead || text != _guideText) {
        // Parsing has to come before the move in the next step, which leaves text without its
        // content.
        _guideData = GUIInfoData::Parse(text);
        _guideText = std::move(text);
        _guideTextRead = true;
    }
    return _guideData;
}
// Parsed afresh on each call, unlike the guide text, so a caller that needs it often should hold
// on to the result.
std::optional<GUIInfoData> Vendor::GetFruitTextData() const { return GUIInfoData::Parse(VantaBusiSDK::GetFruitTipText()); }
bool Vendor::GuideWithdrawEnabled() const { return VantaBusiSDK::GetWithdrawGuide(); }
// The same host value as FirstWithdraw, offered here to the guide.
int Vendor::GuideWithdrawFirstNum() const { return VantaBusiSDK::GetFirstWithdraw(); }
std::string Vendor::GuideWithdrawReward() const { return VantaBusiSDK::GetFirstWithdrawPrice(); }
bool Vendor::FloatingEnabled() const { return VantaBusiSDK::GetFloating(); }
int Vendor::FloatingCDTime() const { return VantaBusiSDK::GetFloatingTime(); }
bool Vendor::HasFloating() const { return VantaBusiSDK::HasFloating(); }
void Vendor::SetToastCallback(std::function<void(const std::string&)> callback) { onToastHandle = std::move(callback); }

// ---- advertisements

void Vendor::ShowRewardVideo(const std::string& source, BoolCallback callback) {
    VantaAdSDK::ShowRV(source);
    onRewardVideoCallBack = std::move(callback);
}

void Vendor::ShowFullVideo(const std::string& source, BoolCallback callback) {
    VantaAdSDK::ShowFullVideo(source);
    onFullVideoCallBack = std::move(callback);
}

void Vendor::ShowInterstitial(const std::string& source, VoidCallback callback) {
    // While interstitials are switched off this returns before touching the slot: the new callback
    // is neither stored nor called. Callers must not wait for it in order to go on.
    if (!VantaBusiSDK::IsInterstitialEnabled()) return;
    onInterstitialCallBack = std::move(callback);
    VantaAdSDK::ShowInterstitial(source);
}

void Vendor::ShowBanner(const std::string& source) { VantaAdSDK::ShowBanner(source); }
void Vendor::HideBanner() { VantaAdSDK::HideBanner(""); }

// Goes to whichever callback the slot holds at this moment. The callback is not removed
// afterwards, so it stays until another request replaces it.
void Vendor::OnRewardVideoResult(bool success) {
    Log::D(std::string("--- 激励视频结果: ") + (success ? "True" : "False") + " ---");
    if (onRewardVideoCallBack) onRewardVideoCallBack(success);
}

void Vendor::OnFullVideoResult(bool success) {
    Log::D(std::string("--- 全品广告结果: ") + (success ? "True" : "False") + " ---");
    if (onFullVideoCallBack) onFullVideoCallBack(success);
}

void Vendor::OnInterstitialClosed() {
    Log::D("--- 插屏广告已关闭 ---");
    if (onInterstitialCallBack) onInterstitialCallBack();
}

// ---- trace events

void Vendor::Trace(TraceEvent event, int value, bool skipInBlankPacket) {
    if (skipInBlankPacket) {
        // With no hook set the packet does not count as blank, and the event is sent.
        const auto& blank = SdkHooks::Instance().isBlankPacket;
        if (blank && blank()) return;
    }
    // Each event carries a single entry named "value". OnClickIconTraceEvent(3), for example,
    // sends "click_icon" with value 3.
    VantaSDK::TraceEvent(TraceEventName(event), TraceData{{"value", value}});
}

void Vendor::OnRedpacketCombineTraceEvent(int value) { Trace(TraceEvent::Redpacket_combine, value, false); }
void Vendor::OnRedpacketTargetTraceEvent() { Trace(TraceEvent::Redpacket_target, 2, false); }
void Vendor::OnRedpacketLuckyTraceEvent() { Trace(TraceEvent::Redpacket_lucky, 2, false); }
void Vendor::OnPropsPopTraceEvent(int value) { Trace(TraceEvent::Props_pop, value, false); }
// Like the withdraw page and target finish events, this one is held back in a blank packet; the
// others are sent regardless.
void Vendor::OnClickIconTraceEvent(int value) { Trace(TraceEvent::Click_icon, value, true); }
void Vendor::OnWithdrawPageEvent(int value) { Trace(TraceEvent::Withdraw_page, value, true); }
void Vendor::OnRedpacketGetNoadsEvent() { Trace(TraceEvent::Redpacket_get_noads, 1, false); }
void Vendor::OnRedpacketGetAdsEvent() { Trace(TraceEvent::Redpacket_get_ads, 1, false); }
void Vendor::OnTargetFinishEvent(int value) { Trace(TraceEvent::Target_finish, value, true); }
void Vendor::OnRedFloatShowEvent() { Trace(TraceEvent::red_float_show, 1, false); }

}  // namespace Game
