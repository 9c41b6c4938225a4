// Per-frame cost of laying out the labels of a screen through the text engine.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/text/TextEngine.h"

#include "AllocationCounter.h"

namespace {

constexpr int kLabels = 50;

struct Label {
    std::string text;
    Engine::TextSettings settings;
};

// Fifty labels like a busy screen's: money and counters, prompts in two lines, a few plain words.
std::vector<Label> ScreenLabels() {
    const char* texts[] = {
        "再得<color=#FB7E3D> {0} </color>分, 即可获得额外提现机会",
        "再赚<color=#DB8C4D>{0}</color>元\n可提现<color=#FB7E3D>20</color>元",
        "今日再合成<color=#DB8C4D>{0}</color>个2048\n即可<color=#FB7E3D>提现</color>",
        "Level {0} <size=60>target</size>",
        "<color=yellow>{0}元</color>",
        "看视频辛苦啦\r\n<#F4D405>获得翻倍奖励+{0}元</color>",
        "{0}/100",
        "恭喜<#2057A0>玩家{0}</color>提现<#FF0000>0.3元</color>",
        "<b>领取</b>",
        "用户累计登录<color=red>{0}</color>天",
    };
    std::vector<Label> labels;
    for (int i = 0; i < kLabels; ++i) {
        Label label;
        label.text = texts[i % 10];
        if (auto at = label.text.find("{0}"); at != std::string::npos) {
            label.text = label.text.substr(0, at) + std::to_string(i) + label.text.substr(at + 3);
        }
        label.settings.fontSize = 30.0f + static_cast<float>(i % 4) * 6;
        label.settings.rectSize = {600, 160};
        label.settings.alignment = static_cast<Engine::TextAnchor>(i % 9);
        if (i % 5 == 0) label.settings.outlineColor = Engine::Color(0.3f, 0.1f, 0, 1);
        labels.push_back(std::move(label));
    }
    return labels;
}

// A frame's 50 labels, all unchanged since the last frame: what a label costs while it shows.
void BM_Layout50LabelsWarm(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    Engine::TextEngine engine;
    auto labels = ScreenLabels();
    for (const auto& l : labels) engine.Layout(l.text, l.settings);
    size_t quads = 0;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        for (const auto& l : labels) {
            auto mesh = engine.Layout(l.text, l.settings);
            quads += mesh->quads.size();
        }
    }
    state.counters["allocs/frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["quads/frame"] = static_cast<double>(quads) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(quads);
}
BENCHMARK(BM_Layout50LabelsWarm)->Unit(benchmark::kMicrosecond);

// The same 50 labels laid out again every frame (every text changed), glyphs already in the atlas.
void BM_Layout50LabelsRelayout(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    Engine::TextEngine engine;
    auto labels = ScreenLabels();
    for (const auto& l : labels) engine.Layout(l.text, l.settings);
    const size_t rasterized = engine.RasterizedGlyphs();
    for (auto _ : state) {
        engine.ClearLayoutCache();
        for (const auto& l : labels) benchmark::DoNotOptimize(engine.Layout(l.text, l.settings));
    }
    if (engine.RasterizedGlyphs() != rasterized) state.SkipWithError("glyphs were rasterized again");
}
BENCHMARK(BM_Layout50LabelsRelayout)->Unit(benchmark::kMicrosecond);

// First sight of the 50 labels: a fresh engine rasterizes every glyph into an empty atlas.
void BM_Layout50LabelsCold(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    auto labels = ScreenLabels();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine::TextEngine>();
        state.ResumeTiming();
        for (const auto& l : labels) benchmark::DoNotOptimize(engine->Layout(l.text, l.settings));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Layout50LabelsCold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
