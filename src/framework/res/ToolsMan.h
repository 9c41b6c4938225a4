#pragma once

#include <cstdint>

#include "framework/core/GSingleton.h"
#include "framework/res/SpritesUtill.h"

namespace GKIT {

class ToolsMan : public GSingleton<ToolsMan> {
public:
    // Reseeds the engine's random generator with the low 32 bits of the local time in ticks
    // (100-nanosecond units since 0001-01-01), then draws from [min, max). Two calls within one
    // tick give the same number.
    int GetRandomNumber(int min, int max);
    // The local wall-clock time in ticks.
    static int64_t LocalTicks();

    // As SpritesUtill's, with the material kept on this manager.
    std::shared_ptr<Engine::Material> GetGreyMat();
    void SetUIGray(Engine::Image* image) {
        if (image) image->SetMaterial(GetGreyMat());
    }

    std::shared_ptr<Engine::Material> grayMaterial;

private:
    friend class GSingleton<ToolsMan>;
    ToolsMan() = default;
};

}  // namespace GKIT
