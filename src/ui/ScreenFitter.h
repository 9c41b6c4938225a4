#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class CanvasScaler;
class Node;
}  // namespace Engine

namespace Game {

// Chooses how the UI fits the screen: pads and squat screens (width / height ≥ 0.65) keep the
// design height, phones keep the design width, and phones narrower than 0.48 are long screens.
class ScreenFitter {
public:
    static constexpr float kPadRatio = 0.65f;
    static constexpr float kLongScreenRatio = 0.48f;

    // Reads the root's canvas scaler: its reference resolution becomes the design resolution and
    // its screen size the screen; then sets its match factor.
    void Init(Engine::Node* root);

    bool IsPad() const { return _isPad; }
    // Also switches the scaler between fitting the height (pad) and the width.
    void SetIsPad(bool pad);
    bool IsLongScreen() const { return _isLongScreen; }
    float ScreenRatio() const { return _screenRatio; }
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    Engine::Vec2 DesignResolution() const { return _designResolution; }
    // Layout units per screen pixel, from the screen size of now.
    float UIScale() const;
    Engine::CanvasScaler* Scaler() const { return _canvasScaler.Get(); }

private:
    Engine::Ref<Engine::CanvasScaler> _canvasScaler;
    Engine::Ref<Engine::Node> _rootNode;
    int _screenWidth = 0, _screenHeight = 0;
    float _screenRatio = 0;
    bool _isPad = false, _isLongScreen = false;
    Engine::Vec2 _designResolution{1080, 1920};
};

}  // namespace Game
