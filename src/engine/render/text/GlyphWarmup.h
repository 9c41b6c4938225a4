#pragma once

// Faces opened and glyphs rasterized on threads of their own before the main thread asks for
// them, so that the first frames of a screen do not wait for FreeType.
//
//   auto warmup = std::make_shared<GlyphWarmup>(2);
//   warmup->Add({{28, false, 2, U"任务0123456789"}, ...});   // in the order they will be needed
//   warmup->SetFont(fontCache.Mapping(), faceIndex);          // the threads begin
//   fontCache.SetWarmup(warmup);
//
// Faces may be queued before the font is known (while it is being looked for); the threads wait
// for it.
// The cache asks TakeFace before it opens a face and TakeGlyph before it rasterizes a glyph.
// A face being worked on is waited for (it is nearer done than a new one would be); a face not
// yet begun is given up, and the cache opens it itself. Each face is used by one thread at a
// time: the worker's until it hands the face over, the cache's afterwards. What the cache gets
// is what it would have made itself: the same face, opened the same way, and the same pictures,
// which it still places in its atlas in its own order.
//
// Everything not taken is closed when the warm-up is destroyed (after its threads stop).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/text/FontCache.h"

namespace Engine {

class GlyphWarmup {
public:
    // One face to open (a pixel size, weight and outline, as FontCache opens them) and the
    // characters to rasterize with it.
    struct Face {
        int pixelSize = 0;
        bool bold = false;
        int outline = 0;
        std::u32string characters;
    };

    explicit GlyphWarmup(int threads);
    ~GlyphWarmup();
    GlyphWarmup(const GlyphWarmup&) = delete;
    GlyphWarmup& operator=(const GlyphWarmup&) = delete;

    // Queues faces, after those queued before. A face already queued adds its characters to the
    // queued one while it has not begun; otherwise it is left to the cache.
    void Add(const std::vector<Face>& faces);
    // The font every face is opened from; the threads start on the queue.
    void SetFont(std::shared_ptr<const FontMapping> font, int faceIndex);
    // Nothing more is begun (a font that could not be found, shutdown); faces being worked on
    // are finished.
    void Stop();

    // The face, when it was prepared: from now on the caller's. Null when it was never asked
    // for, not begun (it will not be any more) or failed to open.
    _TTF_Font* TakeFace(uint32_t faceKey);
    // The glyph's picture, when it was prepared; false otherwise (the caller rasterizes it).
    bool TakeGlyph(char32_t codepoint, int pixelSize, bool bold, int outline, GlyphPicture& picture);

    // Faces finished and glyphs rasterized so far, and pictures taken (tests, benchmarks).
    size_t PreparedFaces() const;
    size_t PreparedGlyphs() const;
    size_t TakenGlyphs() const;
    // Waits until no face is queued or being worked on (tests); at once when the font is not set.
    void WaitIdle();

private:
    enum class State { Queued, Working, Done, GivenUp };
    struct Job {
        uint32_t key = 0;
        Face face;
        State state = State::Queued;
        _TTF_Font* font = nullptr;
        std::unordered_map<char32_t, GlyphPicture> pictures;
    };

    void Work();
    // Waits while the job is being worked on, gives it up when it has not begun.
    Job* Settle(uint32_t faceKey, std::unique_lock<std::mutex>& lock);

    std::shared_ptr<const FontMapping> _font;
    int _faceIndex = 0;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::unordered_map<uint32_t, std::unique_ptr<Job>> _jobs;
    std::deque<Job*> _queue;
    bool _stopping = false;
    bool _ttfStarted = false;
    size_t _preparedFaces = 0, _preparedGlyphs = 0, _takenGlyphs = 0;
    size_t _working = 0;
    std::vector<std::thread> _threads;
};

}  // namespace Engine
