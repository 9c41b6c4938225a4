#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "ui/PopupBase.h"

namespace Engine {
class Image;
class Node;
class Text;
}  // namespace Engine

namespace Game {

class UIButton;

// What the reward popups share: the close operation handed to the red-packet manager (it closes
// the popup once and does nothing when the popup is already gone or closing), one answer per
// popup from its receive buttons, and the lookups of their named parts.
class RewardPopupBase : public PopupBase {
public:
    // A callback bound to this popup's close operation (OnClose); safe to call at any time.
    std::function<void()> CloseOperation();
    // True once a receive button was pressed; later presses do nothing.
    bool Received() const { return _received; }

protected:
    // Runs OnClose unless the popup is closing or closed already.
    void CloseOnce();
    // The same with the before-close hooks (Close()).
    void CloseWithHooksOnce();
    // Marks the answer given; false when one was given before.
    bool TakeAnswer();

    UIButton* Button(const char* name) const;
    Engine::Text* Label(const char* name) const;
    static void Show(Engine::Node* node, bool shown);
    static void SetText(Engine::Text* label, std::string text);
    // Sets the text and makes the type smaller until it fits the label's frame on one line (a
    // large amount in large type).
    static void SetTextFitting(Engine::Text* label, std::string text);

private:
    bool _closeRequested = false;
    bool _received = false;
};

}  // namespace Game
