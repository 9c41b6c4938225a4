// Every reward popup drawn over the main window with the real window and GL renderer, at the
// phone, long-phone and pad shapes, for a person to look at (ui-pictures/ in the working folder)
// and checked for parts that leave the screen or texts that overflow their frames. Skipped
// without a display: run under xvfb-run (ctest does, through tests/visual/run_visual.sh).

#include "economy/RedPacketFixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "economy/PopupCombineMoney.h"
#include "economy/PopupMoney.h"
#include "economy/PopupNewMoney.h"
#include "economy/PopupSuperMoney.h"
#include "engine/assets/ImageData.h"
#include "engine/core/Files.h"
#include "engine/input/CanvasScaler.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"phone", 1080, 2340}, {"long", 1080, 2400}, {"pad", 1536, 2048}};

class RedPacketPicture : public RedPacketFixture {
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
        RedPacketFixture::SetUp();
        UserMan::Instance().SetUserMoney(100.35f);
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

    // Every shown picture and label under the popup's "root" is on the screen, and every label's
    // text fits its frame.
    void ExpectInsideAndFitting(WindowBase* popup) {
        ASSERT_NE(popup, nullptr);
        Engine::Node* root = popup->FindUI<Engine::Node>("root");
        ASSERT_NE(root, nullptr);
        Engine::CanvasScaler* camera = UIMan::Instance().UICamera();
        std::function<void(Engine::Node*, const std::string&)> walk = [&](Engine::Node* n, const std::string& path) {
            if (!n->ActiveSelf() || n->Name() == "rays") return;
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
            for (size_t i = 0; i < n->ChildCount(); ++i) walk(n->GetChild(i), path + "/" + n->GetChild(i)->Name());
        };
        walk(root, popup->Name() + "/root");
    }

    // Opens one popup state at every shape, draws it and checks it.
    void Picture(const std::string& name, const std::function<WindowBase*()>& open, double settle = 1.0) {
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string(name) + " " + shape.name);
            UIMan::Instance().CloseAllPopups();
            Run(1.0);
            Man().Shutdown();
            Man().InitBusi();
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

TEST_F(RedPacketPicture, CombinePopupWithEveryLineAndWithNone) {
    Picture("popup_combine_money", [this] {
        UserMan::Instance().UserData().userLevel = 3;
        UserMan::Instance().UserData().userLevelExp = 10;
        Send(Offer(kCombine, "c", 1.87, true, false, true));
        return Popup<PopupCombineMoney>();
    });
    Picture("popup_combine_money_plain", [this] {
        UserMan::Instance().SetUserMoney(299.5f);
        Send(Offer(kCombine, "c", 99999999.99));
        return Popup<PopupCombineMoney>();
    });
}

TEST_F(RedPacketPicture, OfferPopups) {
    Picture("popup_super_money", [this] {
        Send(Offer(kLucky));
        return Popup<PopupSuperMoney>();
    }, 2.5);
    Picture("popup_target_money", [this] {
        Send(Offer(kTarget));
        return UIMan::Instance().FindPopup<PopupTargetMoney>();
    }, 2.5);
    Picture("popup_new_money", [this] {
        Send(Offer(kNew, "n", 0.3));
        return Popup<PopupNewMoney>();
    });
    Picture("popup_huanchong_money", [this] {
        Send(Offer(kCombine, "h", 1, true, true));
        return UIMan::Instance().FindPopup<PopupHuanChongMoney>();
    });
}

TEST_F(RedPacketPicture, ResultAndFailPopups) {
    Picture("popup_huanchong_money_fail", [] {
        UserMan::Instance().SetUserMoney(123.45f);
        return UIMan::Instance().OpenPopupHuanChongFail<PopupHuanChongMoneyFail>();
    });
    Picture("popup_money_common", [] { return UIMan::Instance().OpenPopupMoney<PopupMoney>(2.95, PopupMoneyType::Common); },
            0.5);
    Picture("popup_money_guide", [] {
        return UIMan::Instance().OpenPopupMoney<PopupMoney>(std::string("0.3"), PopupMoneyType::Guide, {3});
    }, 0.5);
    Picture("popup_money_task", [] {
        return UIMan::Instance().OpenPopupMoney<PopupMoney>(std::string("99999999.99"), PopupMoneyType::Task);
    }, 0.5);
    Picture("popup_money_success",
            [] { return UIMan::Instance().OpenPopup<PopupMoneySuccess>(G::Address::PopupMoneySuccess); }, 0.5);
}

}  // namespace
}  // namespace Game
