/*
 * Joins a running UI with a scripted SDK host for the popup tests. SetUp starts the UI, then the
 * host, and keeps the host's fake Java class in busi, where calls can be counted; toasts are
 * gathered on the side. The static helpers reach into a popup by node path to click or read it.
 * TearDown unhooks the observers first and closes the popups before the host and the UI go down.
 */
#pragma once

#include <string>
#include <vector>

#include "sdk/VendorFixture.h"
#include "ui/UIFixture.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "ui/UIButton.h"

// The economy popups on the shipped templates, with a Vendor talking to a scripted host: the
// host's answers are set in `busi->answers` and its messages sent with Send.
class EconomyFixture : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        hosts.SetUp();
        Game::UIMan::ToastObserver = [this](const std::string& msg) { toasts.push_back(msg); };
        busi = hosts.Busi();
    }
    void TearDown() override {
        Game::UIMan::ToastObserver = nullptr;
        Game::SdkHooks::Instance() = Game::SdkHooks{};
        // Popups are closed while the host is still up, and the short run gives them frames to
        // finish in.
        ui->CloseAllPopups();
        runtime.RunFor(0.1);
        hosts.TearDown();
        UIFixture::TearDown();
    }

    // VendorFixture's parts, used here without being a test of their own.
    struct Hosts : Game::Testing::VendorFixture {
        // An empty body makes the test class concrete, so it can be a plain member.
        void TestBody() override {}
        void SetUp() override {
            VendorFixture::SetUp();
            Started();
        }
        void TearDown() override { VendorFixture::TearDown(); }
        std::shared_ptr<Game::Testing::FakeJavaClass> Busi() { return busi; }
    } hosts;

    // The data is pasted in without quotes, so it must be valid JSON itself.
    static void Send(const std::string& action, const std::string& jsonData) {
        Game::VantaSDK::OnSDKCallback(R"({"action":")" + action + R"(","jsonData":)" + jsonData + "}");
    }
    static void Click(Engine::Node* root, const std::string& path) {
        Engine::Node* n = root->Find(path);
        ASSERT_NE(n, nullptr) << path;
        auto* b = n->GetComponent<Game::UIButton>();
        ASSERT_NE(b, nullptr) << path;
        b->OnPointerClick({});
    }
    static std::string TextOf(Engine::Node* root, const std::string& path) {
        Engine::Node* n = root->Find(path);
        // Returns a marker instead of failing, so a mismatch prints what was missing.
        if (!n) return "<no " + path + ">";
        auto* t = n->GetComponent<Engine::Text>();
        return t ? t->GetText() : "<no text>";
    }
    static bool Shown(Engine::Node* root, const std::string& path) {
        Engine::Node* n = root->Find(path);
        return n && n->ActiveSelf();
    }
    int Calls(const std::string& method) const { return static_cast<int>(busi->CallsOf(method).size()); }

    std::shared_ptr<Game::Testing::FakeJavaClass> busi;
    std::vector<std::string> toasts;
};
