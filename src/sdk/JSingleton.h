#pragma once

#include <atomic>
#include <mutex>

namespace Game {

// The SDK layer's lazy singleton. The lock is taken only while the instance is absent, so the
// many reads of a wrapper per frame cost one atomic load. Derive as
// `class VantaSDK : public JSingleton<VantaSDK>`; a non-public constructor needs
// `friend class JSingleton<VantaSDK>`.
template <class T>
class JSingleton {
public:
    static T& Instance() {
        T* live = _instance.load(std::memory_order_acquire);
        if (live) return *live;
        std::lock_guard lock(lockobj);
        live = _instance.load(std::memory_order_relaxed);
        if (!live) {
            live = new T();  // lives as long as the process
            _instance.store(live, std::memory_order_release);
        }
        return *live;
    }

protected:
    JSingleton() = default;
    ~JSingleton() = default;
    JSingleton(const JSingleton&) = delete;
    JSingleton& operator=(const JSingleton&) = delete;

private:
    static inline std::mutex lockobj;
    static inline std::atomic<T*> _instance{nullptr};
};

}  // namespace Game
