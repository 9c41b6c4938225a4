#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

// What loading one label's folder gave: the assets that loaded, in file-path order, and the
// faults of those that did not. A label loads (`found`) when its folder exists; an asset with a
// fault is left out and the others still load.
struct LabelContents {
    std::string label;
    bool found = false;
    std::string failure;  // why the label as a whole did not load
    std::vector<AssetPtr> assets;
    std::vector<AssetError> errors;
};

// Reads asset files. Pure functions of the files on disk: safe on any thread, no scene access.
//
// Every file under a label's folder is an asset named by its file name without extensions:
//   *.template.json  template            *.atlas.json  sprite atlas (names its page)
//   *.wav, *.ogg     audio clip          *.json        JSON data
// A picture (*.rgba.zst, the art build's pages, or *.png) is the page of the atlas that names
// it. Files whose names start with "." are skipped.
class AssetLoader {
public:
    // The deepest nesting of arrays and objects a JSON asset may have. The shipped assets stay
    // below 20 levels; templates nest at most 64 nodes.
    static constexpr int kMaxJsonDepth = 256;

    // Runs a task on another thread (the asset workers), or drops it.
    using Spawn = std::function<void(std::function<void()>)>;

    // The label's files load on the calling thread and, when `spawn` is given, on up to
    // `helpers` more threads that take files from the same list; the result is the same as one
    // thread's, in the same order. Returns once every file is done: a helper that starts late
    // finds nothing left, and one that never runs is not waited for.
    static LabelContents LoadLabel(const std::filesystem::path& root, const std::string& label, const Spawn& spawn = {},
                                   unsigned helpers = 0);
    // Loads the assets of one file (and an atlas's page); errors are appended.
    static AssetPtr LoadFile(const std::filesystem::path& root, const std::filesystem::path& relative,
                             const std::string& label, std::vector<AssetError>& errors,
                             std::set<std::string>* pagesNamed = nullptr);
    // "window_success" for "window_success.template.json".
    static std::string AssetName(const std::filesystem::path& file);
    static bool IsPicture(const std::filesystem::path& file);
};

}  // namespace Engine
