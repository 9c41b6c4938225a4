#pragma once

#include <memory>
#include <mutex>

namespace GKIT {

// A process-wide manager, made on first access under a per-type lock. Making it does not
// initialise it; the start-up sequence calls each manager's Init. Derive as
// `class UserMan : public GSingleton<UserMan>` and befriend GSingleton<UserMan> if the
// constructor is private.
template <class T>
class GSingleton {
public:
    // A throwing constructor reaches the caller and leaves no instance; the next call tries again.
    static T& Instance() {
        std::lock_guard lock(_lock);
        if (!_instance) _instance.reset(new T());
        return *_instance;
    }
    static bool HasInstance() {
        std::lock_guard lock(_lock);
        return static_cast<bool>(_instance);
    }

protected:
    GSingleton() = default;
    ~GSingleton() = default;
    GSingleton(const GSingleton&) = delete;
    GSingleton& operator=(const GSingleton&) = delete;

private:
    static inline std::mutex _lock;
    static inline std::unique_ptr<T> _instance;
};

}  // namespace GKIT
