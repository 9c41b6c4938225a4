/*
 * Holds the player's record in memory and decides when it goes to disk. Init loads it through
 * UserDataIO, then takes the offline or the business start, and both end in GiveDailyGift with a
 * day number. Hammer and bomb changes touch only memory and send an event, while level and
 * experience changes also call Save. Save first pulls the running game's state from the source
 * given to SetPlayStateSource. The guide flags and the login day live in Settings, apart from the
 * record.
 */
#include "player/UserMan.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "framework/core/GEvent.h"
#include "config/G.h"
#include "config/GameConfig.h"
#include "player/UserDataIO.h"

namespace Game {
namespace {

// Counts stop at the ends of the int range instead of wrapping round.
int Saturated(int64_t value) {
    // Callers do the sum in 64 bits first: 2147483647 + 1 arrives here as 2147483648 and leaves as
    // 2147483647, where an int sum would already have overflowed.
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void UserMan::Init() {
    _userData = UserDataIO::LoadOrCreat();
    _isDataReady = true;
    _timers.clear();
    _tutorials.clear();
    const GameConfig* config = GameConfig::Instance();
    const bool blank = config && config->IsBlankPacket;
    if (blank) {
        DefaultStart();
    } else if (!_vendor) {
        // Without the business side there is no balance and no server date: play offline.
        Engine::Log::Warning("UserMan: no business side is set; starting without it");
        DefaultStart();
    } else {
        BusinessStart();
    }
}

void UserMan::DefaultStart() {
    _isOpenBusiness = false;
    GiveDailyGift(Engine::Clock::Local().dayOfYear);
}

void UserMan::BusinessStart() {
    // The handler has to be in place before FetchMoney, because the balance arrives through it.
    _vendor->SetMoneyHandler([this](float money) { OnMoneyChanged(money); });
    _vendor->FetchMoney();
    _isOpenBusiness = _vendor->IsOpenBusiness();
    auto server = _vendor->ServerDate();
    if (!server) Engine::Log::Warning("UserMan: the server date is not known; the device's date decides the gift");
    GiveDailyGift(server ? server->dayOfYear : Engine::Clock::Local().dayOfYear);
}

// Only the day of the year counts: a start on a higher day number than the stored one gives the
// gift, so the first start of a new year gives none and stores the new, lower number.
void UserMan::GiveDailyGift(int today) {
    // With no stored day this reads 0, so a first run on day 40 gives the gift. With 360 stored, a
    // start on day 5 gives none but stores 5, and day 6 gives one again.
    const int last = Engine::Settings::Instance().GetInt(K_LOGIN_TIME, 0);
    if (last < today) {
        AddHammmerNum(1);
        AddBombNum(1);
    }
    SetLoginTime(today);
}

bool UserMan::Save() {
    // Having no source, or a source without a game, counts as success, so false is left to mean a
    // failed write.
    if (!_playState) return true;
    auto state = _playState();
    if (!state) return true;
    _userData.level = state->level;
    _userData.score = state->score;
    _userData.balls = std::move(state->balls);
    return UserDataIO::Save(_userData);
}

void UserMan::AddHammmerNum(int n) {
    _userData.hammerNum = Saturated(int64_t{_userData.hammerNum} + n);
    GKIT::GEvent::Send(kHammerEvent);
}

void UserMan::SubHammmerNum(int n) {
    _userData.hammerNum = Saturated(int64_t{_userData.hammerNum} - n);
    GKIT::GEvent::Send(kHammerEvent);
}

void UserMan::AddBombNum(int n) {
    _userData.bombNum = Saturated(int64_t{_userData.bombNum} + n);
    GKIT::GEvent::Send(kBombEvent);
}

void UserMan::SubBombNum(int n) {
    _userData.bombNum = Saturated(int64_t{_userData.bombNum} - n);
    GKIT::GEvent::Send(kBombEvent);
}

void UserMan::UserLevelUp() {
    _userData.userLevel = Saturated(int64_t{_userData.userLevel} + 1);
    Save();
}

void UserMan::AddUserExp(int amount) {
    _userData.userLevelExp = Saturated(int64_t{_userData.userLevelExp} + amount);
    Save();
}

void UserMan::OnMoneyChanged(float money) {
    // The old balance is kept before it is overwritten, and the event goes out last: after reports
    // of 10 and then 12.5, LastMoney is 10 and UserMoney is 12.5.
    _lastMoney = _userMoney;
    _userMoney = money;
    GKIT::GEvent::Send(G::InGame::USERMONEYEVENT);
}

void UserMan::SetLoginTime(int dayOfYear) {
    Engine::Settings::Instance().SetInt(K_LOGIN_TIME, dayOfYear);
    _loginTime = dayOfYear;
}

bool UserMan::IsGuideHandFinished() const { return Engine::Settings::Instance().GetInt(K_GUIDE_HAND_FINISHED, 0) == 1; }

void UserMan::SetGuideHandFinished(bool finished) {
    auto& settings = Engine::Settings::Instance();
    settings.SetInt(K_GUIDE_HAND_FINISHED, finished ? 1 : 0);
    settings.SaveSoon();
}

bool UserMan::IsGuideBallFinished() const { return Engine::Settings::Instance().GetInt(K_GUIDE_BALL_FINISHED, 0) == 1; }

void UserMan::SetGuideBallFinished(bool finished) {
    auto& settings = Engine::Settings::Instance();
    settings.SetInt(K_GUIDE_BALL_FINISHED, finished ? 1 : 0);
    settings.SaveSoon();
}

void UserMan::AddTimerData(const std::shared_ptr<TimerData>& data) {
    if (!data) return;
    if (auto existing = GetTimerData(data->id)) {
        // The listed object stays and takes the new start date, so whoever holds it sees the
        // change; the object passed in is not added. Passing the listed object itself changes
        // nothing.
        if (existing != data) existing->SetStartDate(data->StartDate());
        return;
    }
    _timers.push_back(data);
}

void UserMan::RemoveTimerData(const std::shared_ptr<TimerData>& data) {
    // Compares pointers, not ids, so a different object with the same id removes nothing.
    auto it = std::find(_timers.begin(), _timers.end(), data);
    if (it != _timers.end()) _timers.erase(it);
}

std::shared_ptr<TimerData> UserMan::GetTimerData(const std::string& id) const {
    for (const auto& t : _timers)
        if (t && t->id == id) return t;
    return nullptr;
}

bool UserMan::IsTutoStepFinished(const std::string& key) const {
    return std::find(_tutorials.begin(), _tutorials.end(), key) != _tutorials.end();
}

void UserMan::SetTutorialFinished(const std::string& key) {
    _tutorials.push_back(key);
    Engine::Log::Info(kTutorialLine + key);
}

void UserMan::Shutdown() {
    _userData = {};
    // The business side is dropped too: unless SetBusiness is called again, the next Init takes
    // the offline start.
    _vendor.reset();
    _playState = nullptr;
    _timers.clear();
    _tutorials.clear();
    _isDataReady = false;
    _userMoney = _lastMoney = 0;
    _isOpenBusiness = false;
    _loginTime = 0;
}

}  // namespace Game
