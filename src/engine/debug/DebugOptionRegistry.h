#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// One member of an options object as the debug console shows it: a button (an action) or a
// number or switch with a getter and a setter. Numbers carry their range and step.
struct DebugOption {
    enum class Kind { Button, Int, Float, Bool };

    Kind kind = Kind::Button;
    std::string name;         // the member's name, which the `option` script command uses
    std::string category;     // the console groups members by it
    std::string displayName;  // what the console shows
    double min = 0, max = 0;  // numbers only
    double step = 0;          // numbers only; 0 is continuous
    std::function<void()> press;         // buttons
    std::function<double()> get;         // numbers and switches (a switch reads 0 or 1)
    std::function<void(double)> set;

    bool IsNumber() const { return kind == Kind::Int || kind == Kind::Float; }
    // `value` brought into the range and onto the step grid; none for a value that is not finite.
    std::optional<double> Clamp(double value) const;
    static const char* KindName(Kind kind);
};

// The members the debug console lists, in registration order. An options object registers its
// members once; the console's options page reads them every frame, and the `option` command
// runs them by name. Debug builds only: a release build has no options.
class DebugOptionRegistry {
public:
    static DebugOptionRegistry& Instance();

    // False (with a log line) when a member of that name exists already: names must be unique
    // for the `option` command.
    bool AddButton(std::string name, std::string category, std::string displayName, std::function<void()> press);
    bool AddInt(std::string name, std::string category, std::string displayName, int min, int max, int step,
                std::function<int()> get, std::function<void(int)> set);
    bool AddFloat(std::string name, std::string category, std::string displayName, float min, float max, float step,
                  std::function<float()> get, std::function<void(float)> set);
    bool AddBool(std::string name, std::string category, std::string displayName, std::function<bool()> get,
                 std::function<void(bool)> set);

    const std::vector<DebugOption>& Members() const { return _members; }
    // The categories in the order their first member was registered.
    std::vector<std::string> Categories() const;
    const DebugOption* Find(std::string_view name) const;

    // What the console's slider does: the value is clamped into range and snapped to the step;
    // a value that is not finite is refused (false) and nothing changes.
    static bool SetFromSlider(const DebugOption& member, double value);

    // What the `option` command does: presses a button, or sets a number or switch when `value`
    // is given. Strict: an unknown name, a value out of range, a fraction for an int, a switch
    // value other than 0 or 1, a value for a button or a button without one fails with the
    // reason in `error`. A number asked without a value is read into `*read`.
    bool Run(std::string_view name, std::optional<double> value, std::optional<double>* read, std::string* error);

    // Forgets every member (tests).
    void Clear() { _members.clear(); }

private:
    bool Add(DebugOption member);
    std::vector<DebugOption> _members;
};

}  // namespace Engine
