#pragma once

// The text engine labels draw from.
//
//   Engine::TextEngine& text = Engine::TextEngine::Instance();   // or one of your own
//   Engine::TextSettings s;
//   s.fontSize = 40; s.rectSize = node.GetRect().size; s.alignment = Engine::TextAnchor::MiddleCenter;
//   std::shared_ptr<const Engine::TextMesh> mesh = text.Layout("再得<color=#FB7E3D> 12 </color>分", s);
//   // upload text.Atlas() whenever text.AtlasVersion() differs from the version last uploaded
//   // (the size may change too), then draw mesh->quads in order:
//   //   position = quad.rect (local space of a pivot-(0.5, 0.5) rect: origin at its centre, y up),
//   //   texture  = the atlas, quad.uvMin at the rect's upper-left corner, quad.uvMax at its
//   //              lower-right (v runs down the atlas rows, as the image is stored),
//   //   colour   = quad.color times the label's own tint (white glyphs, coverage in alpha);
//   //              a quad with ownColor (markup colour, outline) takes only the tint's alpha.
//
//   For a node whose pivot is not (0.5, 0.5), move every quad by node.GetRect().Center().
//
// Call Layout whenever the label draws: an unchanged text and settings come from a bounded cache
// without any work, and a mesh whose atlas coordinates went stale (the atlas grew or was
// cleared) is laid out again. A caller that keeps meshes itself checks IsCurrent(mesh).
// A layout can grow the atlas and so make meshes taken earlier in the same frame stale: lay out
// every label before building vertices, or build again when AtlasGeneration() moved meanwhile.
//
// The font: the file given by the caller (the `--font FILE` flag) or in the setting
// "text.font_file", else the family in "text.font_family" (default "WenQuanYi Micro Hei") found
// through fontconfig. Without any usable font a log line names what was searched and every layout
// is an empty mesh. Main thread only, but for Prepare:
//
//   Engine::TextEngine::Prepare(source, [] { return TextsTheFirstScreenDraws(); });
//   ...                                  // the font is being found, the first glyphs drawn
//   Engine::TextEngine::Instance();      // the engine Prepare made, once its font is open
//
// Prepare finds and opens the font on a thread of its own (fontconfig reads its configuration
// for several milliseconds) and then opens faces and rasterizes glyphs for the texts its
// callback returns, on two more threads, while the main thread goes on. The engine Instance()
// takes is the one Instance() would have made, with the same font, logs, glyph pictures and
// atlas: only sooner ready.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/assets/ImageData.h"
#include "engine/core/Log.h"
#include "engine/render/text/FontLocator.h"
#include "engine/render/text/TextMesh.h"
#include "engine/render/text/TextSettings.h"

namespace Engine {

class FontCache;
class GlyphAtlas;
class GlyphWarmup;
class Settings;

// A text a screen is about to draw, with the settings its label lays it out with (only those that
// choose glyphs count: size, markup, outline, pixel scale).
struct WarmText {
    std::string text;
    TextSettings settings;
};

// Which font to use: an explicit file first, then a family looked up through fontconfig.
struct FontSource {
    static constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";
    static constexpr const char* kFileKey = "text.font_file";
    static constexpr const char* kFamilyKey = "text.font_family";

    std::string file;
    int faceIndex = 0;
    // Empty: no fontconfig lookup (only `file` is tried).
    std::string family = kDefaultFamily;

    // `commandLineFile` (when not empty) wins over the stored settings.
    static FontSource FromSettings(const Settings& settings, std::string_view commandLineFile = {});
};

struct TextEngineOptions {
    int atlasSize = 512;
    int atlasMaxSize = 4096;
    size_t layoutCacheSize = 512;
};

class TextEngine {
public:
    explicit TextEngine(FontSource source = {}, TextEngineOptions options = {});
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The game's engine, from the stored settings; made on first use.
    static TextEngine& Instance();
    // Replaces the game's engine (start-up with `--font FILE`, tests). Meshes from the old one
    // refer to its atlas and must be laid out again.
    static void OpenInstance(FontSource source, TextEngineOptions options = {});
    // Starts making the game's engine off the main thread (see above). `texts` runs on a thread
    // of its own and may read files. A second call, or one after the engine was made, does
    // nothing and returns false.
    static bool Prepare(FontSource source, std::function<std::vector<WarmText>()> texts,
                        TextEngineOptions options = {});

    // Rasterizes the glyphs of `texts` ahead, on the engine's warm-up threads (started here when
    // the engine has none). Layouts take the pictures when they need them.
    void Warm(const std::vector<WarmText>& texts);
    // The warm-up threads' work so far (tests); null without them.
    const GlyphWarmup* Warmup() const { return _warmup.get(); }

    std::shared_ptr<const TextMesh> Layout(std::string_view text, const TextSettings& settings);
    // Whether the mesh's atlas coordinates still hold.
    bool IsCurrent(const TextMesh& mesh) const;

    bool HasFont() const { return _fonts != nullptr; }
    // The font in use (empty path without one).
    const FontFile& Font() const { return _font; }

    const ImageData& Atlas() const;
    // The glyph atlas itself: its coverage pixels.
    const GlyphAtlas& Glyphs() const { return *_atlas; }
    uint64_t AtlasVersion() const;
    uint64_t AtlasGeneration() const;

    // Glyph pictures rasterized so far and layouts held in the cache (tests, the debug console).
    size_t RasterizedGlyphs() const;
    // Faces the engine opened itself, not taken from its warm-up (tests).
    size_t FacesOpened() const;
    size_t CachedLayouts() const { return _lru.size(); }
    void ClearLayoutCache();

private:
    friend struct TextEnginePreparation;
    using Notes = std::vector<std::pair<LogLevel, std::string>>;
    // `notes`, when given, collects the log lines instead of writing them.
    TextEngine(FontSource source, TextEngineOptions options, Notes* notes);
    void OpenFont(const FontSource& source, Notes* notes);
    void StartWarmup();
    static void CacheKey(std::string& key, std::string_view text, const TextSettings& settings);

    using Entry = std::pair<std::string, std::shared_ptr<const TextMesh>>;

    TextEngineOptions _options;
    FontFile _font;
    std::unique_ptr<GlyphAtlas> _atlas;
    std::unique_ptr<FontCache> _fonts;
    std::shared_ptr<GlyphWarmup> _warmup;
    std::list<Entry> _lru;  // most recent first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> _index;
    std::shared_ptr<const TextMesh> _empty;
    std::string _key;
};

}  // namespace Engine
