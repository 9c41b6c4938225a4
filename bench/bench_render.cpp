// CPU cost of a UI frame: turning the scene into a batched draw list (the GL submit is on top).
#include <benchmark/benchmark.h>

#include "engine/assets/ImageData.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/input/CanvasScaler.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// 500 sprites from one atlas and 50 labels, each label after ten sprites (as a list of items with
// captions would be): the draw list alternates between the sprite atlas and the glyph atlas.
void BM_UIFrame(benchmark::State& state) {
    const bool interleaved = state.range(0) != 0;
    Engine::Runtime runtime;
    auto page = std::make_shared<Engine::ImageData>();
    page->width = page->height = 256;
    page->rgba.assign(256 * 256 * 4, 255);
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->page = page;
    sprite->rect = {{0, 0}, {64, 64}};

    Engine::Node* root = Engine::Node::Create("UIRoot");
    root->AddComponent<Engine::CanvasScaler>()->SetScreenSize({1080, 2340});
    auto addLabel = [&](int i) {
        Engine::Node* n = Engine::Node::Create("label", root);
        n->SetSizeDelta({300, 60});
        n->SetAnchoredPosition({static_cast<float>(i % 3) * 300 - 300, static_cast<float>(i / 3) * 60 - 500});
        std::string caption = "第 ";
        caption += std::to_string(i);
        caption += " 名 Score ";
        caption += std::to_string(i * 37);
        n->AddComponent<Engine::Text>()->SetText(caption);
    };
    for (int i = 0; i < 500; ++i) {
        Engine::Node* n = Engine::Node::Create("sprite", root);
        n->SetSizeDelta({64, 64});
        n->SetAnchoredPosition({static_cast<float>(i % 20) * 50 - 500, static_cast<float>(i / 20) * 70 - 900});
        auto* img = n->AddComponent<Engine::Image>();
        img->SetSprite(sprite);
        if (i % 3 == 0) img->SetType(Engine::Image::Type::Filled);
        if (interleaved && i % 10 == 9) addLabel(i / 10);
    }
    if (!interleaved)
        for (int i = 0; i < 50; ++i) addLabel(i);
    runtime.Frame(1.0 / 60);

    Engine::CanvasRenderer canvasRenderer;
    Engine::DrawList list;
    Engine::NullRenderer renderer;
    canvasRenderer.Build(runtime.GetScene(), list);  // glyphs rasterized, layouts cached
    for (auto _ : state) {
        canvasRenderer.Build(runtime.GetScene(), list);
        renderer.Render(list, 1080, 2340, Engine::Color::Clear());
    }
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["triangles"] = renderer.Stats().triangles;
}
BENCHMARK(BM_UIFrame)->Arg(0)->Arg(1)->ArgName("interleaved")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
