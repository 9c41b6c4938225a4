/*
 * Chains one hash through the leading draws that fill enough of the screen, so the key at position
 * k covers draws 0 to k. Update sets last frame's keys aside, builds this frame's with Qualifies
 * as the gate, and counts how long each key has stood. Steady reads those counts, so Update has to
 * run once a frame for them to mean frames. Textures keeps no state and works from the list alone.
 */
#include "engine/render/Backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/ImageData.h"
#include "engine/render/DrawHash.h"
#include "engine/render/Material.h"

namespace Engine {
namespace {

using namespace DrawHash;

// Everything of a command's state that changes its pixels for a shader without parameters.
uint64_t StateKey(uint64_t h, const DrawState& s) {
    // The image goes in by address, not by content, so new pixels in the same image show up only
    // through textureVersion.
    const ImageData* image = s.texture.get();
    h = Mix(h, reinterpret_cast<uintptr_t>(image));
    if (image) h = Mix(h, Ints(image->width, image->height));
    h = Mix(h, s.textureVersion);
    const Material* m = s.material ? s.material : Material::Default().get();
    h = Mix(h, static_cast<uint64_t>(m->Shader()) | (s.clip.enabled ? 16 : 0) | (s.opaque ? 32 : 0));
    if (s.clip.enabled) {
        h = Mix(h, Ints(s.clip.x, s.clip.y));
        h = Mix(h, Ints(s.clip.w, s.clip.h));
    }
    return h;
}

// The commands that draw indices [first, end): the first whose range reaches past `first`.
size_t FirstCommand(const std::vector<DrawCommand>& commands, uint32_t first) {
    // A binary search, so the commands must lie in index order. With commands over [0, 6) and [6,
    // 18), first = 6 gives command 1, because 6 is not below the first one's end.
    const auto it = std::upper_bound(commands.begin(), commands.end(), first, [](uint32_t i, const DrawCommand& c) {
        return i < c.firstIndex + c.indexCount;
    });
    return static_cast<size_t>(it - commands.begin());
}

}  // namespace

bool BackdropRun::Qualifies(const DrawList& list, size_t k, int screenWidth, int screenHeight) {
    if (k >= list.DrawCount()) return false;
    const uint32_t first = list.DrawStart(k), end = list.DrawEnd(k);
    if (end <= first) return false;
    const auto& commands = list.Commands();
    ClipRect clip;
    for (size_t c = FirstCommand(commands, first); c < commands.size() && commands[c].firstIndex < end; ++c) {
        const DrawState& s = commands[c].state;
        const Material* m = s.material ? s.material : Material::Default().get();
        if (m->Shader() == ShaderKind::Circle) return false;
        clip = s.clip;  // a graphic's runs share its clip
    }
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t i = first; i < end; ++i) {
        // Refusing a bad index here is what lets Update read the vertices of a qualifying draw
        // without checking again.
        if (indices[i] >= vertices.size()) return false;
        const Vertex& v = vertices[indices[i]];
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return false;
    float cx0 = 0, cy0 = 0, cx1 = static_cast<float>(screenWidth), cy1 = static_cast<float>(screenHeight);
    if (clip.enabled) {
        cx0 = std::max(cx0, static_cast<float>(clip.x));
        cy0 = std::max(cy0, static_cast<float>(clip.y));
        cx1 = std::min(cx1, static_cast<float>(clip.x + clip.w));
        cy1 = std::min(cy1, static_cast<float>(clip.y + clip.h));
    }
    const double w = std::max(0.0f, std::min(x1, cx1) - std::max(x0, cx0));
    const double h = std::max(0.0f, std::min(y1, cy1) - std::max(y0, cy0));
    // The area is that of the draw's bounding box inside its clip and the screen. On 1080 x 2340 a
    // box of 1080 x 1170 just qualifies: 1,263,600 * 2 equals the screen's 2,527,200 pixels.
    return w * h * 2 >= static_cast<double>(screenWidth) * screenHeight;
}

void BackdropRun::Update(const DrawList& list, int screenWidth, int screenHeight, Color clear, uint64_t place) {
    _lastKeys.swap(_keys);
    _lastFrames.swap(_frames);
    _keys.clear();
    _frames.clear();
    uint64_t key = Mix(Mix(Bits(clear.r, clear.g), Bits(clear.b, clear.a)), Ints(screenWidth, screenHeight));
    key = Mix(key, place);
    const auto& commands = list.Commands();
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    // The run ends at the first draw that does not qualify, even if later ones would.
    for (size_t k = 0; k < list.DrawCount() && Qualifies(list, k, screenWidth, screenHeight); ++k) {
        const uint32_t first = list.DrawStart(k), end = list.DrawEnd(k);
        for (size_t c = FirstCommand(commands, first); c < commands.size() && commands[c].firstIndex < end; ++c) {
            key = StateKey(key, commands[c].state);
            // The command's range is cut to this draw and counted from its start, so the key does
            // not depend on where the draw sits in the index buffer. For a draw over [6, 18) and a
            // command over [0, 12) this mixes in 0 and 6.
            key = Mix(key, Ints(static_cast<int>(std::max(first, commands[c].firstIndex) - first),
                                static_cast<int>(std::min(end, commands[c].firstIndex + commands[c].indexCount) -
                                                 first)));
        }
        for (uint32_t i = first; i < end; ++i) {
            const Vertex& v = vertices[indices[i]];
            key = VertexHash(key, v);
        }
        _keys.push_back(key);
        const bool same = k < _lastKeys.size() && _lastKeys[k] == key;
        // A changed key starts again at 1. The cap stops the count from growing without end under
        // a still background: 1, 2, 3, 3.
        _frames.push_back(same ? std::min(_lastFrames[k] + 1, kSteadyFrames) : 1);
    }
}

size_t BackdropRun::Steady() const {
    // The keys are cumulative, so a longer run is never steadier than a shorter one.
    size_t n = 0;
    while (n < _frames.size() && _frames[n] >= kSteadyFrames) ++n;
    // Counts of 3, 3, 1 give a run of 2.
    return n;
}

std::vector<std::shared_ptr<const ImageData>> BackdropRun::Textures(const DrawList& list, size_t draws) {
    std::vector<std::shared_ptr<const ImageData>> out;
    if (draws == 0 || draws > list.DrawCount()) return out;
    const uint32_t end = list.DrawEnd(draws - 1);
    for (const DrawCommand& c : list.Commands()) {
        // Commands lie in index order, so nothing after this one can belong to the wanted draws.
        if (c.firstIndex >= end) break;
        if (c.state.texture && std::find(out.begin(), out.end(), c.state.texture) == out.end())
            out.push_back(c.state.texture);
    }
    return out;
}

}  // namespace Engine
