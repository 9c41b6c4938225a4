#pragma once

// The red-packet flow on a real main window and UI root, with the shipped templates, talking to
// fake host classes through the device wrappers: offers and answers go in as the host sends
// them, and every host call is recorded. The source ids are 1 (combine) to 8 (click).

#include "TestDataDir.h"
#include "TestPreload.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "economy/RedPacketMan.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "framework/res/ResMan.h"
#include "framework/ui/ViewBase.h"
#include "config/GameConfig.h"
#include "gameplay/GameController.h"
#include "player/UserMan.h"
#include "sdk/SdkHooks.h"
#include "sdk/VendorFixture.h"
#include "ui/UIMan.h"
#include "ui/WindowBase.h"

class RedPacketFixture : public Game::Testing::VendorFixture {
protected:
    static constexpr int kCombine = 1, kLucky = 2, kTarget = 3, kFloat = 4, kCD = 5, kCrab = 6, kNew = 7, kClick = 8;

    void SetUp() override {
        VendorFixture::SetUp();
        _data.Open("redpacket");
        Game::UserMan::Instance().Shutdown();
        Game::GameConfig::SetInstance(nullptr);
        Game::RegisterComponentTypes();
        ASSERT_TRUE(Testing::PreloadShippedLabels(runtime)) << "the labels did not load";

        busi->staticInts = {{"REWARD_ID_COMBINE", kCombine}, {"REWARD_ID_LUCKY", kLucky},
                            {"REWARD_ID_TARGET", kTarget},   {"REWARD_ID_FLOAT", kFloat},
                            {"REWARD_ID_CD", kCD},           {"REWARD_ID_CRAB", kCrab},
                            {"REWARD_ID_NEW", kNew},         {"REWARD_ID_CLICK", kClick}};
        busi->answers["getDTSUCCCount"] = 5;
        busi->answers["syntheticCheck"] = 3;
        Started();

        Game::UserMan& user = Game::UserMan::Instance();
        user.Init();
        Game::SdkHooks& hooks = Game::SdkHooks::Instance();
        hooks.userLevel = []() -> std::optional<int> { return Game::UserMan::Instance().UserData().userLevel; };
        hooks.toast = [](const std::string& msg) { Game::UIMan::Instance().Toast(msg); };
        Game::UIMan::ToastObserver = [this](const std::string& msg) { toasts.push_back(msg); };
        Game::ViewBase::SoundPlayer = [this](const std::string& key, float, float) { sounds.push_back(key); };

        controller = Game::GameController::Create();
        ASSERT_NE(controller, nullptr);
        controller->SetState(Game::GameState::Playing);
        Game::RedPacketMan::Instance().Shutdown();
        Game::RedPacketMan::Instance().InitBusi();
    }

    void TearDown() override {
        Game::RedPacketMan::Instance().Shutdown();
        Game::UIMan::ToastObserver = nullptr;
        Game::ViewBase::SoundPlayer = nullptr;
        GKIT::ResMan::Instance().maps.clear();
        Game::UserMan::Instance().Shutdown();
        _data.Close();
        VendorFixture::TearDown();
    }

    Game::RedPacketMan& Man() { return Game::RedPacketMan::Instance(); }

    // An offer as the host sends it.
    static std::string Offer(int realSource, const std::string& id = "offer-1", double value = 1.87, bool showRedUI = true,
                             bool huanChong = false, bool antiMode = false) {
        nlohmann::json config = {{"configId", id},          {"value", value},         {"antiMode", antiMode},
                                 {"huanChongStatus", huanChong}, {"realSource", realSource}, {"showRedUI", showRedUI}};
        return nlohmann::json{{"action", "redpacket_config"}, {"jsonData", {{"code", "0"}, {"msg", ""}, {"config", config}}}}
            .dump();
    }
    // An answer as the host sends it.
    static std::string Answer(int realSource, double amount = 2.95, const std::string& code = "0",
                              const std::string& msg = "领取成功", bool huanChong = false) {
        return nlohmann::json{{"action", "redpacket_got"},
                              {"jsonData",
                               {{"code", code}, {"msg", msg}, {"amount", amount}, {"realSource", realSource},
                                {"huanChongStatus", huanChong}}}}
            .dump();
    }

    // The names of the open popups, oldest first.
    std::vector<std::string> Popups() const {
        std::vector<std::string> names;
        for (Game::WindowBase* view : Game::UIMan::Instance().OpenPopups()) names.push_back(view->Name());
        return names;
    }
    template <class T>
    T* Popup() const { return Game::UIMan::Instance().FindPopup<T>(); }

    // Reward requests made to the host: (offer id, with video).
    std::vector<std::pair<std::string, bool>> RewardRequests() const {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& call : busi->CallsOf("getRedPacketReward"))
            out.emplace_back(std::get<std::string>(call.args.at(0)), std::get<bool>(call.args.at(1)));
        return out;
    }

    void Run(double seconds) { runtime.RunFor(seconds); }
    // Sends an offer and lets the opener take it: at once when it starts, else at its next try.
    void Offered(const std::string& offer) {
        Send(offer);
        for (int i = 0; i < 40 && Man().QueueCount() > 0; ++i) runtime.Frame(1.0 / 60);
    }

    Engine::Runtime runtime;
    Testing::TempDataDir _data;
    Game::GameController* controller = nullptr;
    std::vector<std::string> toasts;
    std::vector<std::string> sounds;
};
