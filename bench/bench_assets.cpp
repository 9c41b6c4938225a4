// Asset system figures: copying a large template, reading one, and the start-up preload of the
// shipped labels. Results are in bench/README.md ("Assets").
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/ComponentTypes.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ImageData.h"
#include "engine/core/Files.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "framework/res/GRes.h"
#include "framework/res/ResMan.h"
#include "framework/ui/TemplateComponents.h"
#include "framework/ui/Variable.h"

namespace {

// A window of 200 nodes: 20 rows of a row node and 9 cells, each cell an image, every third one
// clickable; a binder on the root names 40 of the cells and carries a few values.
nlohmann::json WindowOf200Nodes() {
    using nlohmann::json;
    json variables = json::array();
    json rows = json::array();
    for (int r = 0; r < 20; ++r) {
        json cells = json::array();
        for (int c = 0; c < 9; ++c) {
            const std::string name = "cell_" + std::to_string(c);
            json components = json::array({{{"type", "Image"}, {"properties", {{"color", {1, 1, 1, 0.5}}}}}});
            if (c % 3 == 0) components.push_back({{"type", "UIClickable"}});
            cells.push_back({{"name", name},
                             {"rect", {{"anchoredPosition", {c * 110, 0}}, {"sizeDelta", {100, 100}}}},
                             {"components", components}});
            if (c < 2)
                variables.push_back({{"name", "row" + std::to_string(r) + "_" + name},
                                     {"variableType", "Component"},
                                     {"objectValue", {{"node", "row_" + std::to_string(r) + "/" + name}, {"component", "Image"}}}});
        }
        rows.push_back({{"name", "row_" + std::to_string(r)}, {"rect", {{"anchoredPosition", {0, -r * 110}}}}, {"children", cells}});
    }
    variables.push_back({{"name", "count"}, {"variableType", "Integer"}, {"dataValue", GKIT::Variables::Variable::Encode(7)}});
    // 1 root + 20 rows + 180 cells is 201; drop one cell for an even 200.
    rows.back()["children"].erase(rows.back()["children"].size() - 1);
    return {{"format", 1},
            {"root",
             {{"name", "window_big"},
              {"components", json::array({{{"type", "UIBinder"}, {"properties", {{"variables", variables}}}}})},
              {"children", rows}}}};
}

std::shared_ptr<Engine::TemplateAsset> ParseWindow(const nlohmann::json& doc) {
    std::vector<Engine::AssetError> errors;
    return Engine::TemplateAsset::Parse(doc, "window_big", "uipanel", "uipanel/window_big.template.json", errors);
}

void BM_Instantiate200NodeTemplate(benchmark::State& state) {
    GKIT::UI::RegisterTemplateComponents();
    Engine::LogCapture quiet;
    Engine::Runtime runtime;
    auto t = ParseWindow(WindowOf200Nodes());
    if (!t || t->NodeCount() != 200) {
        state.SkipWithError("the 200-node template did not parse");
        return;
    }
    Engine::Node* parent = Engine::Node::Create("canvas");
    for (auto _ : state) {
        Engine::Node* copy = t->Instantiate(parent);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        copy->Destroy();
        runtime.GetScene().FlushDestroyed();
        state.ResumeTiming();
    }
    state.counters["nodes"] = 200;
}
BENCHMARK(BM_Instantiate200NodeTemplate)->Unit(benchmark::kMicrosecond);

void BM_Parse200NodeTemplate(benchmark::State& state) {
    GKIT::UI::RegisterTemplateComponents();
    const auto doc = WindowOf200Nodes();
    for (auto _ : state) benchmark::DoNotOptimize(ParseWindow(doc));
}
BENCHMARK(BM_Parse200NodeTemplate)->Unit(benchmark::kMicrosecond);

// The start-up preload over the shipped assets of the build: each iteration a fresh asset
// system, so every file is read and decoded again, and frames run until the callback.
void BM_PreloadShippedLabels(benchmark::State& state) {
    Engine::LogCapture quiet;
    const auto root = Engine::Assets::DefaultRoot();
    // Every component type the shipped templates name, as the game registers them.
    Game::RegisterComponentTypes();
    int64_t frames = 0;
    size_t assets = 0;
    for (auto _ : state) {
        Engine::Runtime runtime;
        Engine::Assets system(root);
        GKIT::GRes::SetSystem(&system);
        bool done = false;
        GKIT::ResMan::StartPreLoad([&] { done = true; }, {});
        while (!done) {
            system.WaitIdle();
            runtime.Frame(1.0 / 60);
            ++frames;
        }
        assets = 0;
        for (const auto& [label, map] : GKIT::ResMan::Instance().maps) assets += map->objects.size();
        GKIT::GRes::SetSystem(nullptr);
    }
    if (GKIT::ResMan::Instance().maps.size() != GKIT::ResMan::preloadKeys.size())
        state.SkipWithError(("not every label loaded from " + root.string()).c_str());
    state.counters["assets"] = static_cast<double>(assets);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreloadShippedLabels)->Unit(benchmark::kMillisecond)->UseRealTime();

// One label read and decoded on the calling thread, without the frame loop: where the preload's
// time goes.
void BM_LoadShippedLabel(benchmark::State& state, const std::string& label) {
    const auto root = Engine::Assets::DefaultRoot();
    Game::RegisterComponentTypes();
    size_t count = 0;
    for (auto _ : state) {
        Engine::LabelContents contents = Engine::AssetLoader::LoadLabel(root, label);
        count = contents.assets.size();
        if (!contents.found || !contents.errors.empty()) state.SkipWithError(("label " + label + " has faults").c_str());
    }
    state.counters["assets"] = static_cast<double>(count);
}
BENCHMARK_CAPTURE(BM_LoadShippedLabel, common, std::string("common"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadShippedLabel, game_main, std::string("game_main"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadShippedLabel, sounds, std::string("sounds"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadShippedLabel, uipanel, std::string("uipanel"))->Unit(benchmark::kMillisecond);

// A popup's page unpacked on the popup's first draw (the hitch of its first opening): the page
// read as the loader keeps it, then decompressed into its pixels. Reading the file is not timed.
void BM_UnpackShippedPage(benchmark::State& state, const std::string& page) {
    const auto file = Engine::Assets::DefaultRoot() / page;
    const auto bytes = Engine::Files::ReadAll(file);
    if (!bytes) {
        state.SkipWithError(("no page at " + file.string()).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto image = Engine::ImageData::ReadPage(*bytes, page);
        state.ResumeTiming();
        if (!image || !image->Unpack()) {
            state.SkipWithError(("cannot unpack " + page).c_str());
            return;
        }
        benchmark::DoNotOptimize(image->rgba.data());
        state.PauseTiming();
        image.reset();
        state.ResumeTiming();
    }
    state.counters["packed_kb"] = static_cast<double>(bytes->size()) / 1024.0;
}
BENCHMARK_CAPTURE(BM_UnpackShippedPage, money, std::string("uipanel/popup_money/atlas_money.rgba.zst"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnpackShippedPage, task, std::string("uipanel/popup_task/atlas_task.rgba.zst"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnpackShippedPage, setting, std::string("uipanel/popup_setting/atlas_setting.rgba.zst"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
