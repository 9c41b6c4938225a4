/*
 * Answers whether this is a debug build, letting an override set by tests win over the engine.
 */
#include "framework/core/GDebug.h"

#include "engine/core/Debug.h"

namespace GKIT {
namespace {
std::optional<bool> g_override;
}

bool GDebug::IsDebug() { return g_override ? *g_override : Engine::IsDebugBuild(); }

void GDebug::OverrideForTests(std::optional<bool> isDebug) { g_override = isDebug; }

}  // namespace GKIT
