/*
 * Turns the local wall clock into ticks, seeds the engine's shared random generator from them
 * before a draw, and creates the grey material on first use.
 */
#include "framework/res/ToolsMan.h"

#include "engine/core/Clock.h"
#include "engine/core/Random.h"

namespace GKIT {

int64_t ToolsMan::LocalTicks() {
    // Ticks from 0001-01-01 to 1970-01-01.
    constexpr int64_t kEpochTicks = 621355968000000000LL;
    const Engine::DateTime local = Engine::Clock::Local();
    const int64_t localMs = Engine::Clock::ToUtcMilliseconds(local.year, local.month, local.day, local.hour,
                                                             local.minute, local.second) +
                            local.millisecond;
    // One millisecond is 10000 ticks of 100 nanoseconds.
    return kEpochTicks + localMs * 10000;
}

int ToolsMan::GetRandomNumber(int min, int max) {
    // Reseeds the generator behind Random::Global(), so later draws by its other users follow from
    // this seed too.
    Engine::Random::Global().Seed(static_cast<uint32_t>(LocalTicks() & 0xFFFFFFFFu));
    return Engine::Random::Global().Range(min, max);
}

std::shared_ptr<Engine::Material> ToolsMan::GetGreyMat() {
    if (!grayMaterial && Engine::Material::ShaderByName("UI/Default Grey"))
        grayMaterial = Engine::Material::Create("UI/Default Grey");
    return grayMaterial;
}

}  // namespace GKIT
