#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

// Base of everything in the scene (nodes and components). Its life token lets weak
// references see when the object is gone.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return _id; }
    const std::shared_ptr<const bool>& LifeToken() const { return _token; }

private:
    std::shared_ptr<const bool> _token;
    uint64_t _id;
};

// A weak reference to a scene object. Reads as empty once the object is destroyed,
// so code outside the tree never keeps a dangling pointer across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object) {
        if (object) _token = object->LifeToken();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return (_token && *_token) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Expired() const { return Get() == nullptr; }
    void Reset() {
        _token.reset();
        _ptr = nullptr;
    }
    // Two references are equal when they name the same live object (or are both empty).
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    std::shared_ptr<const bool> _token;
    T* _ptr = nullptr;
};

}  // namespace Engine
