#pragma once

#include <optional>

namespace GKIT {

class GDebug {
public:
    // True in debug builds.
    static bool IsDebug();
    // Tests check release-build behaviour in a debug build with this; nothing else sets it.
    static void OverrideForTests(std::optional<bool> isDebug);
};

}  // namespace GKIT
