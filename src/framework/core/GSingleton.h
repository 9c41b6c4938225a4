#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace GKIT {

// A process-wide manager, made on first access under a per-type lock. Making it does not
// initialise it; the start-up sequence calls each manager's Init. Derive as
// `class UserMan : public GSingleton<UserMan>` and befriend GSingleton<UserMan> if the
// constructor is private. The lock is taken only while the instance is absent, so the many
// reads of a manager per frame cost one atomic load. The one singleton template of the game:
// the SDK layer's `JSingleton` is this template under its own name.
template <class T>
class GSingleton {
public:
    // A throwing constructor reaches the caller and leaves no instance; the next call tries again.
    static T& Instance() {
        if (T* live = _live.load(std::memory_order_acquire)) return *live;
        std::lock_guard lock(_lock);
        if (!_instance.object) {
            _instance.object.reset(new T());
            _live.store(_instance.object.get(), std::memory_order_release);
        }
        return *_instance.object;
    }
    static bool HasInstance() { return _live.load(std::memory_order_acquire) != nullptr; }

protected:
    GSingleton() = default;
    ~GSingleton() = default;
    GSingleton(const GSingleton&) = delete;
    GSingleton& operator=(const GSingleton&) = delete;

private:
    // Destroyed with the other statics at exit; the fast path forgets the instance first.
    struct Holder {
        std::unique_ptr<T> object;
        ~Holder() { _live.store(nullptr, std::memory_order_release); }
    };
    static inline std::mutex _lock;
    static inline Holder _instance;
    static inline std::atomic<T*> _live{nullptr};
};

}  // namespace GKIT
