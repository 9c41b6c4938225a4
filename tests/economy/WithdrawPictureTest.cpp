// The withdrawal, history, WeChat, rules and task popups drawn with the real GL renderer at the
// phone, long-phone and pad shapes, for a person to look at (ui-pictures/ in the working folder),
// and checked for parts that leave the screen and texts that overflow their frames. Skipped
// without a display: run under xvfb-run (ctest does, through tests/visual/run_visual.sh).

#include "economy/WithdrawFixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "config/G.h"
#include "economy/PopupRules.h"
#include "economy/PopupTask.h"
#include "economy/PopupWeixin.h"
#include "economy/PopupWithdrawal.h"
#include "economy/PopupWithdrawalRecord.h"
#include "engine/assets/ImageData.h"
#include "engine/core/Files.h"
#include "engine/input/CanvasScaler.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectMask.h"

namespace Game {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"phone", 1080, 2340}, {"long", 1080, 2400}, {"pad", 1536, 2048}};

class WithdrawPicture : public WithdrawFixture {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        std::string error;
        Engine::Window::Options options;
        options.screenWidth = 1536;
        options.screenHeight = 2400;
        options.vsync = false;
        window = Engine::Window::Open(options, &error);
        if (!window) GTEST_SKIP() << error;
        renderer = Engine::GLRenderer::Create(&error);
        ASSERT_TRUE(renderer) << error;
        WithdrawFixture::SetUp();
    }

    void Fit(const Shape& shape) {
        _shape = shape;
        UIMan& ui = UIMan::Instance();
        ui.UICanvas()->SetScreenSize({static_cast<float>(shape.width), static_cast<float>(shape.height)});
        ui.Fitter().Init(ui.GetNode());
    }

    void Draw(const std::string& file) {
        Engine::CanvasRenderer canvasRenderer;
        Engine::DrawList list;
        canvasRenderer.Build(runtime.GetScene(), list);
        renderer->Render(list, _shape.width, _shape.height, Engine::Color{0.1f, 0.1f, 0.1f, 1});
        Engine::ImageData frame;
        ASSERT_TRUE(renderer->ReadPixels(frame));
        const std::filesystem::path out = std::filesystem::current_path() / "ui-pictures";
        Engine::Files::EnsureDirectory(out);
        Engine::ImageData::SavePng(frame, (out / file).string());
    }

    // Every shown picture and label under "root" is on the screen (lists are checked inside their
    // masks only), and every label's text fits its frame.
    void ExpectInsideAndFitting(WindowBase* popup) {
        ASSERT_NE(popup, nullptr);
        Engine::Node* root = popup->FindUI<Engine::Node>("root");
        ASSERT_NE(root, nullptr);
        Engine::CanvasScaler* camera = UIMan::Instance().UICamera();
        std::function<void(Engine::Node*, const std::string&)> walk = [&](Engine::Node* n, const std::string& path) {
            if (!n->ActiveSelf()) return;
            if (n->GetComponent<Engine::Image>() || n->GetComponent<Engine::Text>()) {
                for (const Engine::Vec3& corner : n->GetWorldCorners()) {
                    const Engine::Vec2 p = camera->WorldToScreen({corner.x, corner.y});
                    EXPECT_TRUE(p.x >= -1 && p.y >= -1 && p.x <= _shape.width + 1 && p.y <= _shape.height + 1)
                        << path << " leaves the " << _shape.name << " screen at (" << p.x << ", " << p.y << ")";
                }
            }
            if (auto* t = n->GetComponent<Engine::Text>(); t && !t->GetText().empty()) {
                const Engine::Vec2 want = t->PreferredSize(), have = n->Size();
                EXPECT_LE(want.x, have.x + 1) << path << " \"" << t->GetText() << "\" is wider than its frame";
                EXPECT_LE(want.y, have.y + 1) << path << " \"" << t->GetText() << "\" is taller than its frame";
            }
            // What scrolls inside a mask is checked for fitting only.
            if (n->GetComponent<Engine::RectMask>()) {
                std::function<void(Engine::Node*, const std::string&)> texts = [&](Engine::Node* m, const std::string& at) {
                    if (!m->ActiveSelf()) return;
                    if (auto* t = m->GetComponent<Engine::Text>(); t && !t->GetText().empty() && m->Name() != "label_info") {
                        const Engine::Vec2 want = t->PreferredSize(), have = m->Size();
                        EXPECT_LE(want.x, have.x + 1) << at << " \"" << t->GetText() << "\" is wider than its frame";
                        EXPECT_LE(want.y, have.y + 1) << at << " \"" << t->GetText() << "\" is taller than its frame";
                    }
                    for (size_t i = 0; i < m->ChildCount(); ++i) texts(m->GetChild(i), at + "/" + m->GetChild(i)->Name());
                };
                texts(n, path);
                return;
            }
            for (size_t i = 0; i < n->ChildCount(); ++i) walk(n->GetChild(i), path + "/" + n->GetChild(i)->Name());
        };
        walk(root, popup->Name() + "/root");
    }

    void Picture(const std::string& name, const std::function<WindowBase*()>& open, double settle = 1.0) {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(name + " " + shape.name);
            UIMan::Instance().CloseAllPopups();
            Run(1.0);
            Fit(shape);
            WindowBase* popup = open();
            ASSERT_NE(popup, nullptr);
            Run(settle);
            Draw(name + "_" + shape.name + ".png");
            ExpectInsideAndFitting(popup);
        }
    }

    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::GLRenderer> renderer;
    Shape _shape = kShapes[0];
};

TEST_F(WithdrawPicture, WithdrawalPopupWithEveryKindOfRow) {
    busi->answers["getLuckyWithdrawList"] =
        nlohmann::json::array({{{"expireTimeStamp", kNow + 4 * 60000 + 35000}, {"rewardValue", "203"}}}).dump();
    const std::string config =
        Config(nlohmann::json::array({Option(1, "0.3", 1), Option(2, "0.5", 0, 1, 3, 0, 1), Option(3, "2000", 0, 1, 7, 9),
                                      Option(4, "50", 0, 1, 0, 12), Option(5, "300", 0), Option(6, "1", 0, 0)}));
    Picture("popup_withdrawal", [&]() -> WindowBase* {
        auto* popup = UIMan::Instance().OpenPopup<PopupWithdrawal>(G::Address::PopupWithdrawal);
        Send(config);
        return popup;
    });
}

TEST_F(WithdrawPicture, HistoryWithEveryStatus) {
    const std::string records = Message(
        "withdraw_record",
        {{"code", "0"},
         {"data", nlohmann::json::array({{{"id", 1}, {"amount", "0.3"}, {"date", "2026-12-22 12:00:00"}, {"status", 1}},
                                         {{"id", 2}, {"amount", "50"}, {"date", "2026-12-23 09:30:12"}, {"status", 2}},
                                         {{"id", 3}, {"amount", "203"}, {"date", "2026-12-24 18:05:44"}, {"status", 0}},
                                         {{"id", 4}, {"amount", "1.5"}, {"date", "昨天"}, {"status", 1}}})}});
    Picture("popup_withdrawal_record", [&]() -> WindowBase* {
        auto* popup = UIMan::Instance().OpenPopup<PopupWithdrawalRecord>(G::Address::PopupWithdrawalRecord);
        Send(records);
        return popup;
    });
}

TEST_F(WithdrawPicture, WeChatLoginUntickedAndTicked) {
    Picture("popup_weixin", [] { return UIMan::Instance().OpenPopup<PopupWeixin>(G::Address::PopupWeixin); });
    Picture("popup_weixin_ticked", [] {
        auto* popup = UIMan::Instance().OpenPopup<PopupWeixin>(G::Address::PopupWeixin);
        popup->OnClickAgree();
        return popup;
    });
}

TEST_F(WithdrawPicture, RulesOfBothKinds) {
    Picture("popup_rules_failure", [] {
        auto* popup = UIMan::Instance().OpenPopup<PopupRules>(G::Address::PopupRules);
        popup->RType = RulesType::ActivityRules;
        popup->Content = PopupWithdrawal::kFailureReasons;
        popup->InitRules();
        return popup;
    });
    Picture("popup_rules_instructions", [] {
        auto* popup = UIMan::Instance().OpenPopup<PopupRules>(G::Address::PopupRules);
        popup->RType = RulesType::CashoutInstructions;
        popup->Content = "1.每天最多提现一次\n2.到账时间以微信为准\n3.提现金额将转入绑定的微信零钱\n";
        popup->InitRules();
        return popup;
    });
}

TEST_F(WithdrawPicture, TaskInEveryState) {
    struct Case {
        const char* name;
        int rewardType, status, tagNum, nextExtNum;
    };
    for (const Case& c : {Case{"merge_normal", 2, 0, 3, 2048}, Case{"merge_can_claim", 2, 2, 1, 32},
                          Case{"merge_claimed", 2, 1, 3, 0}, Case{"withdraw_normal", 1, 0, 0, 0},
                          Case{"withdraw_can_claim", 1, 2, 0, 0}, Case{"withdraw_claimed", 1, 1, 0, 0}}) {
        PopTaskData task;
        task.taskId = 7;
        task.amount = "0.3";
        task.status = c.status;
        task.extNum = 1024;
        task.tagNum = c.tagNum;
        task.rewardType = c.rewardType;
        task.nextExtNum = c.nextExtNum;
        Picture(std::string("popup_task_") + c.name, [&] { return UIMan::Instance().OpenPopupTask<PopupTask>(task); });
    }
}

}  // namespace
}  // namespace Game
