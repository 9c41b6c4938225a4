/*
 * Loads assets by label, finds them again by a slash-separated address and copies them into the
 * node tree. The fixture writes a small asset folder to a scratch root and gives GRes an
 * Engine::Assets on it. Loading goes forward only as a test drives it: WaitIdle on the assets,
 * then one runtime frame, until the awaited callback has come. Address lookups through ResMan need
 * Preload first, while GRes and AddSubUI with an address start their own loads. ResMan's maps and
 * the system GRes points at outlive a test, so TearDown resets both. The closing test uses no
 * assets and steers the clock instead.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TempAssetRoot.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/res/GRes.h"
#include "framework/res/ResMan.h"
#include "framework/res/ToolsMan.h"
#include "framework/ui/TemplateComponents.h"
#include "framework/ui/UIContainerBase.h"

using namespace GKIT;
using TestSupport::TempAssetRoot;

namespace {

class PlainView : public UI::UIContainerBase {
public:
    // Counts the calls, so a test can tell one Init from none or two.
    int inits = 0;
    void Init() override { ++inits; }
};

// The four labels, each with one asset, on a scratch root the resource loader reads.
class ResManTest : public ::testing::Test {
protected:
    // The first path segment is the label a file belongs to. Assets is made on the finished
    // folder, and GRes gets only a raw pointer to it; the fixture keeps ownership.
    void SetUp() override {
        root.Write("common/popup/window_dialog_small.template.json", TempAssetRoot::Template("window_dialog_small"));
        root.Write("game_main/ball.template.json", TempAssetRoot::Template("ball"));
        root.Write("sounds/sfx_merge.wav", TempAssetRoot::Wav());
        root.Write("uipanel/window_success/window_success.template.json", TempAssetRoot::Template("window_success"));
        root.Folder("resources");
        assets = std::make_unique<Engine::Assets>(root.Path());
        GRes::SetSystem(assets.get());
    }
    // Runs before the fixture's members are destroyed, so GRes drops its pointer while the Assets
    // object still exists. The maps live in the ResMan singleton: a "sounds" map left by one test
    // could answer in the test that expects none.
    void TearDown() override {
        GRes::SetSystem(nullptr);
        ResMan::Instance().maps.clear();
    }

    // Runs the preload to its end; returns the progress reports, "done" marking the callback.
    std::vector<std::string> Preload() {
        std::vector<std::string> reports;
        bool done = false;
        // Cutting to four characters keeps two decimals: 0.25 prints as "0.250000" and is stored
        // as "0.25".
        ResMan::StartPreLoad([&] { done = true; reports.push_back("done"); },
                             [&](float p) { reports.push_back(std::to_string(p).substr(0, 4)); });
        // The limit of 100 rounds turns a preload that never ends into a missing "done" in the
        // result, not a hang.
        for (int i = 0; i < 100 && !done; ++i) {
            assets->WaitIdle();
            runtime.Frame(1.0 / 60);
        }
        return reports;
    }
    // The condition is tested before each round, so one that already holds runs no frame. After
    // 100 rounds, about 1.7 seconds of frame time, it returns without a word, so callers must
    // check the outcome themselves.
    void RunUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 100 && !condition(); ++i) {
            assets->WaitIdle();
            runtime.Frame(1.0 / 60);
        }
    }

    // Members are destroyed in reverse order: the assets go first, then the folder they read from,
    // and the runtime last.
    Engine::Runtime runtime;
    TempAssetRoot root;
    std::unique_ptr<Engine::Assets> assets;
};

}  // namespace

// Four labels give steps of a quarter, one as each is finished: 0.25, 0.50, 0.75, 1.00. A closing
// 1.00 follows, and only then the callback.
TEST_F(ResManTest, PreloadReportsQuartersThenOneAgainBeforeTheCallback) {
    EXPECT_EQ(Preload(), (std::vector<std::string>{"0.25", "0.50", "0.75", "1.00", "1.00", "done"}));
    for (const auto& label : ResMan::preloadKeys) EXPECT_TRUE(ResMan::MapExists(label)) << label;
    EXPECT_TRUE(ResMan::AddressLoad<Engine::AudioClip>("sounds/sfx_merge"));
    // A map is stored under its label and carries the same label as its name.
    EXPECT_EQ(ResMan::Instance().maps["uipanel"]->name, "uipanel");
}

TEST_F(ResManTest, AFailedLabelStillReachesOneAndLeavesNoMap) {
    // The folder goes before the preload starts, so the load of this one label fails. Progress
    // counts labels that are over, not labels that succeeded, which is why the reports match those
    // of a full preload.
    std::filesystem::remove_all(root.Path() / "sounds");
    Engine::LogCapture log;
    EXPECT_EQ(Preload(), (std::vector<std::string>{"0.25", "0.50", "0.75", "1.00", "1.00", "done"}));
    EXPECT_FALSE(ResMan::MapExists("sounds"));
    EXPECT_TRUE(ResMan::MapExists("uipanel"));
    // With no map for the label, a lookup gives null and Clone gives no node; neither throws.
    EXPECT_FALSE(ResMan::AddressLoad<Engine::AudioClip>("sounds/sfx_merge"));
    EXPECT_FALSE(ResMan::Clone("sounds/sfx_merge", nullptr));
}

TEST_F(ResManTest, AnExceptionEndsThePreloadWithoutTheCallback) {
    Engine::LogCapture log;
    bool done = false;
    int reports = 0;
    ResMan::StartPreLoad([&] { done = true; }, [&](float) {
        // The second progress report throws from inside the preload. That ends the whole run: no
        // third report, no done callback, and the exception's text in an error line.
        if (++reports == 2) throw std::runtime_error("loading bar gone");
    });
    // No callback marks the end here, so a fixed number of rounds gives a preload that wrongly
    // went on the time to make a third report.
    for (int i = 0; i < 50; ++i) {
        assets->WaitIdle();
        runtime.Frame(1.0 / 60);
    }
    EXPECT_EQ(reports, 2);
    EXPECT_FALSE(done);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "loading bar gone"));
}

// The label is the text before the first slash and the name the text after the last one:
// "uipanel/a/b/window_success" gives "uipanel" and "window_success". Without a slash the call
// returns false, empties the label and puts the whole address in the name.
TEST_F(ResManTest, AddressesSplitIntoLabelAndName) {
    struct Case {
        const char* address;
        bool ok;
        const char* label;
        const char* name;
    };
    for (const Case& c : {Case{"common/popup/window_dialog_small", true, "common", "window_dialog_small"},
                          Case{"sounds/sfx_merge", true, "sounds", "sfx_merge"},
                          Case{"uipanel/a/b/window_success", true, "uipanel", "window_success"},
                          Case{"window_success", false, "", "window_success"}}) {
        // Both start as "x" so that the no-slash case proves the label is emptied, not just left
        // as it was.
        std::string label = "x", name = "x";
        EXPECT_EQ(ResMan::AddressToKeyAndName(c.address, label, name), c.ok) << c.address;
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(name, c.name);
    }
    Preload();
    // Only the first and last segments count.
    auto a = ResMan::LoadTemplate("uipanel/window_success/window_success");
    ASSERT_TRUE(a);
    // Comparing the pointers shows that both addresses lead to one and the same asset, not to
    // equal copies.
    EXPECT_EQ(ResMan::LoadTemplate("uipanel/window_success"), a);
    EXPECT_EQ(ResMan::LoadTemplate("uipanel/other/folders/window_success"), a);
    EXPECT_FALSE(ResMan::LoadTemplate("window_success"));
    // Other kinds with the name are passed over.
    EXPECT_FALSE(ResMan::LoadTemplate("sounds/sfx_merge"));
}

TEST_F(ResManTest, CreateUIBindsAViewOrLogsTheFailLineOnce) {
    Preload();
    Engine::Node* canvas = Engine::Node::Create("canvas");
    // Copies the template under the canvas, binds a PlainView to the copy and runs Init once. The
    // view takes its name from the copied node.
    auto* view = ResMan::CreateUI<PlainView>("uipanel/window_success/window_success", canvas);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->inits, 1);
    EXPECT_EQ(view->GetNode()->Parent(), canvas);
    EXPECT_EQ(view->Name(), "window_success");

    // Capturing starts after the successful call, so the count below covers the failing one alone.
    Engine::LogCapture log;
    EXPECT_EQ(ResMan::CreateUI<PlainView>("uipanel/nothing/window_missing", canvas), nullptr);
    size_t lines = 0;
    for (const auto& l : log.Lines()) lines += l.text == ResMan::kCreateUIFailLine;
    EXPECT_EQ(lines, 1u);
    // The one child is the first window: the failed call left no half-made node on the canvas.
    EXPECT_EQ(canvas->ChildCount(), 1u);
}

namespace {

class NeedyView : public UI::UIContainerBase {
public:
    // Names the variables the view expects in the root's UIBinder, each paired with a component
    // type that may be empty. CreateUI compares the template with this list. The static is built
    // on the first call and lives to the end of the program, so the returned reference stays
    // valid.
    static const UI::ViewNeeds& Needs() {
        static const UI::ViewNeeds needs{"NeedyView", {{"btn_close", "Image"}, {"content", ""}}, {}};
        return needs;
    }
};

}  // namespace

// The view is still made (its own lookups cope with what is missing), and the template's faults
// are logged with its file and JSON path, as the asset checker lists them.
TEST_F(ResManTest, CreateUILogsWhatTheTemplateLacksForItsView) {
    UI::RegisterTemplateComponents();
    // Holds two faults for NeedyView: "btn_close" is listed twice and "content" not at all. It
    // must be written before Preload, which loads the uipanel label it belongs to.
    root.Write("uipanel/needy.template.json", R"({"root": {"name": "needy", "components": [{"type": "UIBinder",
        "properties": {"variables": [
            {"name": "btn_close", "variableType": "SceneObject", "objectValue": {"node": "btn_close"}},
            {"name": "btn_close", "variableType": "SceneObject", "objectValue": {"node": "btn_close"}}]}}],
        "children": [{"name": "btn_close"}]}})");
    Preload();
    Engine::Node* canvas = Engine::Node::Create("canvas");
    Engine::LogCapture log;
    EXPECT_TRUE(ResMan::CreateUI<NeedyView>("uipanel/needy", canvas));
    // The path ends in variables/1 because the second entry is the duplicate. The missing variable
    // below has no entry to point at, so its path stops at the list.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Asset uipanel/needy.template.json: /root/components/0/properties/variables/1: NeedyView needs "
                             "the variable \"btn_close\", which is named 2 times"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Asset uipanel/needy.template.json: /root/components/0/properties/variables: NeedyView needs the "
                             "variable \"content\", which the root's UIBinder does not have"));
    // Drops NeedyView's lines, or the check after the PlainView would find them.
    log.Clear();
    EXPECT_TRUE(ResMan::CreateUI<PlainView>("uipanel/needy", canvas));
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "needs")) << "a view that declares nothing is not checked";
}

TEST_F(ResManTest, SubViewsFromAnAddressArriveLaterAsChildren) {
    Engine::Node* canvas = Engine::Node::Create("canvas");
    auto* parent = UI::UIElementBase::Create<PlainView>(canvas);
    PlainView* got = nullptr;
    bool called = false, failedCalled = false;
    // A marker that is not null and is never dereferenced. Only a callback that was really handed
    // null can make the comparison below succeed.
    PlainView* failed = reinterpret_cast<PlainView*>(1);
    parent->AddSubUI<PlainView>("common/popup/window_dialog_small", [&](PlainView* v) { got = v; called = true; }, canvas);
    parent->AddSubUI<PlainView>("common/popup/window_missing", [&](PlainView* v) { failed = v; failedCalled = true; }, canvas);
    // The callbacks write to locals of this test, so the test has to keep running frames until
    // both have come.
    EXPECT_FALSE(called) << "the copy arrives on a later frame";
    Engine::LogCapture log;
    RunUntil([&] { return called && failedCalled; });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Name(), "window_dialog_small");
    EXPECT_EQ(got->GetNode()->Parent(), canvas);
    EXPECT_EQ(got->ParentUI(), parent);
    EXPECT_EQ(failed, nullptr);
    // The failed address added nothing; the view that arrived is the only child.
    ASSERT_EQ(parent->Children().size(), 1u);
    EXPECT_EQ(parent->Children()[0].Get(), got);
}

TEST_F(ResManTest, GResLoadsLabelsAndClones) {
    bool ok = false;
    size_t count = 0;
    GRes::LoadAssetsAsync("game_main", [&](bool success, const std::vector<Engine::AssetPtr>* list) {
        ok = success;
        // The list is null when a label fails, so it is tested before use. Only its size is kept,
        // not the pointer.
        count = list ? list->size() : 0;
    });
    bool failed = true, failCalled = false;
    Engine::LogCapture log;
    GRes::LoadAssetsAsync("no_label", [&](bool success, const std::vector<Engine::AssetPtr>* list) {
        failed = !success && !list;
        failCalled = true;
    });
    Engine::Node* clone = nullptr;
    bool cloned = false;
    GRes::Clone("game_main/ball", [&](Engine::Node* n) { clone = n; cloned = true; }, nullptr);
    // The count also serves as the sign that the first load is over: it turns nonzero only when
    // assets have arrived.
    RunUntil([&] { return count && failCalled && cloned; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(failed);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Name(), "ball");
    EXPECT_EQ(GRes::GetDownloadSize("game_main"), 0);
    // LoadAssetsAsync releases its load; the label is no longer findable by address.
    EXPECT_FALSE(assets->IsLabelLoaded("game_main"));
}

TEST(ToolsMan, RandomNumbersReseedFromTheClockTick) {
    Engine::Runtime runtime;
    // Freezes the clock, so the two draws that follow see the same tick and therefore the same
    // seed.
    Engine::Clock::Simulate(Engine::Clock::ToUtcMilliseconds(2026, 12, 23, 4, 30));
    auto& tools = ToolsMan::Instance();
    const int a = tools.GetRandomNumber(0, 10);
    const int b = tools.GetRandomNumber(0, 10);
    EXPECT_EQ(a, b);
    // The lower bound can be drawn, the upper one cannot.
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 10);
    // The reseed follows the clock: the same instant gives the same draw again.
    std::vector<int> draws;
    // Each draw comes one millisecond after the last, so each has a seed of its own. Different
    // seeds may still draw the same number, so the check asks only for more than one distinct
    // value among the 20.
    for (int i = 0; i < 20; ++i) {
        Engine::Clock::Advance(0.001);
        draws.push_back(tools.GetRandomNumber(0, 1000));
    }
    EXPECT_GT(std::set<int>(draws.begin(), draws.end()).size(), 1u);
    // One millisecond is 10,000 ticks, so a clock of whole milliseconds leaves no remainder.
    EXPECT_EQ(ToolsMan::LocalTicks() % 10000, 0) << "ticks are 100 ns; the clock has milliseconds";
    // The simulated time is static and would otherwise stay in force for later tests.
    Engine::Clock::UseSystem();
}
