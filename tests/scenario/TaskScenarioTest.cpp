// Tasks as a player meets them, through the real executable. The desktop host answers the task
// list with its canned task: a withdraw task whose reward can be claimed, and a reward waiting.

#include "Scenario.h"

using namespace Scenario;

namespace {

// The button sits in the main window but its popup in another layer, so the two paths share just
// their beginning.
const std::string kTaskButton = "UIRoot/root_node/layer_content/window_game_main/left/items/menu_item_task";
const std::string kTask = "UIRoot/root_node/layer_popup/popup_task/root/";


}  // namespace

TEST_F(GameRun, TheTaskButtonOpensTheHostsTaskAndItsWithdrawalButtonTheHostsPage) {
    // kTask ends in a slash for appending child names; the inspect needs the root node itself, so
    // the slash is cut off.
    const Result r = Play("until Playing\ntap " + kTaskButton + "\nwait 0.5\ndump\ninspect " + kTask.substr(0, kTask.size() - 1) +
                          "\ntap " + kTask + "buttons/btn_withdrawal\nwait 1\ndump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["popups"], Json::array({"popup_task"}));
    const Json& root = r.dumps[1];
    // FindNamed gives null for a missing node, and its "text" is then null too, so a renamed node
    // fails the comparison rather than passing unnoticed.
    EXPECT_EQ(FindNamed(root, "txt_title")["text"], "获得奖励");
    EXPECT_EQ(FindNamed(root, "txt_reward")["text"], "+0.3元");
    EXPECT_EQ(FindNamed(root, "content_withdraw")["active"], true);
    EXPECT_EQ(FindNamed(root, "content_combine")["active"], false);
    EXPECT_EQ(FindNamed(root, "title_complete")["active"], true);
    EXPECT_EQ(FindNamed(root, "btn_reward")["active"], false);
    // Pressing the withdrawal button also closes the task popup.
    EXPECT_EQ(r.dumps[2]["popups"], Json::array());
    EXPECT_NE(r.log.find("SDK打开提现页面"), std::string::npos) << "the host's withdrawal page was asked for";
}

TEST_F(GameRun, TaskRedDotMessagesOfAnyShapeKeepTheDotOnTheHostsWord) {
    const std::string dot = "inspect " + kTaskButton + "/redot\n";
    // The dot is inspected three times: before any message, after a well-formed isShow false, and
    // after a payload that is a string and a message with no payload.
    const Result r = Play("until Playing\n" + dot + "host {\"action\":\"task_redot\",\"jsonData\":{\"isShow\":false}}\n" + dot +
                          "host {\"action\":\"task_redot\",\"jsonData\":\"nonsense\"}\n"
                          "host {\"action\":\"task_redot\"}\n" + dot + "dump\n");
    ASSERT_EQ(r.code, 0) << r.log;
    ASSERT_EQ(r.dumps.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.dumps[i]["active"], true) << "the desktop host has a reward waiting";
    // The game still plays after the malformed messages.
    EXPECT_EQ(r.dumps[3]["state"], "Playing");
}
