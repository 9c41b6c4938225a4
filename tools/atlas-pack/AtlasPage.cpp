#include "AtlasPage.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <numeric>

#include "engine/assets/PagePixels.h"

namespace Tools {
namespace {

// Shelf packing in a page of the given width: sprites in order, left to right, a new shelf when
// a row is full. Returns the page height, or -1 when a sprite is wider than the page.
int Shelves(const std::vector<SvgSprite>& sprites, const std::vector<size_t>& order, int width,
            std::vector<Placement>& out) {
    const int pad = AtlasPage::kPadding;
    out.assign(sprites.size(), {});
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const int cw = sprites[i].width + 2 * pad, ch = sprites[i].height + 2 * pad;
        if (cw > width) return -1;
        if (x + cw > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        out[i] = {x + pad, y + pad};
        x += cw;
        shelf = std::max(shelf, ch);
    }
    return y + shelf;
}

int RoundUp4(int v) { return (v + 3) / 4 * 4; }

// Fully transparent pixels take the colour of the visible pixels beside them (their alpha stays
// 0), a few pixels deep. A picture drawn larger than its size is filtered between neighbouring
// pixels, and a black transparent neighbour would darken every edge.
void BleedColours(std::vector<uint8_t>& rgba, int width, int height, int passes) {
    std::vector<uint8_t> coloured(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < coloured.size(); ++i) coloured[i] = rgba[i * 4 + 3] != 0;
    std::vector<size_t> taken;
    for (int pass = 0; pass < passes; ++pass) {
        taken.clear();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * width + x;
                if (coloured[at]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        const size_t from = static_cast<size_t>(ny) * width + nx;
                        if (!coloured[from]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += rgba[from * 4 + c];
                        ++n;
                    }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c) rgba[at * 4 + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
                taken.push_back(at);
            }
        if (taken.empty()) return;
        // Marked after the pass, so each pass grows the colour by exactly one pixel.
        for (size_t at : taken) coloured[at] = 1;
    }
}

}  // namespace

std::optional<AtlasPage> AtlasPage::Pack(std::vector<SvgSprite> sprites, std::string& error) {
    std::sort(sprites.begin(), sprites.end(), [](const SvgSprite& a, const SvgSprite& b) { return a.name < b.name; });
    for (size_t i = 1; i < sprites.size(); ++i)
        if (sprites[i].name == sprites[i - 1].name) {
            error = "two sources give the sprite \"" + sprites[i].name + "\"";
            return std::nullopt;
        }
    if (sprites.empty()) {
        error = "an atlas needs at least one sprite";
        return std::nullopt;
    }
    // Tallest first keeps shelves tight; names break ties so the order never depends on input order.
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sprites[a].height != sprites[b].height) return sprites[a].height > sprites[b].height;
        if (sprites[a].width != sprites[b].width) return sprites[a].width > sprites[b].width;
        return sprites[a].name < sprites[b].name;
    });

    AtlasPage page;
    long bestArea = -1;
    for (int width = 64; width <= kMaxPageSide; width *= 2) {
        std::vector<Placement> placed;
        const int height = Shelves(sprites, order, width, placed);
        if (height < 0 || height > kMaxPageSide) continue;
        const int h = RoundUp4(height);
        const long area = static_cast<long>(width) * h;
        // The page with the shortest longest side wins (GPUs limit the side, and square pages
        // waste least at the next size up); among those the smallest.
        const int side = std::max(width, h), bestSide = std::max(page._width, page._height);
        if (bestArea < 0 || side < bestSide || (side == bestSide && area < bestArea)) {
            bestArea = area;
            page._width = width;
            page._height = h;
            page._placements = std::move(placed);
        }
    }
    if (bestArea < 0) {
        error = "the sprites do not fit on a " + std::to_string(kMaxPageSide) + "x" + std::to_string(kMaxPageSide) + " page";
        return std::nullopt;
    }
    page._sprites = std::move(sprites);
    return page;
}

std::string AtlasPage::EncodePage() const {
    // Straight (not premultiplied) RGBA rows, as a PNG of the page decodes: the sprites' cairo
    // pixels are premultiplied ARGB, taken back exactly as cairo's PNG writer does.
    std::vector<uint8_t> rgba(static_cast<size_t>(_width) * _height * 4, 0);
    auto put = [&](int x, int y, uint32_t argb) {
        uint8_t* out = rgba.data() + (static_cast<size_t>(y) * _width + x) * 4;
        const uint32_t a = argb >> 24;
        if (a == 0) return;  // transparent: its colour comes from its neighbours below
        for (int c = 0; c < 3; ++c) {
            const uint32_t premultiplied = (argb >> (16 - 8 * c)) & 0xFF;
            out[c] = static_cast<uint8_t>((premultiplied * 255 + a / 2) / a);
        }
        out[3] = static_cast<uint8_t>(a);
    };
    for (size_t i = 0; i < _sprites.size(); ++i) {
        const SvgSprite& s = _sprites[i];
        const Placement& p = _placements[i];
        // The picture, then one extra ring repeating its edge.
        for (int y = -1; y <= s.height; ++y)
            for (int x = -1; x <= s.width; ++x) {
                const int sx = std::clamp(x, 0, s.width - 1), sy = std::clamp(y, 0, s.height - 1);
                put(p.x + x, p.y + y, s.pixels[static_cast<size_t>(sy) * s.width + sx]);
            }
    }
    BleedColours(rgba, _width, _height, kBleedPixels);
    return Engine::PagePixels::Encode(_width, _height, rgba.data());
}

std::string AtlasPage::FrameJson(const std::string& pageFile) const {
    // One frame a line, in name order: small diffs when a sprite is added.
    std::string out = "{\n \"page\": " + nlohmann::json(pageFile).dump() + ",\n \"frames\": {";
    for (size_t i = 0; i < _sprites.size(); ++i) {
        const SvgSprite& s = _sprites[i];
        nlohmann::ordered_json frame;
        frame["rect"] = {_placements[i].x, _placements[i].y, s.width, s.height};
        frame["pivot"] = {s.pivot[0], s.pivot[1]};
        if (s.border) frame["border"] = {(*s.border)[0], (*s.border)[1], (*s.border)[2], (*s.border)[3]};
        out += (i ? ",\n  " : "\n  ") + nlohmann::json(s.name).dump() + ": " + frame.dump();
    }
    return out + "\n }\n}\n";
}

}  // namespace Tools
