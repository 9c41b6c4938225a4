/*
 * Keeps a process-wide table from event name to callback list, which Bind and Release edit and
 * Send runs from a copy.
 */
#include "framework/core/GEvent.h"

namespace GKIT {

GEvent::Table& GEvent::EventTable() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static Table* table = [] {
        auto* t = new Table();
        t->reserve(50);
        return t;
    }();
    return *table;
}

void GEvent::Bind(const std::string& eventName, const EventCallback& callback) {
    auto& list = EventTable()[eventName];
    if (callback) list.push_back(callback);
}

void GEvent::Release(const std::string& eventName, const EventCallback& callback) {
    Table& table = EventTable();
    auto it = table.find(eventName);
    if (it == table.end()) return;
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == callback) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    // Reached without a match too: releasing anything from a name that only an empty Bind made
    // present drops the name.
    if (list.empty()) table.erase(it);
}

bool GEvent::Has(const std::string& eventName) { return EventTable().contains(eventName); }

size_t GEvent::Count(const std::string& eventName) {
    auto it = EventTable().find(eventName);
    return it == EventTable().end() ? 0 : it->second.size();
}

void GEvent::Send(const std::string& eventName, const std::any& data) {
    auto it = EventTable().find(eventName);
    if (it == EventTable().end() || it->second.empty()) return;
    // A callback may bind or release this same name, which would change or erase the list under
    // the loop.
    const std::vector<EventCallback> snapshot = it->second;
    for (const auto& cb : snapshot) cb(data);
}

}  // namespace GKIT
