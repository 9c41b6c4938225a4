/*
 * Classifies the screen by its width-to-height ratio and sets the canvas scaler's match factor to
 * suit. Init takes the measurements once, while UIScale asks the scaler again on each call.
 */
#include "ui/ScreenFitter.h"

#include "engine/core/Node.h"
#include "engine/input/CanvasScaler.h"

namespace Game {

void ScreenFitter::Init(Engine::Node* root) {
    _rootNode = root;
    _canvasScaler = root ? root->GetComponent<Engine::CanvasScaler>() : nullptr;
    Engine::CanvasScaler* scaler = _canvasScaler.Get();
    if (scaler) _designResolution = scaler->ReferenceResolution();
    // Without a scaler the design resolution stands in for the screen.
    const Engine::Vec2 screen = scaler ? scaler->ScreenSize() : _designResolution;
    _screenWidth = static_cast<int>(screen.x);
    _screenHeight = static_cast<int>(screen.y);
    // 1536 x 2048 gives 0.75, a pad; 1080 x 2400 gives 0.45, a long phone. A zero height gives 0.
    _screenRatio = _screenHeight > 0 ? static_cast<float>(_screenWidth) / static_cast<float>(_screenHeight) : 0;
    _isLongScreen = false;
    if (_screenRatio >= kPadRatio) {
        SetIsPad(true);
    } else {
        SetIsPad(false);
        _isLongScreen = _screenRatio < kLongScreenRatio;
    }
}

void ScreenFitter::SetIsPad(bool pad) {
    _isPad = pad;
    if (auto* scaler = _canvasScaler.Get()) scaler->SetMatchWidthOrHeight(pad ? 1.0f : 0.0f);
}

float ScreenFitter::UIScale() const {
    const Engine::CanvasScaler* scaler = _canvasScaler.Get();
    const Engine::Vec2 screen =
        scaler ? scaler->ScreenSize() : Engine::Vec2{static_cast<float>(_screenWidth), static_cast<float>(_screenHeight)};
    const float match = scaler ? scaler->MatchWidthOrHeight() : (_isPad ? 1.0f : 0.0f);
    // Fitting the width, a 540-pixel screen with design width 1080 gives 2; an empty screen gives
    // 1.
    if (match < 1) return screen.x > 0 ? _designResolution.x / screen.x : 1;
    return screen.y > 0 ? _designResolution.y / screen.y : 1;
}

}  // namespace Game
