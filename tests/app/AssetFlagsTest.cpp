/*
 * Covers the two command-line options that take an asset folder, then the asset checker itself on
 * a root put together label by label. The checker test plants three faults, expects one run to
 * report them together, then repairs them in the same folder and expects a run without errors. Its
 * steps therefore depend on their order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/AssetCheck.h"
#include "app/CommandLine.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TempAssetRoot.h"

using Game::CommandLine;
using TestSupport::TempAssetRoot;

TEST(AssetFlags, ParseBothFormsAndRejectEmptyFolders) {
    // One option takes its value from the next argument, the other after an equals sign.
    auto r = CommandLine::Parse({"--check-assets", "assets", "--assets=/tmp/a"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.options.checkAssets, "assets");
    EXPECT_EQ(r.options.assetsDir, "/tmp/a");
    // A missing value and an empty one are told apart by their messages.
    EXPECT_EQ(CommandLine::Parse({"--assets"}).error, "--assets needs a value");
    EXPECT_EQ(CommandLine::Parse({"--check-assets="}).error, "--check-assets needs a folder, got an empty value");
    EXPECT_NE(CommandLine::Usage().find("--check-assets DIR"), std::string::npos);
}

TEST(AssetFlags, CheckerListsEveryFaultAndExitsNonZero) {
    TempAssetRoot root;
    // What the game cannot start without, as shipped, but for the sounds.
    for (const char* label : {"common", "game_main", "uipanel", "resources"})
        std::filesystem::copy(Engine::Assets::DefaultRoot() / label, root.Path() / label, std::filesystem::copy_options::recursive);
    root.Write("common/a.template.json", R"({"root": {"name": "a", "components": [{"type": "Nope"}]}})");
    root.Write("uipanel/b.template.json", R"({"root": {"name": "b", "components": [{"type": "UIBinder",
        "properties": {"variables": [{"name": "n", "variableType": "Integer", "dataValue": "AQ=="}]}}]}})");
    std::ostringstream out, err;
    EXPECT_EQ(Game::RunAssetCheck(root.Path().string(), out, err), 1);
    const std::string errors = err.str();
    EXPECT_NE(errors.find("sounds: the label folder \"sounds\" is missing"), std::string::npos) << errors;
    EXPECT_NE(errors.find("common/a.template.json: /root/components/0/type: unknown component type \"Nope\""), std::string::npos);
    EXPECT_NE(errors.find("uipanel/b.template.json: /root/components/0/properties/variables/0/dataValue: a variable of type Integer needs 4 bytes, got 1"),
              std::string::npos) << errors;
    // The three are the missing sounds folder, the unknown component type and the short Integer
    // value, so the checker goes on after a fault.
    EXPECT_NE(out.str().find("3 faults"), std::string::npos) << out.str();

    // The folder alone settles the sounds fault, with no sound file in it. The two writes reuse
    // the faulty templates' paths to replace them.
    root.Folder("sounds");
    root.Write("common/a.template.json", TempAssetRoot::Template("a"));
    root.Write("uipanel/b.template.json", TempAssetRoot::Template("b"));
    // New streams, since the first pair still holds the text of the failed run.
    std::ostringstream out2, err2;
    EXPECT_EQ(Game::RunAssetCheck(root.Path().string(), out2, err2), 0) << err2.str();
    EXPECT_TRUE(err2.str().empty());
}
