/*
 * Runs the asset checker on copies of the build's asset root and compares its exit code and error
 * text with what is expected. A test makes a ShippedCopy, changes it through Edit or Write (or
 * leaves it alone), and passes it to Check, which returns the code and the errors together. A
 * broken file cannot affect another case, because every case gets its own copy. The expected
 * messages hold JSON paths with zero-based indexes, so moving a component, child or variable in a
 * shipped file can change the text expected here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/AssetCheck.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TempAssetRoot.h"
#include "engine/core/Files.h"

using TestSupport::TempAssetRoot;
using Json = nlohmann::ordered_json;

namespace {

// The build's asset root, copied so that a case can break one file of it.
class ShippedCopy : public TempAssetRoot {
public:
    // The base class is built before this body runs, so Path() can already be used as the target
    // of the copy.
    ShippedCopy() {
        std::filesystem::copy(Engine::Assets::DefaultRoot(), Path(), std::filesystem::copy_options::recursive);
    }
    // Rewrites one JSON file; the text "@HUGE@" in the result is replaced by `huge` (JSON can
    // write numbers a float cannot hold, which the tree itself cannot keep).
    void Edit(const std::string& file, const std::function<void(Json&)>& change, const std::string& huge = "") const {
        // Reads, changes and writes back in one go. The ordered JSON type keeps the keys in file
        // order, and dump() writes them without indentation, so the layout of the text changes but
        // not its meaning.
        const auto text = Engine::Files::ReadAll(Path() / file);
        // A shipped file that was moved or renamed stops the test here with its name, instead of
        // failing later in the parser.
        if (!text) throw std::runtime_error("the shipped root has no " + file);
        Json doc = Json::parse(*text);
        change(doc);
        std::string edited = doc.dump();
        // The search text includes the quotes, six characters plus two, hence the 8. With `huge`
        // as 1e39, ["@HUGE@",0] becomes [1e39,0], a bare number rather than a string. The search
        // restarts from the front each round, so `huge` must not hold the quoted marker itself or
        // the loop would not end.
        for (size_t at; (at = edited.find("\"@HUGE@\"")) != std::string::npos;) edited.replace(at, 8, huge);
        Write(file, edited);
    }
};

struct Outcome {
    int code;
    std::string errors;
};

// The normal output is collected because the checker wants a stream for it, then dropped: the
// cases judge the exit code and the error stream.
Outcome Check(const TempAssetRoot& root) {
    std::ostringstream out, err;
    const int code = Game::RunAssetCheck(root.Path().string(), out, err);
    return {code, err.str()};
}

// Returns a reference into `doc`, so pushing, erasing or assigning through it edits the document
// that Edit is about to write. It looks at the root's own components and takes the first UIBinder.
Json& Variables(Json& doc) {
    for (auto& c : doc["root"]["components"])
        if (c["type"] == "UIBinder") return c["properties"]["variables"];
    throw std::runtime_error("no binder");
}

}  // namespace

// A file nested past any real asset is named with its depth instead of being walked.
TEST(AssetCheck, NamesADeeplyNestedAsset) {
    ShippedCopy root;
    // As many closing brackets as opening ones make this well-formed JSON, so depth is the one
    // thing to object to: 100000 levels against a limit of 256.
    root.Write("game_main/deep.json", std::string(100000, '[') + std::string(100000, ']'));
    const Outcome o = Check(root);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.errors.find("plumory: game_main/deep.json: JSON nested 100000 levels deep, more than the 256 an asset may have\n"),
              std::string::npos)
        << o.errors;
}

// The baseline for the other cases: exit code 1 on a changed copy means little unless the
// unchanged copy gives 0.
TEST(AssetCheck, TheShippedRootPasses) {
    ShippedCopy root;
    const Outcome o = Check(root);
    EXPECT_EQ(o.code, 0) << o.errors;
}

// Each case breaks the shipped root in one way the game would meet at load or when it makes a
// view; the checker names the file and the JSON path, as the game's own reader does.
TEST(AssetCheck, RefusesWhatTheGameRefuses) {
    const std::string failure = "uipanel/window_failure/window_failure.template.json";
    const std::string success = "uipanel/window_success/window_success.template.json";
    const std::string level = "game_main/game_level_1.template.json";
    struct Case {
        const char* what;
        std::string file;
        std::function<void(Json&)> change;
        // Stays empty for the cases that put no marker in the document.
        std::string huge;
        // Written without the "plumory: " prefix and the line end, which the loop below adds.
        std::string expected;
    };
    const Case cases[] = {
        {"a level id written as text", "resources/GameConfig.json",
         [](Json& d) { d["levels"]["datas"][0]["id"] = "1"; }, "",
         "resources/GameConfig.json: /levels/datas/0/id: expected a whole number"},
        {"a template the game makes, gone", level, [](Json& d) { d = Json::object(); }, "",
         "game_main: the game makes \"game_main/game_level_1\", which is no template here"},
        {"a clip with an unknown key", "common/popup_animator.json",
         [](Json& d) { d["clips"]["open"]["speed"] = 2; }, "",
         "common/popup_animator.json: /clips/open/speed: unknown key \"speed\""},
        {"a clip field of the wrong type", "common/popup_animator.json",
         [](Json& d) { d["clips"]["close"]["loop"] = "yes"; }, "",
         "common/popup_animator.json: /clips/close/loop: expected true or false"},
        {"a variable a view needs, named twice", failure,
         [](Json& d) { Variables(d).push_back(Variables(d)[5]); }, "",
         failure + ": /root/components/3/properties/variables/6: WindowFailure needs the variable \"btn_again\", "
                   "which is named 2 times"},
        {"a node a view needs, sharing its name with a sibling", failure,
         [](Json& d) { d["root"]["children"][0]["children"].push_back(d["root"]["children"][0]["children"][5]); }, "",
         failure + ": /root/children/0/children/6/name: WindowFailure needs the variable \"btn_close\", but two nodes "
                   "under \"root\" are named \"btn_close\""},
        {"a variable a view needs, holding another component", success,
         [](Json& d) {
             // The entry keeps its name but now points at a node, so the name is found and the
             // complaint has to be about the component it holds. Variables finds the binder by
             // type, while the expected path names it by its index, 3.
             Variables(d)[5] = {{"name", "ball_num"}, {"variableType", "SceneObject"}, {"objectValue", {{"node", "root"}}}};
         },
         "",
         success + ": /root/components/3/properties/variables/5/objectValue: WindowSuccess reads the variable "
                   "\"ball_num\" as its Image component, which it does not hold"},
        {"a skill effect without its impact", "game_main/fx_hammer.template.json",
         [](Json& d) { Variables(d).erase(2); }, "",
         "game_main/fx_hammer.template.json: /root/components/0/properties/variables: FxHammer needs the variable "
         "\"spine_fx2\", which the root's UIBinder does not have"},
        {"a reward popup whose amount is no label", "uipanel/popup_reward_props/popup_reward_props.template.json",
         [](Json& d) {
             // The same idea for a label: "txt_num" is still there, but it holds the icon's node
             // instead of a Text component.
             Variables(d)[3] = {{"name", "txt_num"}, {"variableType", "SceneObject"}, {"objectValue", {{"node", "root/icon_node"}}}};
         },
         "",
         "uipanel/popup_reward_props/popup_reward_props.template.json: /root/components/3/properties/variables/3/"
         "objectValue: PopupRewardProps reads the variable \"txt_num\" as its Text component, which it does not hold"},
        {"a missing sprite", success,
         [](Json& d) { d["root"]["children"][0]["children"][1]["components"][0]["properties"]["sprite"] = "no_such"; }, "",
         success + ": /root/children/0/children/1/components/0/properties/sprite: no sprite \"no_such\" in "
                   "\"game_main/atlas_game_main\""},
        {"a pad layout naming a node the main window does not have", "game_main/window_game_main_pad.json",
         [](Json& d) { d["nodes"][1]["path"] = "top/no_such"; }, "",
         "game_main/window_game_main_pad.json: /nodes/1: no node at \"top/no_such\""},
        {"a pad layout with a size of the wrong type", "game_main/window_game_main_pad.json",
         [](Json& d) { d["nodes"][0]["sizeDelta"] = "wide"; }, "",
         "game_main/window_game_main_pad.json: /nodes/0: \"sizeDelta\" has a value of the wrong type"},
        {"a wall placed beyond what a float holds", level,
         [](Json& d) { d["root"]["children"][1]["rect"]["anchoredPosition"][0] = "@HUGE@"; }, "1e39",
         level + ": /root/children/1/rect/anchoredPosition: expected [x, y]"},
        {"a wall edge at a point beyond what a float holds", level,
         [](Json& d) {
             // The points become a JSON array because the first pair starts with a number. If both
             // pairs started with a string, the library would read the list as an object with
             // keys. After the marker is replaced, the second point is [-1e39,0]: a double can
             // hold that, but a float ends near 3.4e38.
             d["root"]["children"][7]["children"][2]["components"][0] = {
                 {"type", "EdgeCollider2D"}, {"properties", {{"points", {{-760, 0}, {"@HUGE@", 0}}}}}};
         },
         "-1e39",
         level + ": /root/children/7/children/2/components/0/properties/points: expected two or more points [x, y] of "
                 "finite numbers"},
    };
    // The checks in this loop are EXPECTs, so a failing case is reported by its `what` and the
    // rest of the table still runs.
    for (const Case& c : cases) {
        ShippedCopy root;
        root.Edit(c.file, c.change, c.huge);
        const Outcome o = Check(root);
        EXPECT_EQ(o.code, 1) << c.what;
        // Prefix and line end make this a match of the message through to the end of its line.
        // Further error lines beside it are allowed.
        EXPECT_NE(o.errors.find("plumory: " + c.expected + "\n"), std::string::npos) << c.what << ":\n" << o.errors;
    }
}
