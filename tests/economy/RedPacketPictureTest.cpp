// Every reward popup drawn over the main window with the real window and GL renderer, at the phone,
// long-phone, pad and 16:9 design shapes, for a person to look at (ui-pictures/ in the working
// folder) and checked for parts that leave the screen or texts that overflow their frames. Skipped
// without a display: run under xvfb-run (ctest does, through tests/visual/run_visual.sh).

#include "economy/RedPacketFixture.h"
#include "economy/PopupPictures.h"

#include <functional>

#include "economy/PopupCombineMoney.h"
#include "economy/PopupMoney.h"
#include "economy/PopupNewMoney.h"
#include "economy/PopupSuperMoney.h"

namespace Game {
namespace {

// Photographs reward popups and checks their layout, one popup state per call to Picture. SetUp
// fixes the balance at 100.35, which stays below the 300 threshold until a case sets another.
class RedPacketPicture : public RedPacketFixture {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so without a display the base fixture is not set up
        // either.
        if (const std::string why = pictures.Open(); !why.empty()) GTEST_SKIP() << why;
        RedPacketFixture::SetUp();
        UserMan::Instance().SetUserMoney(100.35f);
    }

    // Calls open once per shape, so the lambda must set again any state that opening changes. A
    // null popup ends only this call; the test goes on to its next Picture.
    void Picture(const std::string& name, const std::function<WindowBase*()>& open, double settle = 1.0) {
        for (const Testing::Shape& shape : Testing::kPictureShapes) {
            SCOPED_TRACE(std::string(name) + " " + shape.name);
            // The old popup gets a second to finish closing before the manager restarts, and the
            // shape is fitted before open so the popup is laid out for it.
            UIMan::Instance().CloseAllPopups();
            Run(1.0);
            Man().Shutdown();
            Man().InitBusi();
            pictures.Fit(shape);
            WindowBase* popup = open();
            ASSERT_NE(popup, nullptr);
            Run(settle);
            pictures.Draw(runtime, name + "_" + shape.name + ".png");
            pictures.ExpectInsideAndFitting(popup);
        }
    }

    Testing::PopupPictures pictures;
};

TEST_F(RedPacketPicture, CombinePopupWithEveryLineAndWithNone) {
    Picture("popup_combine_money", [this] {
        // Opening raises level 3 to 4, which needs 10 experience. Without this reset the next
        // shape would start at 4, need 15, and lose its level line.
        UserMan::Instance().UserData().userLevel = 3;
        UserMan::Instance().UserData().userLevelExp = 10;
        Send(Offer(kCombine, "c", 1.87, true, false, true));
        return Popup<PopupCombineMoney>();
    });
    Picture("popup_combine_money_plain", [this] {
        // 299.5 plus the offer passes 300, which hides the money lines, while the long amount
        // tests the text's width.
        UserMan::Instance().SetUserMoney(299.5f);
        Send(Offer(kCombine, "c", 99999999.99));
        return Popup<PopupCombineMoney>();
    });
}

TEST_F(RedPacketPicture, OfferPopups) {
    // The close button appears after two seconds, so 2.5 gets it into the picture.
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
    // Result popups close themselves after 1.5 or 2 seconds; half a second catches them open.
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
