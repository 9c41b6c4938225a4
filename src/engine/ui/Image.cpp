#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Node.h"

namespace Engine {
namespace {

// The sprite's texture rectangle: position is its top-left corner, y grows downwards.
Rect SpriteUV(const Sprite* s) {
    if (!s || !s->page || s->page->width <= 0 || s->page->height <= 0) return {{0, 0}, {1, 1}};
    const float w = static_cast<float>(s->page->width), h = static_cast<float>(s->page->height);
    return {{s->rect.position.x / w, s->rect.position.y / h}, {s->rect.size.x / w, s->rect.size.y / h}};
}

// Texture coordinate at fractions (fx left to right, fy bottom to top) of a texture rectangle.
Vec2 UVAt(Rect uv, float fx, float fy) { return {uv.position.x + fx * uv.size.x, uv.position.y + (1 - fy) * uv.size.y}; }

UIVertex V(Rect r, Rect uv, float fx, float fy, Color c) {
    return {{r.position.x + fx * r.size.x, r.position.y + fy * r.size.y}, UVAt(uv, fx, fy), c};
}

}  // namespace

void Image::SetNativeSize() {
    if (_sprite && GetNode()) GetNode()->SetSize(_sprite->rect.size);
}

void Image::PopulateMesh(UIMesh& mesh) const {
    mesh.Clear();
    const Node* node = GetNode();
    if (!node) return;
    Rect r = node->GetRect();
    if (r.size.x <= 0 || r.size.y <= 0) return;
    if (_sprite) mesh.texture = _sprite->page;
    const Rect uv = SpriteUV(_sprite.get());

    if (_preserveAspect && _sprite && _type != Type::Sliced && _sprite->rect.size.y > 0) {
        const float aspect = _sprite->rect.size.x / _sprite->rect.size.y;
        Vec2 size = r.size;
        if (size.x / size.y > aspect)
            size.x = size.y * aspect;
        else
            size.y = size.x / aspect;
        r.position = r.position + (r.size - size) * 0.5f;
        r.size = size;
    }
    switch (_type) {
        case Type::Simple: Simple(mesh, r, uv); break;
        case Type::Sliced:
            if (_sprite && _sprite->border.Any())
                Sliced(mesh, r, uv);
            else
                Simple(mesh, r, uv);
            break;
        case Type::Filled: Filled(mesh, r, uv); break;
    }
    // Plain white, or a sprite opaque all over: whatever part of it is drawn covers what is under.
    if (!_sprite || _sprite->opaque) {
        mesh.opaqueFirst = 0;
        mesh.opaqueCount = static_cast<uint32_t>(mesh.indices.size());
    }
}

void Image::Simple(UIMesh& mesh, Rect r, Rect uv) const {
    const Color c = GetColor();
    mesh.AddQuad({V(r, uv, 0, 0, c), V(r, uv, 0, 1, c), V(r, uv, 1, 1, c), V(r, uv, 1, 0, c)});
}

void Image::Sliced(UIMesh& mesh, Rect r, Rect uv) const {
    const Color c = GetColor();
    const Sprite& s = *_sprite;
    // Border sizes in canvas units (one sprite pixel each); shrunk evenly when the rectangle is
    // smaller than the two borders together.
    float l = s.border.left, rt = s.border.right, b = s.border.bottom, t = s.border.top;
    if (l + rt > r.size.x && l + rt > 0) {
        const float k = r.size.x / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.size.y && b + t > 0) {
        const float k = r.size.y / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.position.x, r.position.x + l, r.position.x + r.size.x - rt, r.position.x + r.size.x};
    const float ys[4] = {r.position.y, r.position.y + b, r.position.y + r.size.y - t, r.position.y + r.size.y};
    const float sw = s.rect.size.x, sh = s.rect.size.y;
    const float fu[4] = {0, s.border.left / sw, 1 - s.border.right / sw, 1};
    const float fv[4] = {0, s.border.bottom / sh, 1 - s.border.top / sh, 1};
    auto piece = [&](int ix, int iy) {
        if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) return false;
        auto at = [&](int x, int y) -> UIVertex { return {{xs[x], ys[y]}, UVAt(uv, fu[x], fv[y]), c}; };
        mesh.AddQuad({at(ix, iy), at(ix, iy + 1), at(ix + 1, iy + 1), at(ix + 1, iy)});
        return true;
    };
    // An opaque centre goes first, so that it is one run drawn without blending; the pieces never
    // overlap, so their order changes no pixel.
    const bool centreFirst = s.opaqueCentre && !s.opaque;
    if (centreFirst && piece(1, 1)) {
        mesh.opaqueFirst = static_cast<uint32_t>(mesh.indices.size() - 6);
        mesh.opaqueCount = 6;
    }
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix)
            if (!(centreFirst && ix == 1 && iy == 1)) piece(ix, iy);
}

void Image::Filled(UIMesh& mesh, Rect r, Rect uv) const {
    const Color c = GetColor();
    const float f = _fillAmount;
    if (f <= 0) return;
    const bool linear = _fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical;
    if (linear && _slicedFill && _sprite && _sprite->border.Any()) {
        const Sprite& s = *_sprite;
        Rect part = r;
        if (_fillMethod == FillMethod::Horizontal) {
            const float w = std::max(f * r.size.x, std::min(r.size.x, s.border.left + s.border.right));
            if (_fillOrigin == FillOrigin::Right) part.position.x += r.size.x - w;
            part.size.x = w;
        } else {
            const float h = std::max(f * r.size.y, std::min(r.size.y, s.border.bottom + s.border.top));
            if (_fillOrigin == FillOrigin::Top) part.position.y += r.size.y - h;
            part.size.y = h;
        }
        Sliced(mesh, part, uv);
        return;
    }
    if (linear) {
        float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        if (_fillMethod == FillMethod::Horizontal) {
            if (_fillOrigin == FillOrigin::Right) x0 = 1 - f; else x1 = f;
        } else {
            if (_fillOrigin == FillOrigin::Top) y0 = 1 - f; else y1 = f;
        }
        mesh.AddQuad({V(r, uv, x0, y0, c), V(r, uv, x0, y1, c), V(r, uv, x1, y1, c), V(r, uv, x1, y0, c)});
        return;
    }

    // Radial: a fan from the centre, starting at the origin side's midpoint and sweeping
    // clockwise (or not) through f of a full turn. Points are where rays meet the rectangle's edge.
    float startDeg = 270;  // Bottom
    switch (_fillOrigin) {
        case FillOrigin::Bottom: startDeg = 270; break;
        case FillOrigin::Right: startDeg = 0; break;
        case FillOrigin::Top: startDeg = 90; break;
        case FillOrigin::Left: startDeg = 180; break;
    }
    const float dir = _clockwise ? -1.0f : 1.0f;
    const float sweep = 360.0f * f;
    // Fractions of the rectangle where a ray at `deg` (0 = right, counter-clockwise) leaves it.
    auto edge = [](float deg) -> Vec2 {
        const float a = deg * kDeg2Rad;
        const float dx = std::cos(a), dy = std::sin(a);
        const float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
        return {0.5f + dx * k, 0.5f + dy * k};
    };
    float angles[6];
    int count = 0;
    angles[count++] = 0;
    // The corners lie at 45, 135, 225 and 315 degrees of a square mapped onto the rectangle.
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        float rel = dir > 0 ? corner - startDeg : startDeg - corner;
        rel = std::fmod(rel + 720.0f, 360.0f);
        if (rel > 0 && rel < sweep) angles[count++] = rel;
    }
    angles[count++] = sweep;
    // A handful of angles: insertion sort (std::sort trips a false bounds warning on a tiny array).
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && angles[j - 1] > angles[j]; --j) std::swap(angles[j - 1], angles[j]);

    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(V(r, uv, 0.5f, 0.5f, c));
    for (int i = 0; i < count; ++i) {
        const Vec2 p = edge(startDeg + dir * angles[i]);
        mesh.vertices.push_back(V(r, uv, p.x, p.y, c));
    }
    for (uint32_t i = 1; i < static_cast<uint32_t>(count); ++i) {
        mesh.indices.push_back(base);
        mesh.indices.push_back(base + i);
        mesh.indices.push_back(base + i + 1);
    }
}

}  // namespace Engine
