#pragma once

#include <any>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/Delegate.h"

namespace GKIT {

using EventCallback = Delegate<const std::any&>;

// The string-keyed event bus. Callbacks run synchronously in binding order; names compare
// exactly. Main thread only.
class GEvent {
public:
    using Table = std::unordered_map<std::string, std::vector<EventCallback>>;

    // Appends the callback; the same callback bound twice runs twice. An empty callback only
    // makes the name present.
    static void Bind(const std::string& eventName, const EventCallback& callback);
    // Removes the last binding equal to `callback`; the name goes once its list is empty.
    static void Release(const std::string& eventName, const EventCallback& callback);
    static bool Has(const std::string& eventName);
    // Runs the callbacks bound when the send starts; binding or releasing during the send counts
    // from the next one. An exception from a callback stops the send and reaches the sender.
    static void Send(const std::string& eventName, const std::any& data = {});

    // Number of callbacks bound to the name (tests, the debug console).
    static size_t Count(const std::string& eventName);

private:
    static Table& EventTable();
};

}  // namespace GKIT
