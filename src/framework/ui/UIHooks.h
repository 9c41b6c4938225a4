#pragma once

#include <functional>
#include <string>

namespace Engine {
class Component;
class Node;
}  // namespace Engine

namespace GKIT::UI {

// Where the views meet engine parts that arrive with later modules (the animation controller,
// group alpha, graphics that receive touches). Each module sets its hooks when it lands; until
// then an empty hook means "this node has no such part", never a made-up one.
struct UIHooks {
    // The node's animation controller, or null.
    static inline std::function<Engine::Component*(Engine::Node*)> FindAnimator;
    // The node's group-alpha component, or null; and setting its alpha.
    static inline std::function<Engine::Component*(Engine::Node*)> FindCanvasGroup;
    static inline std::function<void(Engine::Component*, float)> SetGroupAlpha;
    // The node's own graphic (image, text...), or null.
    static inline std::function<Engine::Component*(Engine::Node*)> FindGraphic;
    // Adds an image of the given colour (r, g, b, a) to the node and returns it.
    static inline std::function<Engine::Component*(Engine::Node*, float, float, float, float)> AddImage;
    // Makes a graphic receive touches (or not).
    static inline std::function<void(Engine::Component*, bool)> SetRaycastTarget;
};

}  // namespace GKIT::UI
