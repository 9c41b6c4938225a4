/*
 * Opens faces and renders their glyphs on worker threads, so that a later request can take a
 * finished result instead of doing the work itself. A job, found by its FaceKey, goes from Queued
 * to Working to Done, or to GivenUp when it is asked for before a worker reached it. One mutex
 * guards the jobs, the queue and the counters, and one condition variable announces changes to
 * both workers and waiters. Jobs may be added before SetFont, but none starts until a font is
 * there.
 */
#include "engine/render/text/GlyphWarmup.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace Engine {

GlyphWarmup::GlyphWarmup(int threads) {
    {
        // The library stays up as long as faces made here may be open.
        std::lock_guard lock(FontLibraryLock());
        _ttfStarted = TTF_Init() == 0;
    }
    // With the flag set before the threads start, they return at once and Add ignores requests, so
    // every take finds nothing.
    if (!_ttfStarted) _stopping = true;
    for (int i = 0; i < std::max(1, threads); ++i) _threads.emplace_back([this] { Work(); });
}

GlyphWarmup::~GlyphWarmup() {
    Stop();
    for (auto& thread : _threads) thread.join();
    // Runs after the joins, when no worker can still be opening a face. Faces already taken were
    // set to null in their jobs and belong to the taker.
    for (auto& [key, job] : _jobs) FontCache::CloseFace(job->font);
    if (_ttfStarted) {
        std::lock_guard lock(FontLibraryLock());
        TTF_Quit();
    }
}

void GlyphWarmup::SetFont(std::shared_ptr<const FontMapping> font, int faceIndex) {
    {
        std::lock_guard lock(_mutex);
        // The first font stays for good, which lets Work read it without the lock once it has seen
        // it set.
        if (_font || !font) return;
        _font = std::move(font);
        _faceIndex = faceIndex;
    }
    _changed.notify_all();
}

void GlyphWarmup::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
}

void GlyphWarmup::Add(const std::vector<Face>& faces) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        for (const Face& face : faces) {
            // Clamping comes before the key, so outlines 32 and 40 share one job.
            const int size = FontCache::ClampSize(face.pixelSize);
            const int outline = std::clamp(face.outline, 0, FontCache::kMaxOutline);
            const uint32_t key = FontCache::FaceKey(size, face.bold, outline);
            auto& job = _jobs[key];
            if (!job) {
                job = std::make_unique<Job>();
                job->key = key;
                job->face = {size, face.bold, outline, {}};
                _queue.push_back(job.get());
            }
            // A worker copies the character list when it starts, so later additions would never be
            // rendered; they are dropped here.
            if (job->state != State::Queued) continue;
            for (char32_t c : face.characters)
                if (job->face.characters.find(c) == std::u32string::npos) job->face.characters.push_back(c);
        }
    }
    _changed.notify_all();
}

void GlyphWarmup::Work() {
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [this] { return _stopping || (_font && !_queue.empty()); });
        if (_stopping) return;
        Job* job = _queue.front();
        _queue.pop_front();
        // Settle gives a job up without taking it off the queue, so the leftover entry is skipped
        // here.
        if (job->state != State::Queued) continue;
        job->state = State::Working;
        ++_working;
        const Face face = job->face;
        lock.unlock();

        _TTF_Font* font = FontCache::OpenFace(*_font, _faceIndex, face.pixelSize, face.bold, face.outline);
        std::unordered_map<char32_t, GlyphPicture> pictures;
        // If the face failed to open, the job still ends as Done, with no pictures, so that
        // waiters wake.
        for (size_t i = 0; font && i < face.characters.size(); ++i) {
            GlyphPicture picture;
            if (FontCache::Render(font, face.characters[i], face.outline, picture))
                pictures.emplace(face.characters[i], std::move(picture));
        }

        lock.lock();
        job->font = font;
        job->pictures = std::move(pictures);
        job->state = State::Done;
        --_working;
        ++_preparedFaces;
        _preparedGlyphs += job->pictures.size();
        _changed.notify_all();
    }
}

// The caller holds the lock, which the wait releases meanwhile. A job not yet started is given up
// rather than waited for; one in progress is waited for, even after Stop, since a worker finishes
// the job it has.
GlyphWarmup::Job* GlyphWarmup::Settle(uint32_t faceKey, std::unique_lock<std::mutex>& lock) {
    auto it = _jobs.find(faceKey);
    if (it == _jobs.end()) return nullptr;
    Job* job = it->second.get();
    if (job->state == State::Queued) job->state = State::GivenUp;
    _changed.wait(lock, [job] { return job->state != State::Working; });
    return job->state == State::Done ? job : nullptr;
}

_TTF_Font* GlyphWarmup::TakeFace(uint32_t faceKey) {
    std::unique_lock lock(_mutex);
    Job* job = Settle(faceKey, lock);
    if (!job) return nullptr;
    _TTF_Font* font = job->font;
    // The caller now owns the face; a second take gets null, while the pictures stay available.
    job->font = nullptr;
    return font;
}

bool GlyphWarmup::TakeGlyph(char32_t codepoint, int pixelSize, bool bold, int outline, GlyphPicture& picture) {
    std::unique_lock lock(_mutex);
    Job* job = Settle(FontCache::FaceKey(pixelSize, bold, outline), lock);
    if (!job) return false;
    auto it = job->pictures.find(codepoint);
    if (it == job->pictures.end()) return false;
    picture = std::move(it->second);
    job->pictures.erase(it);
    ++_takenGlyphs;
    return true;
}

size_t GlyphWarmup::PreparedFaces() const {
    std::lock_guard lock(_mutex);
    return _preparedFaces;
}

size_t GlyphWarmup::PreparedGlyphs() const {
    std::lock_guard lock(_mutex);
    return _preparedGlyphs;
}

size_t GlyphWarmup::TakenGlyphs() const {
    std::lock_guard lock(_mutex);
    return _takenGlyphs;
}

void GlyphWarmup::WaitIdle() {
    std::unique_lock lock(_mutex);
    // Given-up jobs may linger in the queue, so their states are checked, not just its size.
    // Without a font, queued jobs cannot start and do not count as pending.
    _changed.wait(lock, [this] {
        if (_working > 0) return false;
        if (!_font || _stopping) return true;
        for (const Job* job : _queue)
            if (job->state == State::Queued) return false;
        return true;
    });
}

}  // namespace Engine
