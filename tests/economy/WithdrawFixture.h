#pragma once

// The withdrawal and task screens on a real UI root with the shipped templates, talking to fake
// host classes through the device wrappers: answers go in as the host sends them, and every host
// call is recorded. The host starts with a bound WeChat account, 3 of 5 new-player red packets,
// 80 red packets a day to withdraw regular options, 10 today, and a server clock at kNow.

#include "TestDataDir.h"
#include "TestPreload.h"
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/ComponentTypes.h"
#include "config/GameConfig.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/res/ResMan.h"
#include "framework/ui/ViewBase.h"
#include "player/UserMan.h"
#include "sdk/SdkHooks.h"
#include "sdk/VendorFixture.h"
#include "ui/UIMan.h"
#include "ui/WindowBase.h"

class WithdrawFixture : public Game::Testing::VendorFixture {
protected:
    static constexpr int64_t kNow = 1766484000000;  // the server's clock, milliseconds

    void SetUp() override {
        VendorFixture::SetUp();
        _data.Open("withdraw");
        Game::UserMan::Instance().Shutdown();
        Game::GameConfig::SetInstance(nullptr);
        Game::RegisterComponentTypes();
        ASSERT_TRUE(Testing::PreloadShippedLabels(runtime)) << "the labels did not load";
        busi->answers["isWXBind"] = true;
        busi->answers["getFirstWithdraw"] = 5;
        busi->answers["getDTSUCCCount"] = 3;
        busi->answers["getWithdrawSecondLimit"] = 80;
        busi->answers["getDailyDTSUCCCount"] = 10;
        busi->answers["getLuckyWithdrawList"] = std::string("[]");
        busi->answers["isProcessIns"] = false;
        general->answers["getCurrentTime"] = int64_t{kNow};
        Started();
        Game::UserMan::Instance().Init();
        Game::UserMan::Instance().SetUserMoney(100.35f);
        Game::SdkHooks::Instance().toast = [](const std::string& msg) { Game::UIMan::Instance().Toast(msg); };
        Game::UIMan::ToastObserver = [this](const std::string& msg) { toasts.push_back(msg); };
    }

    void TearDown() override {
        Game::UIMan::ToastObserver = nullptr;
        if (Game::UIMan::HasInstance()) Game::UIMan::Instance().CloseAllPopups();
        runtime.RunFor(1.0);
        GKIT::ResMan::Instance().maps.clear();
        Game::UserMan::Instance().Shutdown();
        _data.Close();
        VendorFixture::TearDown();
    }

    void Run(double seconds) { runtime.RunFor(seconds); }
    void SetServerTime(int64_t ms) { general->answers["getCurrentTime"] = ms; }

    template <class T>
    T* Popup() const { return Game::UIMan::Instance().FindPopup<T>(); }
    std::vector<std::string> Popups() const {
        std::vector<std::string> names;
        for (Game::WindowBase* view : Game::UIMan::Instance().OpenPopups())
            if (view->Name() != "popup_toast") names.push_back(view->Name());
        return names;
    }

    // A message as the host sends it.
    static std::string Message(const std::string& action, const nlohmann::json& payload) {
        return nlohmann::json{{"action", action}, {"jsonData", payload}}.dump();
    }
    static nlohmann::json Option(int id, const std::string& balance, int type, int residue = 1, int totalDdays = 0,
                                 int totalLevel = 0, int daysLogin = 0) {
        return {{"id", id},           {"balance", balance},       {"type", type},       {"residue", residue},
                {"totalDdays", totalDdays}, {"totalLevel", totalLevel}, {"daysLogin", daysLogin}, {"redBeans", 3000},
                {"tipBar1", "tip"}};
    }
    static std::string Config(const nlohmann::json& options, int level = 5, int daysLogin = 2,
                              const nlohmann::json& tips = nlohmann::json::array({"每天最多提现一次", "到账时间以微信为准"})) {
        return Message("withdraw_config", {{"code", "0"}, {"msg", ""}, {"timeStamp", kNow},
                                           {"data", {{"daysLogin", daysLogin}, {"level", level}, {"tipBarList", tips},
                                                     {"withdrawConfigs", options}}}});
    }

    // The text of a label node found by its binder name on a view.
    template <class V>
    static std::string TextOf(const V* view, const char* name) {
        auto* t = view ? view->template FindUI<Engine::Text>(name) : nullptr;
        return t ? t->GetText() : "<no " + std::string(name) + ">";
    }
    template <class V>
    static bool Shown(const V* view, const char* name) {
        auto* n = view ? view->template FindUI<Engine::Node>(name) : nullptr;
        return n && n->ActiveInHierarchy();
    }
    size_t Calls(const std::string& method) const { return busi->CallsOf(method).size(); }

    Engine::Runtime runtime;
    Testing::TempDataDir _data;
    std::vector<std::string> toasts;
};
