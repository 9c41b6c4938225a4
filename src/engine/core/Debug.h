#pragma once

namespace Engine {

// True in debug builds: debug-only logging, the debug console and its options.
constexpr bool IsDebugBuild() {
#if defined(PLUMORY_DEBUG_BUILD)
    return true;
#else
    return false;
#endif
}

}  // namespace Engine
