#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"

namespace Engine {
class Text;
}

namespace Game {

// Rolls the number shown by the label on its node towards a target, and writes time texts.
// Works on the node's Text (added when the node has none).
class UITextLabel : public Engine::Component {
public:
    static constexpr const char* kTypeName = "UITextLabel";
    static constexpr const char* kDecimalFormat = "0.00";

    UITextLabel() { SetFrameCalls(false, false); }

    // Integer rolls: the start text, the integer on every step, the target (or the last step
    // formatted) at the end. `content` is a composite text with "{0}".
    Engine::Tween RollNum(int64_t currNum, int64_t targetNum, float distant);
    Engine::Tween RollNum(int64_t currNum, int64_t targetNum, float distant, const std::string& content);
    // Decimal rolls: two decimals on every step; without `content` the start and end texts are
    // the shortest general form.
    Engine::Tween RollNum(float currNum, float targetNum, float distant);
    Engine::Tween RollNum(float currNum, float targetNum, float distant, const std::string& content);

    // type 3: milliseconds as "00:" + mm:ss; 2: seconds as mm:ss; 1: seconds as ss; other types
    // leave the text alone.
    void ToString(int64_t time, int type);

    Engine::Text* Label();
    std::string GetText();
    void SetText(std::string text);

    int64_t CurrentNum() const { return _currentNum; }
    int64_t TargetNum() const { return _targetNum; }
    float CurrentNumber() const { return _currentNumber; }
    float TargetNumber() const { return _targetNumber; }

private:
    Engine::Tween RollInteger(int64_t currNum, int64_t targetNum, float distant, const std::string* content);
    Engine::Tween RollDecimal(float currNum, float targetNum, float distant, const std::string* content);

    Engine::Ref<Engine::Text> _text;
    // The label shows one number: a new roll stops the one still running, so that rolls started
    // in quick succession (a balance pushed many times a second) never pile up or fight.
    Engine::Tween _roll;
    int64_t _targetNum = 0, _currentNum = 0;
    float _targetNumber = 0, _currentNumber = 0;
};

}  // namespace Game
