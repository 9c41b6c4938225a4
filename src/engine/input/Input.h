#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Touch.h"

namespace Engine {

class InputSource;
class ScriptedTouches;

enum class PointerAction { Down, Move, Up, Cancel };

// Touches of the current runtime, as game code reads them. Each frame, in the input phase, the
// events fed since the last frame become touches with one phase each (a touch that went down and
// up within one frame shows Began in this frame and Ended in the next), and presses, releases and
// clicks go to the UI under them (see InputSystem).
class Input {
public:
    // The one way in for pointer events: the window feeds SDL's mouse (as pointer 0) and fingers,
    // scripts feed theirs. Screen pixels, origin bottom-left, y up.
    static void FeedTouch(int pointerId, PointerAction action, Vec2 screenPixels);

    static int TouchCount();
    // The touch at `index` (0 is the oldest); out of range gives a default touch, logged.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // Whether the most recent pointer (or the given one) was over a UI element that takes
    // raycasts when the touches were last worked out.
    static bool IsPointerOverUI();
    static bool IsPointerOverUI(int pointerId);
    // Where the most recent pointer event was.
    static Vec2 PointerPosition();

    // Sources polled every frame before the touches are worked out. Not owned.
    static void AddSource(InputSource* source);
    static void RemoveSource(InputSource* source);
    // Runs a script until it is done.
    static void Play(ScriptedTouches script);
};

}  // namespace Engine
