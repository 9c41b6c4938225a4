#pragma once

// A receiver of the host's "callback" messages that keeps each text and the thread it came on.

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/MessageDelivery.h"

namespace Engine::JniTest {

class CallbackRecorder : public Component, public MessageReceiver {
public:
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        if (method != "callback") return false;
        received.push_back(text);
        threads.push_back(std::this_thread::get_id());
        return true;
    }
    std::vector<std::string> received;
    std::vector<std::thread::id> threads;
};

}  // namespace Engine::JniTest
