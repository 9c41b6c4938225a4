#pragma once

#include <functional>
#include <string>

#include "ui/PopupBase.h"

namespace Engine {
class CanvasGroup;
class Text;
}  // namespace Engine

namespace Game {

// A short message that rises and fades in, stays, fades out and closes itself.
class PopupToast : public PopupBase {
public:
    static constexpr float kRise = 100;
    static constexpr float kInSeconds = 1.0f;
    static constexpr float kHoldUntil = 1.5f;
    static constexpr float kOutSeconds = 0.5f;
    // A long message wraps and the box grows with it, up to this many lines at the authored font
    // size; a longer one is set smaller, down to kMinFontSize, so that it still fits.
    static constexpr int kMaxLines = 4;
    static constexpr float kMinFontSize = 30;
    // Room above and below the lines of a box that grew.
    static constexpr float kGrownPadding = 30;

    void OnCreateOver() override;
    // `callback` and `delay` are accepted for the callers' sake and not used.
    void Show(const std::string& content, float startY, std::function<void()> callback = {}, float delay = 0);

    const std::string& Content() const { return _content; }

private:
    // Sizes the box to the label's lines (never below its authored height).
    void FitToText();

    Engine::Ref<Engine::Node> _root;
    Engine::Ref<Engine::Node> _contentNode;
    Engine::Ref<Engine::Text> _label;
    Engine::Ref<Engine::CanvasGroup> _group;
    std::string _content;
    float _authoredFontSize = 0;
    float _authoredHeight = 0;
};

}  // namespace Game
