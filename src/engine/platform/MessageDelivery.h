#pragma once

#include <string>
#include <string_view>

namespace Engine {

// A component that takes string messages sent to its scene object by method name (the host SDK
// addresses its callback receiver this way). Derive a component from it alongside Component.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // True when the method exists on this receiver and took the message.
    virtual bool ReceiveMessage(std::string_view method, const std::string& text) = 0;
};

// Delivers a string to a method of the scene object found by name among the current scene's
// roots, the way the host sends its callbacks.
class MessageDelivery {
public:
    // False (and a warning) when there is no scene, no root of that name, or no receiver on it
    // that takes the method. Every receiver on the object that takes the method gets the text.
    static bool Deliver(std::string_view objectName, std::string_view method, const std::string& text);
};

}  // namespace Engine
