#pragma once

#include <functional>

#include "engine/core/Routine.h"
#include "framework/core/GSingletonMono.h"
#include "player/UserData.h"

namespace Game {

class GameController;

// The one component of the start scene: shows the loading screen, preloads the labels, starts
// the managers in a fixed order, takes the ball scores from the business side, and enters the
// player's saved level. Afterwards it drives the session clock every frame and saves the player
// record when the application quits.
class GameEntry : public GKIT::GSingletonMono<GameEntry> {
public:
    static constexpr const char* K_FIRST_INSTALL_FLAG = "first_install_pebble_ball";

    static bool IsDebug();
    bool IsFirstOpen() const;
    void SetIsFirstOpen(bool first);

    // Waits `time` seconds of game time when it is above 0, else one frame, then calls `callback`.
    static void Delay(float time, std::function<void()> callback);

    // Applies the business side's ball scores to the ball table (by position, in memory only).
    static void CheckRemoteData();
    void EnterGameLevel();
    // The saved level when the level table has it; otherwise level 1, written into the record.
    static int PlayableLevel(Game::UserData& record);
    // The first-open agreement gate: a player who has agreed before enters the level at once; a
    // new player is shown the user agreement first, enters on agreeing and quits on refusing.
    // The start-up sequence enters the level directly and does not call it.
    void CheckFirstOpen();
    // Shows the agreement overlay and reports the answer (true: agreed). Set by the side that
    // owns the overlay; while unset the gate cannot ask and lets the player in.
    static inline std::function<void(std::function<void(bool agreed)>)> ShowUserAgreement;
    GameController* Controller() const { return _gameCon; }
    // True once the saved level has been entered.
    bool Entered() const { return _gameCon != nullptr; }

    virtual void OnEnterBackground() {}
    virtual void OnExitBackground() {}
    virtual void OnAppQuit();

protected:
    void Awake() override { Init(); }
    void Start() override { StartUp(); }
    void Update() override;
    void OnDestroy() override;

private:
    void Init();
    void StartUp();
    Engine::Routine InitManagers();

    GameController* _gameCon = nullptr;
    bool _sessionReady = false;
    int _pauseId = 0, _focusId = 0, _quitId = 0;
};

}  // namespace Game
