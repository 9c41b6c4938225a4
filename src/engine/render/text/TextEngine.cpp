/*
 * Opens the game's font and hands out laid-out text as shared meshes. An engine is built directly,
 * or on a background thread by Prepare and then picked up by the first Instance call. Layout
 * answers from a least recently used cache and builds on a miss; the atlas generation stored in
 * each mesh tells whether its glyphs are still where it says. An optional warm-up, shared with the
 * font cache, prepares faces and glyphs ahead of the layouts. The instance and preparation slots
 * have no lock, so Prepare, Instance and OpenInstance belong on one thread.
 */
#include "engine/render/text/TextEngine.h"

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/text/FontCache.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/GlyphWarmup.h"
#include "engine/render/text/TextLayout.h"

namespace Engine {

// The game's engine being made by Prepare: the font thread makes it, Instance() takes it.
struct TextEnginePreparation {
    // Guards done, engine and notes while the font thread hands them over to Take.
    std::mutex mutex;
    std::condition_variable made;
    bool done = false;
    std::unique_ptr<TextEngine> engine;
    TextEngine::Notes notes;
    std::shared_ptr<GlyphWarmup> warmup;
    std::thread font, texts;

    // The font thread works through a raw pointer to this object, so it must end before the
    // members go. Destroying a std::thread that is still joinable would also terminate the
    // program.
    ~TextEnginePreparation() {
        if (font.joinable()) font.join();
        if (texts.joinable()) texts.join();
    }

    // Waits for the font thread; the engine, once.
    std::unique_ptr<TextEngine> Take() {
        {
            std::unique_lock lock(mutex);
            // Testing done covers a font thread that finished before the wait began, whose
            // notification would otherwise be missed.
            made.wait(lock, [this] { return done; });
        }
        // Once joined, the font thread can no longer touch this object, so the notes and engine
        // are read without the lock.
        if (font.joinable()) font.join();
        for (const auto& [level, message] : notes) Log::Write(level, message);
        notes.clear();
        // done stays true, so a second call does not wait and returns null, which Instance answers
        // by building an engine itself.
        return std::move(engine);
    }
};

namespace {

// Warm-up threads: faces of different sizes are prepared side by side.
constexpr int kWarmupThreads = 2;

std::unique_ptr<TextEngine>& InstanceSlot() {
    static std::unique_ptr<TextEngine> instance;
    return instance;
}

std::unique_ptr<TextEnginePreparation>& PreparationSlot() {
    static std::unique_ptr<TextEnginePreparation> preparation;
    return preparation;
}

std::vector<GlyphWarmup::Face> FacesOf(const std::vector<WarmText>& texts) {
    std::vector<GlyphWarmup::Face> faces;
    for (const WarmText& t : texts) TextLayout::Faces(t.text, t.settings, faces);
    return faces;
}

// Copies the raw bytes, so T should have no padding or pointers: equal values could then give
// different keys.
template <typename T>
void AppendBytes(std::string& key, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

void AppendColor(std::string& key, Color c) {
    AppendBytes(key, c.r);
    AppendBytes(key, c.g);
    AppendBytes(key, c.b);
    AppendBytes(key, c.a);
}

}  // namespace

FontSource FontSource::FromSettings(const Settings& settings, std::string_view commandLineFile) {
    FontSource source;
    // A file from the command line wins over the one in the settings.
    source.file = commandLineFile.empty() ? settings.GetString(kFileKey) : std::string(commandLineFile);
    source.family = settings.GetString(kFamilyKey, kDefaultFamily);
    return source;
}

TextEngine::TextEngine(FontSource source, TextEngineOptions options) : TextEngine(std::move(source), options, nullptr) {}

TextEngine::TextEngine(FontSource source, TextEngineOptions options, Notes* notes)
    : _options(options),
      _atlas(std::make_unique<GlyphAtlas>(options.atlasSize, options.atlasMaxSize)),
      _empty(std::make_shared<const TextMesh>()) {
    // With a size of 0, the eviction loop in Layout would drop each mesh as soon as it was added.
    if (_options.layoutCacheSize == 0) _options.layoutCacheSize = 1;
    // The atlas must exist by now, since each FontCache tried here is built on it.
    OpenFont(source, notes);
}

TextEngine::~TextEngine() {
    // Nothing more is begun for a cache that is going.
    if (_warmup) _warmup->Stop();
}

// Tries the file first, then the family. When both fail, _fonts stays null and the engine remains
// usable, with Layout returning the empty mesh.
void TextEngine::OpenFont(const FontSource& source, Notes* notes) {
    // Log lines, or notes for the thread that takes the engine to write.
    struct {
        Notes* notes;
        void Write(LogLevel level, std::string message) const {
            if (notes) notes->emplace_back(level, std::move(message));
            else Log::Write(level, message);
        }
        void Info(std::string m) const { Write(LogLevel::Info, std::move(m)); }
        void Warning(std::string m) const { Write(LogLevel::Warning, std::move(m)); }
        void Error(std::string m) const { Write(LogLevel::Error, std::move(m)); }
    } const report{notes};
    std::string searched;
    auto tryFile = [&](const FontFile& file, const std::string& what) {
        std::string why;
        // The error_code overload does not throw; a path that cannot be examined is reported as
        // "no such file".
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file.path, ec)) {
            why = "no such file";
        } else {
            auto fonts = std::make_unique<FontCache>(file, *_atlas);
            if (fonts->Usable(&why)) {
                _font = file;
                // U+4E2D is a very common Chinese character and stands as a probe for the whole
                // script.
                _font.hasChinese = fonts->HasGlyph(0x4E2D);
                // Only a usable cache reaches _fonts, so a failed file leaves the way open for the
                // family below.
                _fonts = std::move(fonts);
                return true;
            }
        }
        report.Error("Text: cannot use the font file '" + file.path + "' (" + what + "): " + why);
        searched += (searched.empty() ? "" : "; ") + what + " '" + file.path + "' (" + why + ")";
        return false;
    };

    if (!source.file.empty()) {
        if (tryFile(FontFile{source.file, source.faceIndex, {}, false}, "font file")) {
            report.Info("Text: font file '" + _font.path + "'");
        }
    }
    if (!_fonts && !source.family.empty()) {
        auto found = FontLocator::Find(source.family);
        if (!found) {
            searched += (searched.empty() ? "" : "; ") + std::string("fontconfig family '") + source.family +
                        "' (no font installed)";
        } else if (tryFile(*found, "fontconfig match for '" + source.family + "'")) {
            // Fontconfig offers its closest match when a family is not installed, so a different
            // name here means a substitute was chosen.
            if (_font.family != source.family) {
                report.Warning("Text: the font family '" + source.family + "' is not installed; using '" + _font.family +
                               "' from '" + _font.path + "'");
            } else {
                report.Info("Text: font '" + _font.family + "' from '" + _font.path + "'");
            }
        }
    }
    if (!_fonts) {
        report.Error("Text: no usable font, text will not be drawn. Searched: " +
                     (searched.empty() ? std::string("nothing (no font file and no family given)") : searched) +
                     ". Install fonts-wqy-microhei or pass --font FILE.");
        return;
    }
    if (!_font.hasChinese) {
        report.Warning("Text: the font '" + _font.path + "' has no Chinese characters; they will draw as boxes");
    }
}

TextEngine& TextEngine::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) {
        if (auto& preparation = PreparationSlot()) slot = preparation->Take();
        // The preparation stays until the end: its texts thread may still be queueing faces.
        if (!slot) slot = std::make_unique<TextEngine>(FontSource::FromSettings(Settings::Instance()));
    }
    return *slot;
}

// Destroys the current engine first, so references obtained earlier from Instance() become
// invalid. Resetting the preparation waits for its threads to finish.
void TextEngine::OpenInstance(FontSource source, TextEngineOptions options) {
    auto& slot = InstanceSlot();
    slot.reset();
    PreparationSlot().reset();
    slot = std::make_unique<TextEngine>(std::move(source), options);
}

bool TextEngine::Prepare(FontSource source, std::function<std::vector<WarmText>()> texts, TextEngineOptions options) {
    auto& preparation = PreparationSlot();
    // Refused once an engine or a preparation exists; the texts function is then never called.
    if (InstanceSlot() || preparation) return false;
    preparation = std::make_unique<TextEnginePreparation>();
    TextEnginePreparation* p = preparation.get();
    p->warmup = std::make_shared<GlyphWarmup>(kWarmupThreads);
    // The texts are read while the font is looked for: the faces are queued when it opens.
    if (texts) {
        // Captures the shared warm-up rather than the preparation, so queueing faces needs no lock
        // here and does not depend on the font thread's progress.
        p->texts = std::thread([warmup = p->warmup, texts = std::move(texts)] {
            try {
                warmup->Add(FacesOf(texts()));
            } catch (const std::exception& e) {
                // Only a head start is lost: the layouts rasterize what they need.
                Log::Warning(std::string("Text: the texts to prepare could not be read: ") + e.what());
            }
        });
    }
    p->font = std::thread([p, source = std::move(source), options] {
        Notes notes;
        // The notes are used only while the constructor runs, so a local is enough; they are moved
        // to the preparation afterwards.
        std::unique_ptr<TextEngine> engine(new TextEngine(source, options, &notes));
        if (engine->_fonts && engine->_fonts->Mapping()) {
            p->warmup->SetFont(engine->_fonts->Mapping(), engine->_font.faceIndex);
            engine->_warmup = p->warmup;
            // One warm-up is held in two places: the engine adds faces to it and stops it, and the
            // font cache takes the results.
            engine->_fonts->SetWarmup(p->warmup);
        } else {
            // Without a font the queued faces can never be opened. The engine is still handed
            // over, so Instance does not search again.
            p->warmup->Stop();
        }
        // done is set last under the lock, after the engine and notes are in place, so Take never
        // wakes to a half-filled preparation.
        std::lock_guard lock(p->mutex);
        p->engine = std::move(engine);
        p->notes = std::move(notes);
        p->done = true;
        p->made.notify_all();
    });
    return true;
}

// Needs an open font with a mapping, which Warm checks before calling.
void TextEngine::StartWarmup() {
    _warmup = std::make_shared<GlyphWarmup>(kWarmupThreads);
    _warmup->SetFont(_fonts->Mapping(), _font.faceIndex);
    _fonts->SetWarmup(_warmup);
}

void TextEngine::Warm(const std::vector<WarmText>& texts) {
    if (!_fonts || !_fonts->Mapping()) return;
    // An engine made by Prepare already has a warm-up, and new faces join its queue.
    if (!_warmup) StartWarmup();
    _warmup->Add(FacesOf(texts));
}

// Every setting that affects the layout has to be added here, or Layout would return a mesh built
// for other settings. The outline width counts only when there is an outline colour, so texts
// without one share a mesh whatever their width setting.
void TextEngine::CacheKey(std::string& key, std::string_view text, const TextSettings& s) {
    key.clear();
    key.append(text);
    key.push_back('\0');
    AppendBytes(key, s.fontSize);
    AppendColor(key, s.color);
    AppendBytes(key, static_cast<int>(s.alignment));
    AppendBytes(key, s.wrap);
    AppendBytes(key, s.rectSize.x);
    AppendBytes(key, s.rectSize.y);
    AppendBytes(key, s.lineSpacing);
    AppendBytes(key, s.richText);
    AppendBytes(key, s.outlineColor.has_value());
    if (s.outlineColor) {
        AppendColor(key, *s.outlineColor);
        AppendBytes(key, s.outlineWidth);
    }
    AppendBytes(key, s.pixelScale);
}

std::shared_ptr<const TextMesh> TextEngine::Layout(std::string_view text, const TextSettings& settings) {
    if (!_fonts) return _empty;
    // The key is built in a kept buffer: a label drawn every frame costs no allocation.
    CacheKey(_key, text, settings);
    if (auto it = _index.find(std::string_view(_key)); it != _index.end()) {
        auto entry = it->second;
        // A mesh from an earlier atlas generation may point at places that now hold other
        // pictures, so it is dropped and built again.
        if (entry->second->atlasGeneration == _atlas->Generation()) {
            // splice moves the list node without invalidating iterators, so the one in the index
            // stays correct.
            _lru.splice(_lru.begin(), _lru, entry);
            return entry->second;
        }
        _index.erase(it);
        _lru.erase(entry);
    }
    auto mesh = std::make_shared<const TextMesh>(TextLayout::Build(text, settings, *_fonts));
    _lru.emplace_front(_key, mesh);
    _index.emplace(_lru.front().first, _lru.begin());
    // Evicts from the back, the entry unused for longest: with room for 2, adding C after A and B
    // drops A. Callers still holding that mesh keep it alive through their shared_ptr.
    while (_lru.size() > _options.layoutCacheSize) {
        _index.erase(_lru.back().first);
        _lru.pop_back();
    }
    return mesh;
}

bool TextEngine::IsCurrent(const TextMesh& mesh) const {
    // An empty mesh refers to no place in the atlas, so no generation can make it stale.
    return mesh.Empty() || mesh.atlasGeneration == _atlas->Generation();
}

const ImageData& TextEngine::Atlas() const { return _atlas->Image(); }
uint64_t TextEngine::AtlasVersion() const { return _atlas->Version(); }
uint64_t TextEngine::AtlasGeneration() const { return _atlas->Generation(); }
size_t TextEngine::RasterizedGlyphs() const { return _fonts ? _fonts->RasterCount() : 0; }
size_t TextEngine::FacesOpened() const { return _fonts ? _fonts->FacesOpened() : 0; }

void TextEngine::ClearLayoutCache() {
    // The index holds iterators into the list, so it is emptied first.
    _index.clear();
    _lru.clear();
}

}  // namespace Engine
