#include "app/GameEntry.h"

#include "app/EconomyLinks.h"
#include "app/ServiceLinks.h"
#include "app/TaskLinks.h"
#include "audio/SoundMan.h"
#include "audio/VibrationMan.h"
#include "economy/RedPacketMan.h"
#include "engine/core/Debug.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Version.h"
#include "engine/core/Runtime.h"
#include "engine/platform/AppEvents.h"
#include "framework/res/ResMan.h"
#include "config/GameConfig.h"
#include "debug/DebugOptions.h"
#include "engine/debug/DebugConsole.h"
#include "gameplay/GameController.h"
#include "player/SessionMan.h"
#include "player/TimerMan.h"
#include "player/UserMan.h"
#include "sdk/VantaSDK.h"
#include "sdk/Vendor.h"
#include "ui/UIMan.h"

namespace Game {

bool GameEntry::IsDebug() { return Engine::IsDebugBuild(); }

bool GameEntry::IsFirstOpen() const { return Engine::Settings::Instance().GetInt(K_FIRST_INSTALL_FLAG, 0) == 0; }

void GameEntry::SetIsFirstOpen(bool first) {
    Engine::Settings::Instance().SetInt(K_FIRST_INSTALL_FLAG, first ? 0 : 1);
    Engine::Settings::Instance().SaveSoon();
}

void GameEntry::Delay(float time, std::function<void()> callback) {
    GameEntry* entry = Instance();
    Engine::Delay(entry ? entry->GetNode() : nullptr, time, std::move(callback));
}

void GameEntry::Init() {
#if defined(PLUMORY_DEBUG_BUILD)
    // Debug builds: the in-game console, and the game's options in it once the start scene is up.
    Engine::DebugConsole::Instance().Init();
    DebugOptions::OnStartup();
#endif
    Engine::Log::Info(std::string("GameEntry: Plumory ") + Engine::kVersion + " starting");
    UIMan::Instance().ShowLoadNode();
    _pauseId = Engine::AppEvents::OnPause([this](bool paused) { paused ? OnEnterBackground() : OnExitBackground(); });
    _focusId = Engine::AppEvents::OnFocus([this](bool focused) { focused ? OnExitBackground() : OnEnterBackground(); });
    _quitId = Engine::AppEvents::OnQuit([this] { OnAppQuit(); });
}

void GameEntry::StartUp() {
    GKIT::ResMan::StartPreLoad(
        [this] {
            UIMan::Instance().SetLoadingProgress(1, false);
            Engine::StartRoutine(GetNode(), InitManagers());
        },
        [](float p) { UIMan::Instance().SetLoadingProgress(p, false); });
}

Engine::Routine GameEntry::InitManagers() {
    // Step A: the managers, in their order. The screen already never sleeps (the window asks).
    const GameConfig* config = GameConfig::Instance();
    const bool blank = config && config->IsBlankPacket;
    ConnectServices();
    if (!blank) {
        VantaSDK::Init();
        Vendor::Instance().Init();
    }
    UserMan::Instance().Init();
    ConnectTasksAndWithdrawal();
    RedPacketMan::Instance().Init();
    ConnectEconomy();
    SoundMan::Instance().Init();
    TimerMan::Instance().Init();
    SessionMan::Instance().Init();
    _sessionReady = true;
    co_await Engine::NextFrame();

    // Step B.
    VibrationMan::Instance().SetVibrationEnabled(true);
    CheckRemoteData();
    co_await Engine::WaitForSeconds(0.2);

    // Step C.
    EnterGameLevel();
}

void GameEntry::CheckRemoteData() {
    // Missing or short: the configured scores stay.
    GameConfig::ApplyBallScores(Vendor::Instance().GetRemoteBallScores());
}

void GameEntry::EnterGameLevel() {
    _gameCon = GameController::Create();
    if (!_gameCon) return;
    _gameCon->StartLevel(PlayableLevel(UserMan::Instance().UserData()));
    // Offers that came while the board was being made open now.
    StartQueuedRedPackets();
}

// A saved level the level table does not know (a record without a level, a damaged number)
// would leave the board waiting for a level that never loads, and the quit path would save it
// again; such a record plays level 1 instead and keeps everything else it holds.
int GameEntry::PlayableLevel(Game::UserData& record) {
    const GameConfig* config = GameConfig::Instance();
    if (!config || config->levels.datas.empty() || config->levels.Get(record.level)) return record.level;
    const int first = config->levels.Get(1) ? 1 : config->levels.datas.front().id;
    Engine::Log::Warning("GameEntry: the saved level " + std::to_string(record.level) +
                         " is not in the level table; starting level " + std::to_string(first));
    record.level = first;
    return first;
}

void GameEntry::CheckFirstOpen() {
    if (!IsFirstOpen()) {
        EnterGameLevel();
        return;
    }
    if (!ShowUserAgreement) {
        Engine::Log::Error("GameEntry: no user agreement to show; entering the level");
        EnterGameLevel();
        return;
    }
    Engine::Ref<GameEntry> self(this);
    ShowUserAgreement([self](bool agreed) {
        GameEntry* entry = self.Get();
        if (!entry) return;
        if (!agreed) {
            Engine::Log::Info("GameEntry: the user agreement was refused; quitting");
            if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RequestQuit(0);
            return;
        }
        entry->SetIsFirstOpen(false);
        entry->EnterGameLevel();
    });
}

void GameEntry::Update() {
    if (_sessionReady) SessionMan::Instance().OnUpdate();
}

void GameEntry::OnAppQuit() { UserMan::Instance().Save(); }

void GameEntry::OnDestroy() {
    Engine::AppEvents::Remove(_pauseId);
    Engine::AppEvents::Remove(_focusId);
    Engine::AppEvents::Remove(_quitId);
}

}  // namespace Game
