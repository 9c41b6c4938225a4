#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/MessageDelivery.h"

namespace Game {

// The receiver of the host's messages. The host addresses it by its object's name and the
// method "callback", so both names are fixed.
class ZorvSDKObject : public Engine::Component, public Engine::MessageReceiver {
public:
    static constexpr const char* CALLBACK_OBJECT_NAME = "ZorvSdkCallback";
    static constexpr const char* K_CALLBACK_METHOD = "callback";

    ZorvSDKObject() { SetFrameCalls(false, false); }

    std::function<void(const std::string&)> OnSDKCallback;

    // The host's entry point.
    void callback(const std::string& json);

    bool ReceiveMessage(std::string_view method, const std::string& text) override;
};

}  // namespace Game
