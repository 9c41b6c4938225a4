/*
 * Writes both kinds of event to the log and takes the time from the local clock.
 */
#include "sdk/VantaSDKStub.h"

#include "engine/core/Clock.h"
#include "sdk/Log.h"
#include "sdk/VantaSDK.h"

namespace Game {

void VantaSDKStub::Install() {
    Log::D("VantaSDK[Stub] installed.");
    _installed = true;
}

void VantaSDKStub::TraceEvent(const std::string& eventName, const std::string& jsonData) {
    Log::D("Trace Event: [" + eventName + "]: " + jsonData);
}

void VantaSDKStub::UmengEvent(const std::string& eventName, const std::string& jsonData) {
    Log::D("Umeng Event: [" + eventName + "]: " + jsonData);
}

// VantaSDK's own helper converts the clock reading to milliseconds, so the answer moves with the
// local clock setting.
int64_t VantaSDKStub::GetCurrentTime() { return VantaSDK::DateToTimeStampMilliseconds(Engine::Clock::Local()); }

}  // namespace Game
