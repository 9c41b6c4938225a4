// The art the game asks for by name is in the build's asset root, loads through the asset
// system without faults, and is exactly what the tools make from the sources.
#include <gtest/gtest.h>


#include "engine/assets/AssetLoader.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/SpriteAtlas.h"
#include "tools/ToolRun.h"

namespace {

using namespace ToolTest;

// Doubles from 2 up to and including 2048, which gives eleven strings: "2", "4", "8" and so on to
// "2048". Each value added here makes two more sprites required, because GameMainSprites builds a
// ball name and a text name from it.
std::vector<std::string> BallValues() {
    std::vector<std::string> v;
    for (int value = 2; value <= 2048; value *= 2) v.push_back(std::to_string(value));
    return v;
}

// The fixed names plus a pair per ball value: 2 gives "ball_n2a" and "txt_2". That makes 12 + 2 *
// 11 = 34 names which atlas_game_main must hold.
std::vector<std::string> GameMainSprites() {
    std::vector<std::string> names = {"wall", "floor", "line_warning", "line_dead", "pointer", "sight_dot",
                                      "fx_light_1", "fx_light_2", "fx_ring", "fx_spot", "bubble", "spark"};
    for (const auto& v : BallValues()) {
        names.push_back("ball_n" + v + "a");
        names.push_back("txt_" + v);
    }
    return names;
}

// Each praise word needs a "_cn" and an "_en" sprite, so "bingo" gives "txt_bingo_cn" and
// "txt_bingo_en", while a combo count has a single sprite such as "txt_combo_two". The spelling,
// "supperbingo" included, has to match the atlas, since GetSprite is asked for exactly these
// strings.
std::vector<std::string> CommonSprites() {
    std::vector<std::string> names = {"hammer", "bomb", "money", "btn_green", "btn_yellow", "btn_red", "panel",
                                      "btn_close", "red_packet", "bird", "hand", "progress_bg", "progress_fill",
                                      "icon_video", "avatar_1"};
    for (const char* n : {"bingo", "bingocool", "bingonice", "bingobang", "supperbingo"}) {
        names.push_back(std::string("txt_") + n + "_cn");
        names.push_back(std::string("txt_") + n + "_en");
    }
    for (const char* n : {"two", "three", "four", "five", "six", "seven", "eight"}) names.push_back(std::string("txt_combo_") + n);
    return names;
}

// One row drives both the sprite lookup and the rebuild. The label is passed to the loader and is
// also the first folder of the path, in the built assets and in the art sources alike. The atlas
// string is at once the source folder, the stem of the output files and the name the loaded atlas
// must report.
struct AtlasCase {
    std::string label;
    std::string folder;  // inside the label
    std::string atlas;
    std::vector<std::string> sprites;
};

// An atlas without a row here is neither searched for its sprites nor rebuilt for the byte
// comparison.
std::vector<AtlasCase> Atlases() {
    return {
        {"game_main", "", "atlas_game_main", GameMainSprites()},
        {"common", "", "atlas_common", CommonSprites()},
        {"uipanel", "popup_setting", "atlas_setting", {"btn_voice_on_01", "btn_voice_off_01", "btn_music_on_01", "btn_music_off_01", "npc_a03"}},
        {"uipanel", "popup_task", "atlas_task", {"icon_task"}},
        {"uipanel", "popup_sign_in", "atlas_signin", {"libao", "hongbao", "yellow", "green", "purple"}},
        {"uipanel", "popup_money", "atlas_money", {"rp_panel_red", "rp_panel_gold", "rp_panel_fail", "rp_flap", "rp_seal",
                                                   "rp_coin", "rp_coins", "badge_video", "tag_anti", "bar_bg", "bar_fill",
                                                   "level_bar_bg", "level_bar_fill"}},
        {"uipanel", "popup_withdrawal", "atlas_withdrawal", {"item_bg", "badge", "bar_fill", "cash", "wechat", "check_box", "check_tick"}},
    };
}

// Bare stems, because two paths are made from each: "sounds/bgm_1.wav" in the built assets and
// "sounds/bgm_1.json" as the recipe in the art sources.
const std::vector<std::string> kClips = {
    "sfx_merge", "sfx_fire", "sfx_hammer_bg", "sfx_hammer", "sfx_bomb", "sfx_end_turn", "sfx_super_redpacket",
    "ui_window_close", "sfx_combo_bingo", "sfx_combo_bingocool", "sfx_combo_bingonice", "sfx_combo_bingobang",
    "sfx_combo_supperbingo", "bgm_1"};

// Loads one built file through the asset system, the way the game's preload reads it.
template <class T>
std::shared_ptr<const T> LoadBuilt(const std::string& relative, const std::string& label) {
    // Each loader error becomes a non-fatal failure, so the test fails even if an asset was
    // returned along with it.
    std::vector<Engine::AssetError> errors;
    auto asset = Engine::AssetLoader::LoadFile(BuiltAssets(), relative, label, errors);
    for (const auto& e : errors) ADD_FAILURE() << e.Text();
    // Gives null when nothing was loaded and also when the asset is of another type than T, so
    // callers check the result before using it.
    return std::dynamic_pointer_cast<const T>(asset);
}

// With a folder: "uipanel/popup_task/atlas_task.atlas.json". With an empty folder the extra slash
// is left out too: "common/atlas_common.atlas.json".
std::string AtlasFile(const AtlasCase& c) {
    return c.label + "/" + (c.folder.empty() ? "" : c.folder + "/") + c.atlas + ".atlas.json";
}

TEST(ArtAssets, EverySpriteTheGameNamesIsInItsAtlas) {
    for (const auto& c : Atlases()) {
        auto atlas = LoadBuilt<Engine::SpriteAtlas>(AtlasFile(c), c.label);
        ASSERT_NE(atlas, nullptr) << AtlasFile(c);
        EXPECT_EQ(atlas->Name(), c.atlas);
        // Missing sprites are non-fatal, so one run lists all of them; only a null atlas, which
        // could not be dereferenced, ends the test early.
        for (const auto& name : c.sprites) EXPECT_NE(atlas->GetSprite(name), nullptr) << c.atlas << " lacks " << name;
    }
}

TEST(ArtAssets, NineSliceSpritesCarryTheirBorders) {
    auto atlas = LoadBuilt<Engine::SpriteAtlas>("common/atlas_common.atlas.json", "common");
    ASSERT_NE(atlas, nullptr);
    auto panel = atlas->GetSprite("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(panel->border.left, 0);
    EXPECT_GT(panel->border.top, 0);
    // Strictly less, so at least one column is left between the borders to stretch: with borders
    // of 20 and 20 the panel must be 41 pixels wide or more.
    EXPECT_LT(panel->border.left + panel->border.right, panel->rect.size.x);
}

TEST(ArtAssets, EveryClipTheGamePlaysIsASoundAsset) {
    for (const auto& name : kClips) {
        auto clip = LoadBuilt<Engine::AudioClip>("sounds/" + name + ".wav", "sounds");
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->GetFormat(), Engine::AudioClip::Format::Wav);
    }
}

// Two runs of the tools on the same sources give the bytes the build put in the asset root.
TEST(ArtAssets, ToolsGiveTheSameBytesOnEveryRun) {
    const auto scratch = Scratch("repeat");
    for (const auto& c : Atlases()) {
        // Appending an empty folder adds no path segment, so "common" resolves to
        // common/atlas_common here and to common below.
        const auto source = ArtDir() / c.label / c.folder / c.atlas;
        const auto built = BuiltAssets() / c.label / c.folder;
        for (int run = 0; run < 2; ++run) {
            // Each run writes to its own folder, so the second run starts without the first one's
            // output and both are compared with the build.
            const auto out = scratch / std::to_string(run) / c.atlas;
            auto r = RunTool("atlas-pack", {"pack", "--name", c.atlas, "--out", out.string(), source.string()}, scratch);
            ASSERT_EQ(r.exitCode, 0) << r.errors;
            for (const char* ext : {".atlas.json", ".rgba.zst"})
                EXPECT_EQ(ReadBytes(out / (c.atlas + ext)), ReadBytes(built / (c.atlas + ext))) << c.atlas << ext << " run " << run;
        }
    }
    for (const auto& name : kClips) {
        for (int run = 0; run < 2; ++run) {
            const auto out = scratch / std::to_string(run) / (name + ".wav");
            auto r = RunTool("sfx-synth", {(ArtDir() / "sounds" / (name + ".json")).string(), out.string()}, scratch);
            ASSERT_EQ(r.exitCode, 0) << r.errors;
            EXPECT_EQ(ReadBytes(out), ReadBytes(BuiltAssets() / "sounds" / (name + ".wav"))) << name << " run " << run;
        }
    }
    std::filesystem::remove_all(scratch);
}

}  // namespace
