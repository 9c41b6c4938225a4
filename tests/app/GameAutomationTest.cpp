/*
 * Checks what GameAutomation puts in its dump and how it turns down commands when there is no game
 * controller. The first test follows toasts from the UI through the automation's observer into the
 * dump, and the second looks at the empty fields and error texts. The UI comes from the fixture,
 * while the automation is made inside each test.
 */
#include "app/GameAutomation.h"

#include "ui/UIFixture.h"

using Game::GameAutomation;
using Game::UIMan;

class GameAutomationTest : public UIFixture {};

TEST_F(GameAutomationTest, ADumpListsTheToastsShownSinceThePreviousOne) {
    {
        GameAutomation automation;
        ui->Toast("first");
        ui->Toast("");  // shows nothing
        ui->Toast("second");
        nlohmann::ordered_json dump;
        automation.FillDump(dump);
        // The toasts are a history since the last dump, while the popups are what is on screen
        // now, so two toasts stand beside one popup.
        EXPECT_EQ(dump["toasts"], nlohmann::ordered_json::array({"first", "second"}));
        EXPECT_EQ(dump["popups"], nlohmann::ordered_json::array({"popup_toast"})) << "the second toast replaced the first";
        nlohmann::ordered_json again;
        // Filling a dump empties the toast list, so a second dump straight after has none.
        automation.FillDump(again);
        EXPECT_EQ(again["toasts"], nlohmann::ordered_json::array());
    }
    // The inner block has ended the automation, whose end must take the observer away, or the next
    // toast would call into a dead object.
    EXPECT_FALSE(UIMan::ToastObserver) << "nobody listens once the automation is gone";
    ui->Toast("unheard");
}

TEST_F(GameAutomationTest, WithoutAControllerTheGameFieldsAreEmptyAndBoardCommandsFail) {
    GameAutomation automation;
    nlohmann::ordered_json dump;
    automation.FillDump(dump);
    std::vector<std::string> keys;
    for (auto it = dump.begin(); it != dump.end(); ++it) keys.push_back(it.key());
    // The ordered JSON type keeps insertion order, so this fixes the order of the fields as well
    // as their names. A new field has to be added here in its place.
    EXPECT_EQ(keys, (std::vector<std::string>{"state", "level", "score", "windows", "popups", "balls", "curBall", "skill", "user",
                                              "money", "redpackets", "toasts", "physics", "guide", "bird"}));
    EXPECT_EQ(dump["redpackets"], 0);
    EXPECT_TRUE(dump["state"].is_null());
    EXPECT_TRUE(dump["bird"].is_null()) << "no main window, no bird";
    EXPECT_TRUE(dump["guide"]["hand"].is_boolean());
    EXPECT_TRUE(dump["guide"]["ball"].is_boolean());
    EXPECT_TRUE(dump["level"].is_null());
    EXPECT_TRUE(dump["curBall"].is_null());
    EXPECT_TRUE(dump["skill"].is_null());
    EXPECT_EQ(dump["balls"], nlohmann::ordered_json::array());
    EXPECT_EQ(automation.StateName(), "");
    EXPECT_FALSE(automation.WaitingBall());
    std::string error;
    EXPECT_FALSE(automation.Spawn(2, {0, 0}, &error));
    // Every refused call below writes into the same string, so its text is compared before the
    // next call.
    EXPECT_EQ(error, "there is no game controller yet");
    EXPECT_FALSE(automation.DropPoint(0, &error));
    EXPECT_EQ(error, "there is no game controller");
    EXPECT_FALSE(automation.BoardPoint({0, 0}, &error));
    EXPECT_EQ(error, "there is no game controller");
    EXPECT_FALSE(automation.DeliverHostMessage("{}", &error));
    EXPECT_EQ(error, "no object \"ZorvSdkCallback\" takes the method \"callback\"");
}
