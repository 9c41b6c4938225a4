#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/GSingleton.h"
#include "player/TimerData.h"
#include "player/UserBusiness.h"
#include "player/UserData.h"

namespace Game {

// Owns the player's play state: the saved record, the guide flags in the stored settings, the
// daily gift, the balance last reported by the business side, and the timer records and
// tutorial steps of this run (neither is saved).
class UserMan : public GKIT::GSingleton<UserMan> {
public:
    static constexpr const char* K_LOGIN_TIME = "LOGINTIME";
    static constexpr const char* K_GUIDE_HAND_FINISHED = "guide_hand_finished";
    static constexpr const char* K_GUIDE_BALL_FINISHED = "guide_ball_finished";
    static constexpr const char* kHammerEvent = "Hammer";
    static constexpr const char* kBombEvent = "Bomb";
    static constexpr const char* kTutorialLine = "---- Tutorial Finish: ";

    // What a save copies from the game in progress.
    struct PlayState {
        int level = 1;
        int score = 0;
        std::vector<UserBallInfo> balls;
    };
    // The game controller answers this while it exists; none before and after.
    using PlayStateSource = std::function<std::optional<PlayState>()>;

    // Loads the record, then runs the default start (blank package) or the business start.
    void Init();
    bool IsDataReady() const { return _isDataReady; }

    Game::UserData& UserData() { return _userData; }
    // Copies level, score and the balls in play from the game into the record and writes it.
    // Nothing without a game in progress; false when the file could not be written.
    bool Save();

    // Counts change by n and stop at the ends of the int range.
    void AddHammmerNum(int n);
    void SubHammmerNum(int n);
    void AddBombNum(int n);
    void SubBombNum(int n);

    int UserLevel() const { return _userData.userLevel; }
    void UserLevelUp();
    void AddUserExp(int amount);

    float UserMoney() const { return _userMoney; }
    void SetUserMoney(float money) { _userMoney = money; }
    float LastMoney() const { return _lastMoney; }
    void SetLastMoney(float money) { _lastMoney = money; }
    // The money handler: the business side reports a new balance.
    void OnMoneyChanged(float money);

    bool IsOpenBusiness() const { return _isOpenBusiness; }
    int LoginTime() const { return _loginTime; }
    void SetLoginTime(int dayOfYear);

    // Stored as 1 or 0 and written to disk at once.
    bool IsGuideHandFinished() const;
    void SetGuideHandFinished(bool finished);
    bool IsGuideBallFinished() const;
    void SetGuideBallFinished(bool finished);

    std::vector<std::shared_ptr<TimerData>>& Timers() { return _timers; }
    // A record whose id is listed already only passes on its start date.
    void AddTimerData(const std::shared_ptr<TimerData>& data);
    void RemoveTimerData(const std::shared_ptr<TimerData>& data);
    std::shared_ptr<TimerData> GetTimerData(const std::string& id) const;

    bool IsTutoStepFinished(const std::string& key) const;
    void SetTutorialFinished(const std::string& key);
    void ClearAllSteps() { _tutorials.clear(); }

    // Accepted and ignored: nothing counts these actions.
    void AddActionNumber(int /*type*/, int /*value*/) {}

    // The business side, set by the vendor facade before Init in a full build.
    void SetBusiness(std::shared_ptr<UserBusiness> business) { _vendor = std::move(business); }
    void SetPlayStateSource(PlayStateSource source) { _playState = std::move(source); }

    // Back to the state before Init (a new run, a test).
    void Shutdown();

private:
    friend class GKIT::GSingleton<UserMan>;
    UserMan() = default;

    void DefaultStart();
    void BusinessStart();
    void GiveDailyGift(int today);

    Game::UserData _userData;
    std::shared_ptr<UserBusiness> _vendor;
    PlayStateSource _playState;
    std::vector<std::shared_ptr<TimerData>> _timers;
    std::vector<std::string> _tutorials;
    bool _isDataReady = false;
    float _userMoney = 0;
    float _lastMoney = 0;
    bool _isOpenBusiness = false;
    int _loginTime = 0;
};

}  // namespace Game
