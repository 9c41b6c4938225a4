#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {

struct ImageData;

// The backgrounds a frame starts with: the longest run of draws at the head of the draw list that
// each cover at least half the screen with a shader that takes no parameters (the full-screen
// panel, the level's board). While they stay as they are they give the same pixels over the clear
// colour every frame, so the window renderer composites them once into a layer and draws that,
// without blending, instead of the clear and those draws (GLRenderer).
//
// Each frame the leading draws are keyed one after another (draw state, vertices and indices, the
// clear colour, the screen's size and where it sits in the window), so the key of the first n
// draws changes when any of them does. A layer should stand for the longest run whose key has
// stayed the same for kSteadyFrames frames: a background that moves every frame (a board sliding
// in, a window being resized) is not composited again every frame.
class BackdropRun {
public:
    static constexpr int kSteadyFrames = 3;

    // `place` says where the screen is drawn (the window's letterbox): another place, another picture.
    void Update(const DrawList& list, int screenWidth, int screenHeight, Color clear, uint64_t place);
    // Leading draws that qualify this frame.
    size_t Leading() const { return _keys.size(); }
    // The key of the first `draws` draws of this frame (1 to Leading()).
    uint64_t Key(size_t draws) const { return _keys[draws - 1]; }
    // The longest leading run whose key has not changed for kSteadyFrames frames (0: none).
    size_t Steady() const;
    // The textures the first `draws` draws of `list` sample, each once.
    static std::vector<std::shared_ptr<const ImageData>> Textures(const DrawList& list, size_t draws);
    // Whether draw `k` of `list` may be part of a run: it covers at least half the screen, and
    // every command it is drawn with has a shader without parameters.
    static bool Qualifies(const DrawList& list, size_t k, int screenWidth, int screenHeight);

private:
    std::vector<uint64_t> _keys, _lastKeys;
    std::vector<int> _frames, _lastFrames;  // how many frames in a row each key has been the same
};

}  // namespace Engine
