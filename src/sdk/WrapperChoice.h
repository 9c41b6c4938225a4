#pragma once

namespace Game {

// Which wrapper a facade talks to: the device wrapper in a build for the host (the CMake option
// PLUMORY_HOST_SDK_ANDROID), the stub otherwise, or one a test put in its place. Both wrapper
// kinds are compiled in every build; only the choice depends on the option.
template <class Interface, class DeviceWrapper, class StubWrapper>
class WrapperChoice {
public:
    static Interface* Get() {
        if (_overridden) return _override;
#if PLUMORY_HOST_SDK_ANDROID
        return &DeviceWrapper::Instance();
#else
        return &StubWrapper::Instance();
#endif
    }
    static void Override(Interface* wrapper) {
        _overridden = true;
        _override = wrapper;
    }
    static void Clear() {
        _overridden = false;
        _override = nullptr;
    }

private:
    static inline bool _overridden = false;
    static inline Interface* _override = nullptr;
};

}  // namespace Game
