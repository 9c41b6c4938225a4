/*
 * Writes small asset folders to a temporary root and loads them through Assets, straight through
 * the loader, or through the checker. In Assets, workers read a label's files, and a later frame
 * on the main thread completes the operation and runs its callback, so tests wait for the workers
 * and then step a frame. Faults are collected per file and leave the other assets of a label
 * usable. Other tests cover the compressed page format, whose damage may show at load or only when
 * the pixels are unpacked.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/assets/AssetChecker.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/PagePixels.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TempAssetRoot.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

using namespace Engine;
using TestSupport::TempAssetRoot;

namespace {

// A label with one asset of every kind, and one broken template.
void WriteCommon(const TempAssetRoot& root) {
    root.Write("common/popup/window_dialog_small.template.json", TempAssetRoot::Template("window_dialog_small"));
    root.Write("common/broken.template.json", R"({"root": {"name": "broken", "components": [{"type": "NoSuchType"}]}})");
    root.Png("common/atlas_common.png", 32, 16);
    root.Write("common/atlas_common.atlas.json",
               R"({"page": "atlas_common.png", "frames": {"btn_ok": {"rect": [0, 0, 16, 16]}, "dot": {"rect": [16, 0, 4, 4], "pivot": [0, 1]}}})");
    root.Write("common/sfx_click.wav", TempAssetRoot::Wav());
    // Here b stands before a; the load test expects b as the first key, which shows that parsing
    // keeps the file's order and does not sort.
    root.Write("common/table.json", R"({"b": 1, "a": 2})");
}

// Runs frames until the operation is done (the worker decodes meanwhile).
void RunUntilDone(Runtime& runtime, Assets& assets, const AssetHandle& op) {
    // WaitIdle lets the workers finish reading, and the frame after it lets the main thread
    // complete the operation; WaitIdle alone would not finish it. The cap of 200 ends a stuck load
    // without hanging, so callers still have to check the outcome.
    for (int i = 0; i < 200 && !op->IsDone(); ++i) {
        assets.WaitIdle();
        runtime.Frame(1.0 / 60);
    }
}

}  // namespace

TEST(Assets, LabelLoadsOnWorkerAndCompletesOnALaterFrame) {
    Runtime runtime;
    TempAssetRoot root;
    WriteCommon(root);
    LogCapture log;
    Assets assets(root.Path());

    int calls = 0;
    auto op = assets.LoadLabel("common", [&](const AssetOperation& done) {
        ++calls;
        // A label with a broken file still counts as succeeded; the fault is found in Errors.
        EXPECT_TRUE(done.Succeeded());
    });
    assets.WaitIdle();
    EXPECT_FALSE(op->IsDone()) << "completion waits for the main thread";
    EXPECT_EQ(calls, 0);
    runtime.Frame(1.0 / 60);
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(calls, 1);

    // The broken template is left out and named; the others load.
    std::vector<std::string> names;
    for (const auto& a : op->Result()) names.push_back(a->Name());
    // The order matches the sorted file paths, not the names: popup/window_dialog_small comes
    // before sfx_click.
    EXPECT_EQ(names, (std::vector<std::string>{"atlas_common", "window_dialog_small", "sfx_click", "table"}));
    ASSERT_EQ(op->Errors().size(), 1u);
    EXPECT_EQ(op->Errors()[0].file, "common/broken.template.json");
    EXPECT_EQ(op->Errors()[0].jsonPath, "/root/components/0/type");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "common/broken.template.json: /root/components/0/type"));

    // The file lies directly in common, yet an address with a folder in between finds it: the
    // label at the front and the name at the end decide.
    auto atlas = assets.Find<SpriteAtlas>("common/anything/atlas_common");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Page()->width, 32);
    EXPECT_EQ(atlas->Page()->rgba.size(), 32u * 16 * 4);
    EXPECT_EQ(atlas->GetSprite("dot")->rect.size.x, 4);
    EXPECT_EQ(atlas->GetSprite("dot")->pivot.y, 1);
    EXPECT_FALSE(atlas->GetSprite("missing"));
    EXPECT_EQ(assets.Find<AudioClip>("common/sfx_click")->GetFormat(), AudioClip::Format::Wav);
    EXPECT_EQ(assets.Find<JsonAsset>("common/table")->Data().begin().key(), "b");
    // Other kinds that share the name are passed over.
    EXPECT_FALSE(assets.Find<TemplateAsset>("common/atlas_common"));

    Node* copy = assets.Instantiate(*assets.Find<TemplateAsset>("common/popup/window_dialog_small"), nullptr);
    EXPECT_EQ(copy->Name(), "window_dialog_small");

    // Releasing the operation takes its label out, so an address that worked above now finds
    // nothing.
    op->Release();
    EXPECT_FALSE(assets.IsLabelLoaded("common"));
    EXPECT_FALSE(assets.Find("common/table"));
}

TEST(Assets, MissingLabelFailsAndSingleAssetsLoadByAddress) {
    Runtime runtime;
    TempAssetRoot root;
    WriteCommon(root);
    LogCapture log;
    Assets assets(root.Path());

    // The operation still finishes, as a failure with a text, so waiting on IsDone does not go on
    // for ever when the folder is absent.
    auto missing = assets.LoadLabel("sounds");
    RunUntilDone(runtime, assets, missing);
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->Succeeded());
    EXPECT_NE(missing->Failure().find("no label folder \"sounds\""), std::string::npos);

    // A label is a folder of the root, never a way out of it.
    for (const char* outside : {"..", ".", "common/.."}) {
        auto op = assets.LoadLabel(outside);
        RunUntilDone(runtime, assets, op);
        EXPECT_FALSE(op->Succeeded()) << outside;
    }

    auto one = assets.LoadAsset("common/x/window_dialog_small");
    RunUntilDone(runtime, assets, one);
    ASSERT_TRUE(one->Succeeded());
    ASSERT_EQ(one->Result().size(), 1u);
    EXPECT_EQ(one->Result()[0]->Kind(), AssetKind::Template);

    // With a single asset nothing is left when its file is broken, so the operation fails, while
    // the same fault inside a label load leaves the label succeeded.
    auto bad = assets.LoadAsset("common/broken");
    RunUntilDone(runtime, assets, bad);
    EXPECT_FALSE(bad->Succeeded());
    EXPECT_EQ(bad->Errors().size(), 1u);
}

TEST(Assets, FileFaultsAreReportedPerAsset) {
    struct Case {
        const char* file;
        std::string content;
        const char* fragment;
    };
    // A file's kind comes from its extension and its bytes are then checked against it: OGG bytes
    // in a .wav and a RIFF header in an .ogg are both refused. The atlas cases fail on their page
    // instead: absent, outside the label, or too small for a frame 99 wide.
    const Case cases[] = {
        {"game_main/a.template.json", "{ not json", "invalid JSON"},
        {"game_main/b.wav", "OggS....", "not a WAV file"},
        {"game_main/c.ogg", "RIFF....WAVE", "not an OGG file"},
        {"game_main/d.txt", "hello", "unknown kind of asset"},
        {"game_main/e.atlas.json", R"({"page": "nowhere.png", "frames": {}})", "cannot read the page"},
        {"game_main/f.atlas.json", R"({"page": "../common/x.png", "frames": {}})", "PNG page in the same label"},
        {"game_main/g.atlas.json", R"({"page": "g.png", "frames": {"s": {"rect": [0, 0, 99, 1]}}})", "outside the 8x8 page"},
        {"game_main/stray.png", "", "no atlas of the label names"},
    };
    for (const Case& c : cases) {
        TempAssetRoot root;
        root.Png("game_main/g.png", 8, 8);
        if (std::string(c.file).ends_with(".png"))
            root.Png(c.file, 4, 4);
        else
            root.Write(c.file, c.content);
        root.Write("game_main/ok.template.json", TempAssetRoot::Template("ok"));
        // g.png needs an atlas that names it, or it would itself be reported as a stray page. The
        // case that brings its own g.atlas.json skips this, since the write would replace the
        // faulty file.
        if (std::string(c.file) != "game_main/g.atlas.json")
            root.Write("game_main/g.atlas.json", R"({"page": "g.png", "frames": {}})");
        LabelContents contents = AssetLoader::LoadLabel(root.Path(), "game_main");
        ASSERT_TRUE(contents.found) << c.file;
        bool named = false;
        for (const auto& e : contents.errors) named |= e.file == c.file && e.Text().find(c.fragment) != std::string::npos;
        EXPECT_TRUE(named) << c.file << ": " << (contents.errors.empty() ? "no error" : contents.errors[0].Text());
        bool okLoaded = false;
        for (const auto& a : contents.assets) okLoaded |= a->Name() == "ok";
        EXPECT_TRUE(okLoaded) << c.file;
    }
}

TEST(Assets, DuplicateNamesOfOneKindAreAFault) {
    TempAssetRoot root;
    root.Write("uipanel/a/panel.template.json", TempAssetRoot::Template("panel"));
    root.Write("uipanel/b/panel.template.json", TempAssetRoot::Template("panel"));
    root.Write("uipanel/panel.json", "{}");
    LabelContents contents = AssetLoader::LoadLabel(root.Path(), "uipanel");
    // Names have to be unique only within a kind: the two templates clash and the one with the
    // earlier path stays, while the JSON panel sits beside it.
    ASSERT_EQ(contents.assets.size(), 2u);  // the first template and the JSON data
    ASSERT_EQ(contents.errors.size(), 1u);
    EXPECT_EQ(contents.errors[0].file, "uipanel/b/panel.template.json");
}

TEST(Assets, BuiltInResourcesLoadByName) {
    Runtime runtime;
    TempAssetRoot root;
    root.Write("resources/UIRoot.template.json", TempAssetRoot::Template("UIRoot"));
    root.Write("resources/GameConfig.json", R"({"BallConfigs": []})");
    LogCapture log;
    Assets assets(root.Path());
    // Resources are read in the call itself, with no frame stepped and no operation to wait for.
    auto ui = assets.LoadResource<TemplateAsset>("UIRoot");
    ASSERT_TRUE(ui);
    EXPECT_EQ(assets.LoadResource<TemplateAsset>("UIRoot"), ui) << "kept after the first read";
    EXPECT_TRUE(assets.LoadResource<JsonAsset>("GameConfig")->Data().contains("BallConfigs"));
    EXPECT_FALSE(assets.LoadResource("Missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no built-in resource \"Missing\""));
}

TEST(Assets, ATemplateCopyFindsAnAtlasAmongTheBuiltInResourcesBeforeAnyLabelLoads) {
    // The UI root is copied before the labels load; what it draws must come from the resources.
    class SpriteProbe : public Component {
    public:
        std::shared_ptr<const Sprite> sprite;
    };
    // The reader runs when a template is loaded and makes a recipe; copying the template then
    // calls Create for the component, and Link to look up its references. Both are const, so what
    // belongs to one copy is kept in the component, not in the recipe.
    ComponentRegistry::Global().Register("SpriteProbe", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
        struct Recipe final : ComponentRecipe {
            TemplateRef atlas;
            Component* Create(Node& n) const override { return n.AddComponent<SpriteProbe>(); }
            void Link(Component& c, const TemplateLinker& l) const override {
                std::string fault;
                // The cast relies on Link being handed the component that this recipe's Create
                // made. The fault text is not passed on; a failed lookup shows as a null sprite.
                static_cast<SpriteProbe&>(c).sprite = l.SpriteAt(atlas, "bar", fault);
            }
        };
        auto recipe = std::make_shared<Recipe>();
        // Dereferencing Raw's result relies on the property being there, as it is in both
        // templates written below.
        recipe->atlas = r.Reference(*r.Raw("atlas"), r.PathOf("atlas"));
        return recipe;
    });
    Runtime runtime;
    TempAssetRoot root;
    root.Png("resources/atlas_boot.png", 8, 8);
    root.Write("resources/atlas_boot.atlas.json", R"({"page": "atlas_boot.png", "frames": {"bar": {"rect": [0, 0, 8, 4]}}})");
    // Makes two screens that differ only in the atlas address: Screen_r names
    // resources/atlas_boot, which exists, and Screen_c names common/atlas_boot, whose label is not
    // loaded.
    for (const char* address : {"resources/atlas_boot", "common/atlas_boot"})
        root.Write(std::string("resources/Screen_") + (address[0] == 'r' ? "r" : "c") + ".template.json",
                   std::string(R"({"root": {"name": "s", "components": [{"type": "SpriteProbe", "properties": {"atlas": {"asset": ")") +
                       address + R"("}}}]}})");
    Assets assets(root.Path());
    auto screen = assets.LoadResource<TemplateAsset>("Screen_r");
    ASSERT_TRUE(screen);
    Node* copy = assets.Instantiate(*screen, nullptr);
    ASSERT_NE(copy, nullptr);
    const auto& sprite = copy->GetComponent<SpriteProbe>()->sprite;
    ASSERT_TRUE(sprite) << "the atlas was read from the resources";
    EXPECT_EQ(sprite->rect.size.y, 4);
    EXPECT_TRUE(assets.LoadResource<SpriteAtlas>("atlas_boot")) << "and is kept among them";
    // A label's address still needs its label loaded.
    auto other = assets.LoadResource<TemplateAsset>("Screen_c");
    ASSERT_TRUE(other);
    LogCapture log;
    Node* second = assets.Instantiate(*other, nullptr);
    ASSERT_NE(second, nullptr);
    // The copy is still made; only the reference stays empty.
    EXPECT_FALSE(second->GetComponent<SpriteProbe>()->sprite);
}

TEST(AssetChecker, ListsEveryFaultAcrossLabels) {
    TempAssetRoot root;
    WriteCommon(root);
    root.Write("uipanel/w.template.json",
               R"({"root": {"name": "w", "components": [{"type": "NoSuchType"}], "children": [{"name": 5}]}})");
    // An empty folder is enough for resources to count as present, whereas sounds has no folder
    // and is reported.
    root.Folder("resources");
    // A page damaged inside its compressed pixels loads (the game finds it on its first draw);
    // the checker decompresses every page.
    std::string page = TempAssetRoot::PageBytes(8, 4);
    // XOR with a non-zero value is certain to change the byte, and the length stays the same, so
    // the damage shows only on decompressing.
    page[page.size() - 6] = static_cast<char>(page[page.size() - 6] ^ 0x5A);
    root.Write("uipanel/atlas_u.rgba.zst", page);
    root.Write("uipanel/atlas_u.atlas.json", R"({"page": "atlas_u.rgba.zst", "frames": {}})");
    const auto report = AssetChecker::Check(root.Path(), {"common", "sounds", "uipanel", "resources"});
    EXPECT_FALSE(report.Ok());
    std::vector<std::string> texts;
    for (const auto& e : report.errors) texts.push_back(e.Text());
    auto has = [&](const std::string& fragment) {
        for (const auto& t : texts)
            if (t.find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("sounds: the label folder \"sounds\" is missing"));
    EXPECT_TRUE(has("common/broken.template.json: /root/components/0/type"));
    // w.template.json holds two faults, and both have to be listed: checking goes on after the
    // first one in a file.
    EXPECT_TRUE(has("uipanel/w.template.json: /root/children/0/name"));
    EXPECT_TRUE(has("uipanel/w.template.json: /root/components/0/type"));
    EXPECT_TRUE(has("uipanel/atlas_u.atlas.json: /page: cannot decode the page \"uipanel/atlas_u.rgba.zst\": damaged pixel data"));

    TempAssetRoot clean;
    clean.Write("common/a.template.json", TempAssetRoot::Template("a"));
    clean.Folder("resources");
    EXPECT_TRUE(AssetChecker::Check(clean.Path(), {"common", "resources"}).Ok());
}

// Trees nested past any real asset are refused with the file and the depth, wherever a file is
// read: a label the game loads, a built-in resource, and the checker. A JSON data asset, a
// template and the configuration are each a kind the game walks.
TEST(Assets, DeeplyNestedJsonIsRefusedWithItsDepth) {
    // Recursion of one level per bracket could run out of stack on such a tree, so the depth has
    // to be refused before anything walks it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepTemplate = R"({"root": {"name": "t", "components": [{"type": "Image", "properties": {"color": )" +
                                     deep + "}}]}}";
    // Nested as deep as an asset may be: still loads.
    const int limit = AssetLoader::kMaxJsonDepth;
    const std::string atLimit = std::string(limit, '[') + std::string(limit, ']');
    Runtime runtime;
    TempAssetRoot root;
    root.Write("common/deep.json", deep);
    root.Write("common/deep_t.template.json", deepTemplate);
    root.Write("common/at_limit.json", atLimit);
    root.Write("common/ok.template.json", TempAssetRoot::Template("ok"));
    root.Write("resources/GameConfig.json", "{\"levels\": " + deep + "}");
    auto depthText = [&](int depth) {
        return "JSON nested " + std::to_string(depth) + " levels deep, more than the " + std::to_string(limit) +
               " an asset may have";
    };
    {
        LogCapture log;
        Assets assets(root.Path());
        auto op = assets.LoadLabel("common");
        RunUntilDone(runtime, assets, op);
        ASSERT_TRUE(op->Succeeded());
        std::vector<std::string> names;
        for (const auto& a : op->Result()) names.push_back(a->Name());
        EXPECT_EQ(names, (std::vector<std::string>{"at_limit", "ok"}));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "common/deep.json: " + depthText(100000)));
        // Five containers surround the colour value (the outer object, root, components, the
        // component and properties), so 100000 becomes 100005; GameConfig's one outer object
        // likewise gives 100001. The full depth is reported, not the point where the limit was
        // passed.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "common/deep_t.template.json: " + depthText(100005)));
        EXPECT_FALSE(assets.LoadResource<JsonAsset>("GameConfig"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "resources/GameConfig.json: " + depthText(100001)));
    }
    const auto report = AssetChecker::Check(root.Path(), {"common", "resources"});
    std::vector<std::string> texts;
    for (const auto& e : report.errors) texts.push_back(e.Text());
    // Comparing the whole list also shows that at_limit.json and ok.template.json give no error,
    // and that faults come label by label in path order.
    EXPECT_EQ(texts, (std::vector<std::string>{"common/deep.json: " + depthText(100000),
                                               "common/deep_t.template.json: " + depthText(100005),
                                               "resources/GameConfig.json: " + depthText(100001)}));
}

TEST(Assets, ShutdownDropsQueuedLoadsAndRefusesNewOnes) {
    Runtime runtime;
    TempAssetRoot root;
    WriteCommon(root);
    LogCapture log;
    Assets assets(root.Path());
    int completed = 0;
    // Far more loads than workers: the loads running finish (and workers may take a few more
    // while the rest are being asked for), those still queued are dropped.
    constexpr int kLoads = 200;
    for (int i = 0; i < kLoads; ++i) assets.LoadLabel("common", [&](const AssetOperation&) { ++completed; });
    assets.Shutdown();
    // Gives completions of loads that did finish the chance to run, so the low count below means
    // dropped loads, not undelivered ones.
    runtime.RunFrames(3);
    EXPECT_LT(completed, kLoads / 2) << "the queued loads are dropped";
    auto late = assets.LoadLabel("common");
    // Refused at once: the operation comes back already done, with no frame stepped.
    EXPECT_TRUE(late->IsDone());
    EXPECT_FALSE(late->Succeeded());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "shut down"));
}

TEST(ImageData, DecodesPngAndRefusesOtherBytes) {
    TempAssetRoot root;
    root.Png("p.png", 3, 2);
    const auto png = Files::ReadAll(root.Path() / "p.png");
    ASSERT_TRUE(png);
    auto image = ImageData::Decode(*png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->rgba.size(), 3u * 2 * 4);
    EXPECT_EQ(image->rgba[0], 200);

    std::string why;
    // Empty input, a GIF signature, a BMP signature and a PNG cut in half. The BMP string needs
    // its length given as 6, since it would otherwise end at its first zero byte.
    for (const std::string& bad : {std::string(), std::string("GIF89a......"), std::string("BM\x36\0\0\0", 6),
                                   png->substr(0, png->size() / 2)}) {
        EXPECT_FALSE(ImageData::Decode(bad, &why)) << bad.size();
        EXPECT_FALSE(why.empty());
    }
}

TEST(PagePixels, RoundTripsAndNamesWhatIsWrongWithADamagedPage) {
    const std::string page = TempAssetRoot::PageBytes(5, 3);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(PagePixels::Decode(page, w, h, rgba));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    ASSERT_EQ(rgba.size(), 5u * 3 * 4);
    // Index 7 on a page 5 wide is row 1, column 2; its four bytes start at 28, so 28 is red and 30
    // is blue.
    EXPECT_EQ(rgba[4 * 7 + 0], 7);  // the eighth pixel
    EXPECT_EQ(rgba[4 * 7 + 2], 9);
    EXPECT_EQ(rgba[4 * 14 + 3], 255);

    // The header is a zstd skippable frame: "RGBA" at 8, the width at 12, the height at 16.
    auto withU32 = [&](size_t at, uint32_t v) {
        // Writes v over four bytes, lowest byte first, in a copy of the page: 4097 (0x1001)
        // becomes 01 10 00 00. The length does not change.
        std::string s = page;
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    std::string flipped = page;
    flipped[flipped.size() - 6] = static_cast<char>(flipped[flipped.size() - 6] ^ 0x5A);  // inside the checksum
    struct Case {
        const char* what;
        std::string bytes;
        const char* fragment;
        bool foundWithoutDecompressing;  // by Check, the look a page gets when it is loaded
    };
    // Each entry spoils the valid 5x3 page in one way or is no page at all. A width of 6 would
    // need 6 * 3 * 4 = 72 bytes where the page holds 60. Cutting at 20 leaves just the header,
    // which ends after the four bytes of height at 16.
    const Case cases[] = {
        {"empty", "", "no page header", true},
        {"a PNG", "\x89PNG\r\n\x1a\n........", "no page header", true},
        {"another tag", page.substr(0, 8) + "RGB " + page.substr(12), "no page header", true},
        {"no width", withU32(12, 0), "size of 0x3", true},
        {"too tall", withU32(16, PagePixels::kMaxSide + 1), "size of 5x4097", true},
        {"a size the pixels do not have", withU32(12, 6), "does not hold 6x3", true},
        {"cut short", page.substr(0, page.size() - 9), "damaged pixel data", true},
        {"header only", page.substr(0, 20), "damaged pixel data", true},
        {"bytes after the frame", page + "xyz", "3 bytes follow", true},
        {"a damaged byte", flipped, "damaged pixel data", false},
    };
    for (const Case& c : cases) {
        std::string why;
        rgba.assign(3, 1);
        EXPECT_FALSE(PagePixels::Decode(c.bytes, w, h, rgba, &why)) << c.what;
        EXPECT_NE(why.find(c.fragment), std::string::npos) << c.what << ": " << why;
        std::string checked;
        // Check has to refuse what shows without decompressing, yet it accepts the page whose only
        // fault is inside the pixel data. A page that passes Check can therefore still fail in
        // Decode.
        EXPECT_EQ(PagePixels::Check(c.bytes, w, h, &checked), !c.foundWithoutDecompressing) << c.what;
        if (c.foundWithoutDecompressing) {
            // Both give the same words, so the message does not depend on which of the two found
            // the fault.
            EXPECT_EQ(checked, why) << c.what;
        }
    }
    ASSERT_TRUE(PagePixels::Check(page, w, h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    // An empty result is the refusal, for a side of 0 as well as for one past the limit. The
    // buffer is much too small for 4097 pixels, so the size has to be judged before a pixel is
    // read.
    EXPECT_TRUE(PagePixels::Encode(0, 4, rgba.data()).empty());
    EXPECT_TRUE(PagePixels::Encode(PagePixels::kMaxSide + 1, 1, rgba.data()).empty());
}

TEST(Assets, AtlasPagesInTheRgbaFormatLoadAndADamagedOneIsNamed) {
    TempAssetRoot root;
    root.Page("game_main/atlas_a.rgba.zst", 8, 4);
    root.Write("game_main/atlas_a.atlas.json", R"({"page": "atlas_a.rgba.zst", "frames": {"s": {"rect": [4, 0, 4, 4]}}})");
    std::string damaged = TempAssetRoot::PageBytes(8, 4);
    // Cutting the end off is noticed when the label loads, so atlas_b is left out, unlike atlas_c,
    // whose length is right.
    damaged.resize(damaged.size() - 4);
    root.Write("game_main/atlas_b.rgba.zst", damaged);
    root.Write("game_main/atlas_b.atlas.json", R"({"page": "atlas_b.rgba.zst", "frames": {}})");
    root.Page("game_main/stray.rgba.zst", 2, 2);
    // Damaged inside the compressed pixels, where only decompressing finds it.
    std::string inside = TempAssetRoot::PageBytes(8, 4);
    inside[inside.size() - 6] = static_cast<char>(inside[inside.size() - 6] ^ 0x5A);
    root.Write("game_main/atlas_c.rgba.zst", inside);
    root.Write("game_main/atlas_c.atlas.json", R"({"page": "atlas_c.rgba.zst", "frames": {"t": {"rect": [0, 0, 8, 4]}}})");

    LabelContents contents = AssetLoader::LoadLabel(root.Path(), "game_main");
    ASSERT_TRUE(contents.found);
    ASSERT_EQ(contents.assets.size(), 2u);
    auto atlas = std::dynamic_pointer_cast<const SpriteAtlas>(contents.assets[0]);
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->Page());
    EXPECT_EQ(atlas->Page()->width, 8);
    EXPECT_EQ(atlas->Page()->height, 4);
    // The page stays compressed until it is drawn; unpacked, it has its pixels.
    EXPECT_TRUE(atlas->Page()->IsPacked());
    EXPECT_TRUE(atlas->Page()->rgba.empty());
    EXPECT_EQ(atlas->Page()->source, "game_main/atlas_a.rgba.zst");
    // Unpacking changes the shared page in place: the packed state ends and rgba is filled with 8
    // * 4 * 4 = 128 bytes.
    ASSERT_TRUE(atlas->Page()->Unpack());
    EXPECT_FALSE(atlas->Page()->IsPacked());
    ASSERT_EQ(atlas->Page()->rgba.size(), 8u * 4 * 4);
    EXPECT_EQ(atlas->Page()->rgba[4 * 5], 5);
    EXPECT_TRUE(atlas->Page()->Unpack()) << "nothing left to unpack";
    ASSERT_TRUE(atlas->GetSprite("s"));

    // The page damaged inside loads, its sprites checked against its size; unpacking it fails
    // with the reason, leaves no pixels, and keeps failing the same way.
    auto late = std::dynamic_pointer_cast<const SpriteAtlas>(contents.assets[1]);
    ASSERT_TRUE(late);
    ASSERT_TRUE(late->GetSprite("t"));
    std::string why;
    EXPECT_FALSE(late->Page()->Unpack(&why));
    EXPECT_NE(why.find("damaged pixel data"), std::string::npos) << why;
    EXPECT_EQ(late->Page()->UnpackError(), why);
    EXPECT_TRUE(late->Page()->rgba.empty());
    // IsPacked is false after a failure too, so it cannot tell whether there are pixels; rgba or
    // UnpackError has to be asked.
    EXPECT_FALSE(late->Page()->IsPacked());
    std::string again;
    EXPECT_FALSE(late->Page()->Unpack(&again));
    EXPECT_EQ(again, why);

    auto named = [&](const std::string& file, const std::string& fragment) {
        for (const auto& e : contents.errors)
            if (e.file == file && e.Text().find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(named("game_main/atlas_b.atlas.json", "cannot decode the page \"game_main/atlas_b.rgba.zst\": damaged"));
    EXPECT_TRUE(named("game_main/stray.rgba.zst", "no atlas of the label names"));
    // atlas_c adds no error here, since its damage is not visible until unpacking.
    EXPECT_EQ(contents.errors.size(), 2u);
}

// Labels load side by side on the workers; each completes whole, on the main thread, however
// their loads interleave.
TEST(Assets, ManyLabelsAskedForAtOnceEachCompleteWhole) {
    Runtime runtime;
    TempAssetRoot root;
    constexpr int kLabels = 12;
    for (int i = 0; i < kLabels; ++i) {
        const std::string label = "label" + std::to_string(i);
        // Each label's page has its own width, 64 to 75, so a page that ended up in another label
        // would show in the check below. Template names t0 to t4 repeat in each label, which makes
        // the lookup depend on the label too.
        root.Page(label + "/atlas_" + label + ".rgba.zst", 64 + i, 32);
        root.Write(label + "/atlas_" + label + ".atlas.json",
                   R"({"page": "atlas_)" + label + R"(.rgba.zst", "frames": {"s": {"rect": [0, 0, 8, 8]}}})");
        for (int t = 0; t < 5; ++t)
            root.Write(label + "/t" + std::to_string(t) + ".template.json", TempAssetRoot::Template("t" + std::to_string(t)));
        root.Write(label + "/sfx.wav", TempAssetRoot::Wav());
    }
    Assets assets(root.Path());
    std::vector<AssetHandle> ops;
    std::vector<std::string> order;
    const std::thread::id main = std::this_thread::get_id();
    for (int i = 0; i < kLabels; ++i)
        ops.push_back(assets.LoadLabel("label" + std::to_string(i), [&](const AssetOperation& op) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            // The callbacks run on the main thread, so order needs no lock.
            order.push_back(op.Key());
        }));
    for (int frame = 0; frame < 200 && order.size() < kLabels; ++frame) {
        assets.WaitIdle();
        runtime.Frame(1.0 / 60);
    }
    ASSERT_EQ(order.size(), static_cast<size_t>(kLabels));
    for (int i = 0; i < kLabels; ++i) {
        const std::string label = "label" + std::to_string(i);
        ASSERT_TRUE(ops[i]->Succeeded()) << label;
        // What follows << is evaluated only when the check fails, and then there is an error to
        // index.
        EXPECT_TRUE(ops[i]->Errors().empty()) << label << ": " << ops[i]->Errors()[0].Text();
        // One atlas, five templates and one sound; the page belongs to its atlas and is not
        // counted.
        EXPECT_EQ(ops[i]->Result().size(), 7u) << label;
        auto atlas = assets.Find<SpriteAtlas>(label + "/atlas_" + label);
        ASSERT_TRUE(atlas) << label;
        EXPECT_EQ(atlas->Page()->width, 64 + i);
        EXPECT_TRUE(assets.Find<TemplateAsset>(label + "/t4")) << label;
    }
    // Stops loading while ops and order still exist: declared after assets, they are destroyed
    // before it.
    assets.Shutdown();
}
