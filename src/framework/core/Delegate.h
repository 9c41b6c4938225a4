#pragma once

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

namespace GKIT {

// A callback that knows what it is: the same method on the same object compares equal however
// often it is wrapped, so whoever bound it can release exactly that binding later. A callback
// made from a lambda is equal only to its own copies.
template <class... Args>
class Delegate {
public:
    Delegate() = default;
    // An anonymous callback; equal to its copies only.
    template <class F>
        requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate>)
    Delegate(F&& fn) : _fn(std::forward<F>(fn)), _anon(std::make_shared<char>(0)) {
        if (!_fn) _anon.reset();
        _owner = _anon.get();
    }

    template <class T>
    static Delegate Member(T* target, void (T::*method)(Args...)) {
        Delegate d;
        if (!target || !method) return d;
        d._fn = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
        d.SetIdentity(target, method);
        return d;
    }
    // A method that ignores the argument (an event handler with no data).
    template <class T>
        requires(sizeof...(Args) > 0)
    static Delegate Member(T* target, void (T::*method)()) {
        Delegate d;
        if (!target || !method) return d;
        d._fn = [target, method](Args...) { (target->*method)(); };
        d.SetIdentity(target, method);
        return d;
    }
    static Delegate Function(void (*fn)(Args...)) {
        Delegate d;
        if (!fn) return d;
        d._fn = fn;
        d.SetIdentity(nullptr, fn);
        return d;
    }

    void operator()(Args... args) const { _fn(std::forward<Args>(args)...); }
    explicit operator bool() const { return static_cast<bool>(_fn); }

    bool operator==(const Delegate& o) const {
        if (!_fn || !o._fn) return !_fn && !o._fn;
        if (_owner != o._owner) return false;
        if (!_method || !o._method) return !_method && !o._method;
        return *_type == *o._type && _equal(_method.get(), o._method.get());
    }

private:
    template <class O, class M>
    void SetIdentity(O* owner, M method) {
        _owner = owner;
        _method = std::make_shared<M>(method);
        _type = &typeid(M);
        _equal = [](const void* a, const void* b) { return *static_cast<const M*>(a) == *static_cast<const M*>(b); };
    }

    std::function<void(Args...)> _fn;
    const void* _owner = nullptr;
    std::shared_ptr<char> _anon;
    std::shared_ptr<const void> _method;
    const std::type_info* _type = nullptr;
    bool (*_equal)(const void*, const void*) = nullptr;
};

}  // namespace GKIT
