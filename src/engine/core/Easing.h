#pragma once

#include <optional>
#include <string_view>

namespace Engine {

// The standard Penner eases.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for t in [0, 1]; 0 maps to 0 and 1 to 1 (back and elastic eases overshoot between).
float EaseValue(Ease ease, float t);
const char* EaseName(Ease ease);
// By name, as written in authored data ("OutBack"); nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace Engine
