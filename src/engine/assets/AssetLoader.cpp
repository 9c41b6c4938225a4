/*
 * Reads one label folder into assets, on the calling thread and on helpers when a spawn function
 * is given. LoadLabel lists and sorts the files, lets the threads claim them one at a time for
 * LoadFile, waits for the last, then merges the results in file order, so the outcome does not
 * depend on how the work was split. LoadFile chooses a parser by extension and reports faults
 * through the error list. Pictures are not loaded by themselves: an atlas names its page, and a
 * picture that no atlas named is an error.
 */
#include "engine/assets/AssetLoader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/AudioClip.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/PagePixels.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold in non-ASCII names.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One spelling with forward slashes, so that a listed picture and the page an atlas names compare
// equal as text.
std::string Generic(const fs::path& p) { return p.lexically_normal().generic_string(); }

// The page file an atlas names, relative to the asset root; empty when it is not a usable path.
std::string PageOf(const nlohmann::json& doc, const fs::path& atlasRelative) {
    if (!doc.is_object() || !doc.contains("page") || !doc["page"].is_string()) return {};
    const fs::path page = fs::path(doc["page"].get<std::string>());
    if (page.empty() || page.is_absolute()) return {};
    // For "ui/main/a.atlas.json", the page "../b.png" becomes "ui/b.png" and is accepted, while
    // "../../x/b.png" becomes "x/b.png" and is refused by the label test.
    const fs::path joined = (atlasRelative.parent_path() / page).lexically_normal();
    // The page must stay inside the atlas's label.
    const auto label = *atlasRelative.begin();
    if (joined.empty() || *joined.begin() != label) return {};
    for (const auto& part : joined)
        if (part == "..") return {};
    return joined.generic_string();
}

}  // namespace

std::string AssetLoader::AssetName(const fs::path& file) {
    const std::string name = file.filename().string();
    // Cuts at the first dot, so "a.b.json" is named "a", and ".json" gets an empty name, which
    // LoadFile refuses.
    return name.substr(0, name.find('.'));
}

bool AssetLoader::IsPicture(const fs::path& file) {
    const std::string name = Lower(file.filename().string());
    return EndsWith(name, ".png") || EndsWith(name, PagePixels::kExtension);
}

// Several threads may be in here at once for different files, so results go only into the lists
// the caller passes in.
AssetPtr AssetLoader::LoadFile(const fs::path& root, const fs::path& relative, const std::string& label,
                               std::vector<AssetError>& errors, std::set<std::string>* pagesNamed) {
    const std::string file = Generic(relative);
    const std::string lower = Lower(relative.filename().string());
    const std::string name = AssetName(relative);
    auto fail = [&](const std::string& message) {
        errors.push_back(AssetError{file, "", message});
        return nullptr;
    };
    if (name.empty()) return fail("an asset file needs a name before its extension");

    std::string readError;
    auto bytes = Files::ReadAll(root / relative, &readError);
    if (!bytes) return fail("cannot read: " + readError);

    // A parser's exception becomes an error of this file. If it escaped, Work would skip the count
    // that LoadLabel waits for.
    try {
        if (EndsWith(lower, ".wav") || EndsWith(lower, ".ogg")) {
            const auto format = EndsWith(lower, ".wav") ? AudioClip::Format::Wav : AudioClip::Format::Ogg;
            return AudioClip::FromBytes(std::move(*bytes), format, fs::absolute(root / relative), name, label, file, errors);
        }
        if (!EndsWith(lower, ".json")) return fail("unknown kind of asset (expected .template.json, .atlas.json, .json, .wav or .ogg)");

        // Code that reads an asset walks its tree level by level; a file nested past any real
        // asset is refused before a tree is built.
        if (const int depth = JsonNestingDepth(*bytes); depth > kMaxJsonDepth)
            return fail("JSON nested " + std::to_string(depth) + " levels deep, more than the " +
                        std::to_string(kMaxJsonDepth) + " an asset may have");
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(*bytes);
        } catch (const nlohmann::json::parse_error& e) {
            return fail(std::string("invalid JSON: ") + e.what());
        }
        // The longer suffixes are tested first, since these names also end in ".json" and would
        // otherwise load as plain data.
        if (EndsWith(lower, ".template.json")) return TemplateAsset::Parse(doc, name, label, file, errors);
        if (EndsWith(lower, ".atlas.json")) {
            const std::string page = PageOf(doc, relative);
            if (page.empty()) {
                errors.push_back(AssetError{file, "/page", "expected the file name of a PNG page in the same label (or of an RGBA page, .rgba.zst)"});
                return nullptr;
            }
            // Noted before the page is read, so a damaged page is reported through its atlas and
            // not a second time as a picture nobody names.
            if (pagesNamed) pagesNamed->insert(page);
            std::string pageError;
            auto pageBytes = Files::ReadAll(root / page, &pageError);
            if (!pageBytes) {
                errors.push_back(AssetError{file, "/page", "cannot read the page \"" + page + "\": " + pageError});
                return nullptr;
            }
            // An RGBA page stays compressed until it is first drawn (ImageData::Unpack).
            auto image = ImageData::ReadPage(std::move(*pageBytes), page, &pageError);
            if (!image) {
                errors.push_back(AssetError{file, "/page", "cannot decode the page \"" + page + "\": " + pageError});
                return nullptr;
            }
            return SpriteAtlas::Parse(doc, std::move(image), name, label, file, page, errors);
        }
        // Parsed again from the bytes because ordered_json keeps the keys in file order, while
        // `doc` has them sorted.
        return std::make_shared<JsonAsset>(nlohmann::ordered_json::parse(*bytes), name, label, file);
    } catch (const std::exception& e) {
        return fail(std::string("cannot load: ") + e.what());
    }
}

LabelContents AssetLoader::LoadLabel(const fs::path& root, const std::string& label, const Spawn& spawn,
                                     unsigned helpers) {
    LabelContents out;
    out.label = label;
    std::error_code ec;
    const fs::path dir = root / label;
    // A label is a single folder name: "ui" passes, "ui/sub" and ".." do not.
    const bool plain = !label.empty() && label != "." && label != ".." && label.find_first_of("/\\") == std::string::npos;
    if (!plain || !fs::is_directory(dir, ec)) {
        out.failure = "no label folder \"" + label + "\" under " + root.string();
        return out;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string fname = it->path().filename().string();
        if (!fname.empty() && fname[0] == '.') {
            // Skipping the entry alone would still visit what is inside a hidden folder.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(root));
    }
    // A listing that broke off fails the whole label, rather than passing off part of its files as
    // all of them.
    if (ec) {
        out.failure = "cannot list " + dir.string() + ": " + ec.message();
        return out;
    }
    out.found = true;
    // This order decides which of two duplicates is kept and the order of the assets in the
    // result.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return Generic(a) < Generic(b); });

    // What each file gave, kept apart so that threads fill in their own entries.
    struct Loaded {
        AssetPtr asset;
        std::vector<AssetError> errors;
        std::set<std::string> pages;
    };
    // Holds its own copies of the root, label and file list, because a helper that starts late may
    // run after LoadLabel has returned.
    struct Shared {
        fs::path root;
        std::string label;
        std::vector<fs::path> files;
        std::vector<Loaded> loaded;
        std::atomic<size_t> next{0};
        std::mutex mutex;
        std::condition_variable allDone;
        size_t done = 0;
        // Takes files until none are left.
        void Work() {
            // fetch_add hands each index to one thread only; a late helper gets one past the end
            // and leaves at once.
            for (size_t i; (i = next.fetch_add(1)) < files.size();) {
                Loaded& out = loaded[i];
                out.asset = LoadFile(root, files[i], label, out.errors, &out.pages);
                // Guards the count, and makes the entry just filled visible to the thread that
                // waits under the same mutex.
                std::lock_guard lock(mutex);
                if (++done == files.size()) allDone.notify_all();
            }
        }
    };
    auto shared = std::make_shared<Shared>();
    shared->root = root;
    shared->label = label;
    for (const auto& rel : files)
        if (!IsPicture(rel)) shared->files.push_back(rel);
    // Sized before any thread starts, since growing the vector later would move entries being
    // written.
    shared->loaded.resize(shared->files.size());
    // The caller takes a share too, so 3 files with 4 helpers allowed start only 2. The test for
    // an empty list keeps size() - 1 from wrapping around.
    if (spawn && !shared->files.empty())
        for (unsigned h = 0; h < std::min<size_t>(helpers, shared->files.size() - 1); ++h) spawn([shared] { shared->Work(); });
    // The caller works through the list itself, so files still get loaded when helpers start late.
    shared->Work();
    {
        std::unique_lock lock(shared->mutex);
        // Finding no file left to claim does not mean all are finished: a helper may still be
        // loading its last one. With no files the condition holds at once.
        shared->allDone.wait(lock, [&] { return shared->done == shared->files.size(); });
    }

    std::set<std::string> pagesUsed;
    std::map<std::pair<std::string, AssetKind>, std::string> seen;
    for (Loaded& one : shared->loaded) {
        out.errors.insert(out.errors.end(), std::make_move_iterator(one.errors.begin()),
                          std::make_move_iterator(one.errors.end()));
        pagesUsed.insert(one.pages.begin(), one.pages.end());
        AssetPtr asset = std::move(one.asset);
        if (!asset) continue;
        // Name and kind together must be unique, so a template and an atlas may share a name. Of
        // "ui/a/icon.json" and "ui/b/icon.json" the first stays, and the second is reported and
        // dropped.
        auto [it, fresh] = seen.try_emplace({asset->Name(), asset->Kind()}, asset->File());
        if (!fresh) {
            out.errors.push_back(AssetError{asset->File(), "",
                                            std::string("another ") + AssetKindName(asset->Kind()) + " named \"" +
                                                asset->Name() + "\" is already in label \"" + label + "\" (" +
                                                it->second + ")"});
            continue;
        }
        out.assets.push_back(std::move(asset));
    }
    // Has to follow the merge, when the pages named by all atlases of the label are known.
    for (const auto& rel : files)
        if (IsPicture(rel) && !pagesUsed.contains(Generic(rel)))
            out.errors.push_back(AssetError{Generic(rel), "", "a picture that no atlas of the label names as its page"});
    return out;
}

}  // namespace Engine
