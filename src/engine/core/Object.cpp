/*
 * Gives each object a process-wide increasing id and clears its life token on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : _token(std::make_shared<bool>(true)), _id(g_nextId++) {}

Object::~Object() { *const_cast<bool*>(_token.get()) = false; }

}  // namespace Engine
