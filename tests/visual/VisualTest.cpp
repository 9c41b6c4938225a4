// Renders a fixture template with the real window and GL renderer and compares the frame with a
// golden picture. PLUMORY_UPDATE_GOLDEN=1 writes the golden instead (look at it before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/ImageData.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Files.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/input/CanvasScaler.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/UIComponents.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Used for the window, the canvas and the rendered frame alike; the golden must have the same
// size.
constexpr int kWidth = 1080, kHeight = 1920;

struct Difference {
    double badShare = 0;  // pixels off by more than the tolerance
    // Mean over all pixels of the worst channel difference, on the 0 to 255 scale.
    double meanError = 0;
};

// Both pictures must have the same size, since b is read with indices taken from a; the caller
// checks this first. Alpha is not compared.
Difference Compare(const ImageData& a, const ImageData& b, int tolerance, ImageData& diff) {
    Difference d;
    diff.width = a.width;
    diff.height = a.height;
    diff.rgba.assign(a.rgba.size(), 0);
    size_t bad = 0;
    double total = 0;
    const size_t pixels = static_cast<size_t>(a.width) * a.height;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        // A pixel counts by its worst colour channel, so a strong shift in one channel is not
        // averaged away by the other two.
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]));
        total += worst;
        if (worst > tolerance) ++bad;
        // Differences show as red, four times enlarged: 10 becomes 40, and from 64 up it is full
        // red.
        diff.rgba[i * 4] = static_cast<uint8_t>(std::min(255, worst * 4));
        diff.rgba[i * 4 + 3] = 255;
    }
    d.badShare = static_cast<double>(bad) / pixels;
    d.meanError = total / pixels;
    return d;
}

}  // namespace

TEST(Visual, FixtureTemplateMatchesTheGolden) {
    Runtime runtime;
    RegisterUIComponents();
    std::string error;
    Window::Options options;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.vsync = false;
    auto window = Window::Open(options, &error);
    // No window usually means no display, which skips the test; once a window is open, a renderer
    // that cannot be created is a failure.
    if (!window) GTEST_SKIP() << error;
    auto renderer = GLRenderer::Create(&error);
    ASSERT_TRUE(renderer) << error;

    Assets assets(fs::path(PLUMORY_VISUAL_DIR) / "fixture");
    auto load = assets.LoadLabel("fixture");
    // The load needs frames to finish. The cap of 600 rounds makes a load that never completes
    // fail the check below instead of looping forever.
    for (int i = 0; i < 600 && !load->IsDone(); ++i) {
        assets.WaitIdle();
        runtime.Frame(1.0 / 60);
    }
    ASSERT_TRUE(load->Succeeded()) << load->Failure() << (load->Errors().empty() ? "" : load->Errors()[0].Text());
    // A load can succeed and still report errors, and either would spoil the picture. The message
    // is built only on failure, when there is a first error to read.
    ASSERT_TRUE(load->Errors().empty()) << load->Errors()[0].Text();

    Node* root = Node::Create("UIRoot");
    root->AddComponent<CanvasScaler>()->SetScreenSize({kWidth, kHeight});
    auto fixture = assets.Find<TemplateAsset>("fixture/visual_fixture");
    ASSERT_TRUE(fixture);
    ASSERT_TRUE(assets.Instantiate(*fixture, root));
    runtime.RunFrames(2);  // layout groups settle in late update

    CanvasRenderer canvasRenderer;
    DrawList list;
    canvasRenderer.Build(runtime.GetScene(), list);
    renderer->Render(list, kWidth, kHeight, Color{0, 0, 0, 1});
    ImageData frame;
    ASSERT_TRUE(renderer->ReadPixels(frame));
    // Sixty-odd graphics on one sprite atlas and the glyph atlas: a call per switch between them.
    EXPECT_LE(renderer->Stats().drawCalls, 30) << "draw calls";

    const fs::path out = fs::path(PLUMORY_VISUAL_OUT);
    Files::EnsureDirectory(out);
    // Saved before the golden is touched, so the picture is there to look at even when the golden
    // is missing or differs.
    ASSERT_TRUE(ImageData::SavePng(frame, (out / "fixture.png").string(), &error)) << error;

    const fs::path golden = fs::path(PLUMORY_VISUAL_DIR) / "golden" / "fixture.png";
    const char* update = std::getenv("PLUMORY_UPDATE_GOLDEN");
    // Null when the variable is unset, so it is tested before the string is built. Only the exact
    // value 1 writes the golden, and the skip keeps such a run from counting as a comparison.
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(ImageData::SavePng(frame, golden.string(), &error)) << error;
        GTEST_SKIP() << "golden written to " << golden;
    }
    auto bytes = Files::ReadAll(golden, &error);
    ASSERT_TRUE(bytes) << error << " (PLUMORY_UPDATE_GOLDEN=1 writes it)";
    auto expected = ImageData::Decode(*bytes, &error);
    ASSERT_TRUE(expected) << error;
    ASSERT_EQ(expected->width, frame.width);
    ASSERT_EQ(expected->height, frame.height);
    ImageData diff;
    // A difference of 40 still passes and 41 is bad. At this size the 0.5 % limit below allows
    // about 10,000 bad pixels.
    const Difference d = Compare(frame, *expected, 40, diff);
    // Written before the checks, so a failing run leaves the difference picture behind.
    ImageData::SavePng(diff, (out / "fixture-diff.png").string());
    // Font hinting and the GL driver may move edges by a pixel: a few edge pixels may differ.
    EXPECT_LT(d.badShare, 0.005) << "see " << (out / "fixture.png") << " and " << (out / "fixture-diff.png");
    // Catches a faint change over the whole picture: every pixel off by 10 gives no bad pixels at
    // all, but a mean of 10.
    EXPECT_LT(d.meanError, 2.0);
}
