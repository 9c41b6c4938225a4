/*
 * Writes texts and rolling numbers into the Text found, or added, on the component's node. The
 * public roll overloads funnel into one integer and one decimal routine, and both keep their tween
 * in the same member, so starting either kind stops the other. A roll sets its counters and start
 * text at once, rewrites them as the tween steps, and puts down a final text on completion.
 */
#include "ui/UITextLabel.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "config/TextFormat.h"

namespace Game {

// Looked up on first use and cached. The lookup runs again if the cached reference has gone empty.
// Without a node the result is null, which SetText ignores and GetText turns into an empty string.
Engine::Text* UITextLabel::Label() {
    if (!_text) {
        Engine::Node* node = GetNode();
        if (!node) return nullptr;
        _text = node->GetComponent<Engine::Text>();
        if (!_text) _text = node->AddComponent<Engine::Text>();
    }
    return _text.Get();
}

std::string UITextLabel::GetText() {
    Engine::Text* t = Label();
    return t ? t->GetText() : std::string();
}

void UITextLabel::SetText(std::string text) {
    if (Engine::Text* t = Label()) t->SetText(std::move(text));
}

// A null content pointer means that no format was given. An empty string would not do as that
// mark, because a caller may pass one as content.
Engine::Tween UITextLabel::RollNum(int64_t currNum, int64_t targetNum, float distant) {
    return RollInteger(currNum, targetNum, distant, nullptr);
}

Engine::Tween UITextLabel::RollNum(int64_t currNum, int64_t targetNum, float distant, const std::string& content) {
    return RollInteger(currNum, targetNum, distant, &content);
}

Engine::Tween UITextLabel::RollNum(float currNum, float targetNum, float distant) {
    return RollDecimal(currNum, targetNum, distant, nullptr);
}

Engine::Tween UITextLabel::RollNum(float currNum, float targetNum, float distant, const std::string& content) {
    return RollDecimal(currNum, targetNum, distant, &content);
}

Engine::Tween UITextLabel::RollInteger(int64_t currNum, int64_t targetNum, float distant, const std::string* content) {
    // Stopped before the counters are set, so the old tween's setter cannot overwrite the new
    // start values.
    _roll.Kill();
    _currentNum = currNum;
    _targetNum = targetNum;
    const std::string format = content ? *content : std::string("{0}");
    SetText(TextFormat::Format(format, currNum));
    // The tween runs over 0..1 so that 64-bit values keep every digit.
    const int64_t from = currNum, to = targetNum;
    // Shared by the getter and the setter, which both outlive this call; a local float would be
    // gone by the first step.
    auto progress = std::make_shared<float>(0.0f);
    return _roll = Engine::Tweens::To([progress] { return *progress; },
                              [this, progress, from, to, format](float p) {
                                  *progress = p;
                                  // The rounded share of the distance is added to the start. From
                                  // 100 to 200 at p = 0.25 gives 125. Halves round away from zero,
                                  // so 10 to 7 at p = 0.5 moves by -1.5, rounded to -2, and shows
                                  // 8.
                                  _currentNum = from + static_cast<int64_t>(std::llround(static_cast<double>(to - from) * p));
                                  SetText(TextFormat::Format(format, _currentNum));
                              },
                              1.0f, distant)
        .SetTarget(this)
        .OnComplete([this, format, content = content != nullptr] {
            // With content the last step's value goes through the caller's format again; without
            // it the target itself is written as a plain number.
            SetText(content ? TextFormat::Format(format, _currentNum) : TextFormat::Number(_targetNum));
        });
}

Engine::Tween UITextLabel::RollDecimal(float currNum, float targetNum, float distant, const std::string* content) {
    _roll.Kill();
    _currentNumber = currNum;
    _targetNumber = targetNum;
    const bool withContent = content != nullptr;
    const std::string format = content ? *content : std::string("{0}");
    // Formats in two stages: the value becomes text with two decimals, then that text fills "{0}".
    // With "x {0}", 7.5 reads "x 7.50". The format is captured by value because the steps run
    // after this function has returned.
    auto text = [format](float v) { return TextFormat::Format(format, TextFormat::Number(v, kDecimalFormat)); };
    SetText(withContent ? text(currNum) : TextFormat::General(currNum));
    return _roll = Engine::Tweens::To([this] { return _currentNumber; },
                              [this, text](float v) {
                                  _currentNumber = v;
                                  SetText(text(v));
                              },
                              targetNum, distant)
        .SetTarget(this)
        .OnComplete([this, text, withContent] {
            SetText(withContent ? text(_currentNumber) : TextFormat::General(_targetNumber));
        });
}

// For example, type 3 turns 65000 into "00:01:05", and type 2 turns 65 into "01:05".
void UITextLabel::ToString(int64_t time, int type) {
    switch (type) {
        case 3: SetText("00:" + TextFormat::TimeSpan(time, "mm\\:ss")); break;
        case 2: SetText(TextFormat::TimeSpanSeconds(time, "mm\\:ss")); break;
        case 1: SetText(TextFormat::TimeSpanSeconds(time, "ss")); break;
        default: break;
    }
}

}  // namespace Game
