#pragma once

#include <cstdint>
#include <cstring>

#include "engine/render/DrawList.h"

namespace Engine::DrawHash {

// The hashes the damage tracker and the backdrop key draws by: a draw that hashes the same gives
// the same pixels.

inline uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 29;
    return h;
}

inline uint64_t Bits(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return (static_cast<uint64_t>(x) << 32) | y;
}

inline uint64_t Ints(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// A vertex's place, texture coordinates and colour.
inline uint64_t VertexHash(uint64_t h, const Vertex& v) {
    h = Mix(h, Bits(v.x, v.y));
    h = Mix(h, Bits(v.u, v.v));
    return Mix(h, (static_cast<uint64_t>(v.r) << 24) | (v.g << 16) | (v.b << 8) | v.a);
}

}  // namespace Engine::DrawHash
