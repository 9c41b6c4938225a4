#pragma once

namespace Engine {

// Makes `colour` a new RGBA8 texture of `width` x `height` (the old one deleted) and attaches it
// to `fbo` (made if 0). `linear` picks the texture's filtering; `who` names the caller in the
// error logged when the driver cannot draw into it. The framebuffer is left bound.
void AllocateColourTarget(unsigned& fbo, unsigned& colour, int width, int height, bool linear, const char* who);

}  // namespace Engine
