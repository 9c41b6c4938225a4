/*
 * Passes the text of a log line to the engine's information log.
 */
#include "framework/core/GLog.h"

#include "engine/core/Log.h"

namespace GKIT {

void GLog::Write(const std::string& text) { Engine::Log::Info(text); }

}  // namespace GKIT
