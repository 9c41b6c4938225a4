/*
 * Paints text quads onto a plain picture in software, so tests can save or count pixels without a
 * graphics device. Mesh and atlas must belong together: UVs are fractions of the atlas size, so a
 * mesh laid out before the atlas grew would pick up the wrong texels.
 */
#pragma once

#include "engine/render/text/GlyphAtlas.h"
#include <algorithm>
#include <cmath>

#include "engine/assets/ImageData.h"
#include "engine/render/text/TextMesh.h"

namespace TextTest {

// Draws a mesh onto a picture the way the renderer would (nearest texel, source-over blending):
// `center` is the picture pixel where the text rectangle's centre lands, one unit per pixel.
inline void Composite(Engine::ImageData& picture, const Engine::GlyphAtlas& glyphs, const Engine::TextMesh& mesh,
                      Engine::Vec2 center) {
    const Engine::ImageData& atlas = glyphs.Image();
    for (const auto& quad : mesh.quads) {
        const float left = center.x + quad.rect.position.x;
        // Mesh y grows upwards and picture y downwards. With the centre at row 100, a quad at y =
        // 10 and 30 high has its top at 100 - 40 = 60.
        const float top = center.y - (quad.rect.position.y + quad.rect.size.y);
        const int x0 = static_cast<int>(std::floor(left)), y0 = static_cast<int>(std::floor(top));
        const int x1 = static_cast<int>(std::ceil(left + quad.rect.size.x));
        const int y1 = static_cast<int>(std::ceil(top + quad.rect.size.y));
        for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x) {
                // Samples at the pixel's centre. On the rim of a quad with fractional edges this
                // can fall just outside 0 to 1, and the clamps below keep the texel inside the
                // atlas.
                const float fu = (x + 0.5f - left) / quad.rect.size.x, fv = (y + 0.5f - top) / quad.rect.size.y;
                const float u = quad.uvMin.x + (quad.uvMax.x - quad.uvMin.x) * fu;
                const float v = quad.uvMin.y + (quad.uvMax.y - quad.uvMin.y) * fv;
                const int tx = std::clamp(static_cast<int>(u * atlas.width), 0, atlas.width - 1);
                const int ty = std::clamp(static_cast<int>(v * atlas.height), 0, atlas.height - 1);
                const float coverage = glyphs.CoverageAt(tx, ty) / 255.0f;
                const float a = coverage * quad.color.a;
                uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
                const float src[3] = {quad.color.r, quad.color.g, quad.color.b};
                // White at coverage 128 over a channel of 40 gives 128 + 19.9, rounded to 148.
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::lround(src[c] * 255 * a + p[c] * (1 - a)));
                p[3] = static_cast<uint8_t>(std::lround(255 * a + p[3] * (1 - a)));
            }
        }
    }
}

inline Engine::ImageData Canvas(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Engine::ImageData image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    return image;
}

}  // namespace TextTest
