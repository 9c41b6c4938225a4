// What blending and batches cost in Mesa's software GL (llvmpipe) on one thread: the figures
// behind drawing opaque runs without blending, and behind how large such a run must be to pay
// for the batch of its own it takes. Needs a display (Xvfb:
// `xvfb-run -a -s "-screen 0 1080x2340x24" ./build/release/bench/bench_fill`).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/ImageData.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"

using namespace Engine;

namespace {

constexpr int kW = 1080, kH = 2340;

struct Gl {
    std::unique_ptr<Window> window;
    std::unique_ptr<GLRenderer> renderer;
    std::shared_ptr<const ImageData> picture;
    std::string error;
    Gl() {
        ::setenv("LP_NUM_THREADS", "1", 0);
        Window::Options o;
        o.screenWidth = 64;
        o.screenHeight = 64;
        o.vsync = false;
        window = Window::Open(o, &error);
        if (!window) return;
        renderer = GLRenderer::Create(&error);
        // An opaque 256 x 256 picture, stretched over the quads as a sprite would be.
        auto p = std::make_shared<ImageData>();
        p->width = p->height = 256;
        p->rgba.resize(256 * 256 * 4);
        for (size_t i = 0; i < p->rgba.size(); i += 4) {
            p->rgba[i] = static_cast<uint8_t>(i * 7), p->rgba[i + 1] = static_cast<uint8_t>(i >> 8);
            p->rgba[i + 2] = 90, p->rgba[i + 3] = 255;
        }
        picture = p;
    }
};

Gl& Context() {
    static Gl gl;
    return gl;
}

void Quad(DrawList& list, const DrawState& s, float x, float y, float w, float h) {
    Vertex v[4];
    const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y, y + h, y + h, y}, us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) v[i].x = xs[i], v[i].y = ys[i], v[i].u = us[i], v[i].v = vs[i];
    list.AddQuad(s, v);
}

bool Ready(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("skipped: needs a display (run it under xvfb-run -a -s \"-screen 0 1080x2340x24\")");
        return false;
    }
    if (!Context().renderer) {
        state.SkipWithError(Context().error.c_str());
        return false;
    }
    return true;
}

// One or two full screens of a stretched opaque picture over the clear colour, blended (opaque:0)
// or drawn as opaque runs (opaque:1). One iteration is one frame of the 1080 x 2340 screen,
// finished. With two layers the driver can drop the first where the second, opaque, covers whole
// tiles of its own.
void BM_FullScreenLayers(benchmark::State& state) {
    if (!Ready(state)) return;
    DrawState s{Context().picture};
    s.opaque = state.range(1) == 1;
    DrawList list;
    for (int i = 0; i < state.range(0); ++i) Quad(list, s, 0, 0, kW, kH);
    for (auto _ : state) {
        Context().renderer->Render(list, kW, kH, Color{0, 0, 0, 1});
        glFinish();
    }
    state.counters["mpixels"] = static_cast<double>(state.range(0)) * kW * kH / 1e6;
}
BENCHMARK(BM_FullScreenLayers)->ArgNames({"layers", "opaque"})->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// 400 small quads (16 x 16) in one batch (arg 0) or in 400 batches, every other one an opaque
// run (arg 1): the difference over 400 is what one more batch costs.
void BM_SmallQuadBatches(benchmark::State& state) {
    if (!Ready(state)) return;
    DrawList list;
    for (int i = 0; i < 400; ++i) {
        DrawState s{Context().picture};
        s.opaque = state.range(0) == 1 && i % 2 == 1;
        Quad(list, s, static_cast<float>(20 * (i % 50)), static_cast<float>(20 * (i / 50)), 16, 16);
    }
    for (auto _ : state) {
        Context().renderer->Render(list, kW, kH, Color{0, 0, 0, 1});
        glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_SmallQuadBatches)->ArgName("split")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
