/*
 * Stands in for the Java side of the bridge in tests. Building a FakeJavaBridge installs it as the
 * bridge instance and destroying it sets the instance to null, so it has to stay alive while code
 * looks classes up through it. A test adds a class by name, keeps the shared pointer, fills the
 * answer tables, and afterwards reads back the recorded calls, field reads and lookups. A name
 * with no entry is still recorded, then comes back as nullopt, or as nullptr for a class.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"

namespace Game::Testing {

// A host class that records every call and answers from a table (method name -> value).
class FakeJavaClass : public Engine::JavaClass {
public:
    struct Call {
        std::string method;
        std::vector<Engine::JavaValue> args;
        Engine::JavaType result;
    };

    explicit FakeJavaClass(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const override { return _name; }
    std::optional<Engine::JavaValue> CallStatic(std::string_view method, std::span<const Engine::JavaValue> args,
                                                Engine::JavaType result) override {
        // The arguments are copied because the span only borrows the caller's storage.
        calls.push_back({std::string(method), {args.begin(), args.end()}, result});
        auto it = answers.find(std::string(method));
        if (it == answers.end()) return std::nullopt;
        // The value is returned as stored, with no check against result, so the test must store
        // the matching type itself, such as int64_t for a Long.
        return it->second;
    }
    std::optional<int32_t> GetStaticInt(std::string_view field) override {
        fieldReads.emplace_back(field);
        auto it = staticInts.find(std::string(field));
        return it == staticInts.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }
    std::optional<std::string> GetStaticString(std::string_view field) override {
        fieldReads.emplace_back(field);
        auto it = staticStrings.find(std::string(field));
        return it == staticStrings.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    // Calls of one method, in order.
    std::vector<Call> CallsOf(const std::string& method) const {
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.method == method) out.push_back(c);
        }
        return out;
    }

    std::vector<Call> calls;
    // Both getters append here, so int and string reads form one sequence.
    std::vector<std::string> fieldReads;
    std::map<std::string, Engine::JavaValue> answers;
    std::map<std::string, int32_t> staticInts;
    std::map<std::string, std::string> staticStrings;

private:
    std::string _name;
};

// Installs itself as the bridge while alive; knows the classes added to it.
class FakeJavaBridge : public Engine::JavaBridge {
public:
    FakeJavaBridge() { Engine::JavaBridge::SetInstance(this); }
    ~FakeJavaBridge() override { Engine::JavaBridge::SetInstance(nullptr); }

    std::shared_ptr<FakeJavaClass> Add(const std::string& name) {
        auto c = std::make_shared<FakeJavaClass>(name);
        // Adding a name again replaces its entry; a pointer handed out earlier stays valid but is
        // no longer found.
        classes[name] = c;
        return c;
    }
    std::shared_ptr<Engine::JavaClass> FindClass(std::string_view name) override {
        lookups.emplace_back(name);
        auto it = classes.find(std::string(name));
        return it == classes.end() ? nullptr : it->second;
    }

    std::map<std::string, std::shared_ptr<FakeJavaClass>> classes;
    std::vector<std::string> lookups;
};

}  // namespace Game::Testing
