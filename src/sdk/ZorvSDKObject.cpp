/*
 * Hands a "callback" message's text to OnSDKCallback; ReceiveMessage returns true even with no
 * listener set.
 */
#include "sdk/ZorvSDKObject.h"

namespace Game {

void ZorvSDKObject::callback(const std::string& json) {
    if (OnSDKCallback) OnSDKCallback(json);
}

bool ZorvSDKObject::ReceiveMessage(std::string_view method, const std::string& text) {
    if (method != K_CALLBACK_METHOD) return false;
    callback(text);
    return true;
}

}  // namespace Game
