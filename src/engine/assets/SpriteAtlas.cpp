/*
 * Makes sprites, either from a whole picture or from an atlas's JSON frames checked against its
 * page. Parse turns each valid frame into a Sprite that shares the page, then scans the page's
 * alpha to set the sprite's opaque flags. It goes on past a faulty frame to gather further faults,
 * but a single fault makes the whole result null. The scan happens only while parsing, so the
 * page's pixels have to be present by then for a sprite to count as opaque.
 */
#include "engine/assets/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

namespace Engine {

using nlohmann::json;

// The opaque flags keep their default of false, as no scan is made here. A null image gives a null
// sprite.
std::shared_ptr<const Sprite> Sprite::WholeImage(std::shared_ptr<const ImageData> image, std::string name) {
    if (!image) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->rect = Rect{{0, 0}, {static_cast<float>(image->width), static_cast<float>(image->height)}};
    s->pivot = {0.5f, 0.5f};
    s->page = std::move(image);
    return s;
}

namespace {

// Accepts an array of exactly `n` finite numbers. On false, `out` may already hold the first few,
// so callers use it only after true.
bool Numbers(const json& v, size_t n, double* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>())) return false;
        out[i] = v[i].get<double>();
    }
    return true;
}

// Whether every pixel of the page in [x0, x1) x [y0, y1), clipped to the page, has alpha 255.
// False for a page whose pixels are gone (uploaded and released) or an empty box.
bool AllOpaque(const ImageData& page, int x0, int y0, int x1, int y1) {
    // A page that is still packed has no pixels either and ends here.
    if (page.rgba.size() < static_cast<size_t>(page.width) * page.height * 4) return false;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, page.width), y1 = std::min(y1, page.height);
    if (x1 <= x0 || y1 <= y0) return false;
    for (int y = y0; y < y1; ++y) {
        // Points at the alpha byte of pixel (x0, y). On a page 10 pixels wide, x0 = 2 and y = 1
        // give (10 + 2) * 4 + 3 = 51.
        const uint8_t* p = page.rgba.data() + (static_cast<size_t>(y) * page.width + x0) * 4 + 3;
        for (int x = x0; x < x1; ++x, p += 4)
            if (*p != 255) return false;
    }
    return true;
}

// Works out which parts of the sprite are opaque. Most sprites have a transparent corner, where
// the scan stops at once.
void FindOpaqueParts(Sprite& s) {
    if (!s.page) return;
    // Rounded outwards so that partly covered pixels count: x = 10.5 with width 4 ends at 14.5,
    // which gives x0 = 10 and x1 = 15, pixels 10 to 14.
    const int x0 = static_cast<int>(std::floor(s.rect.position.x)), y0 = static_cast<int>(std::floor(s.rect.position.y));
    const int x1 = static_cast<int>(std::ceil(s.rect.position.x + s.rect.size.x));
    const int y1 = static_cast<int>(std::ceil(s.rect.position.y + s.rect.size.y));
    // Smooth filtering blends a pixel with its neighbours, so one pixel round the sampled box counts.
    s.opaque = AllOpaque(*s.page, x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    // If the whole sprite is opaque, so is its centre, and without borders the centre is the whole
    // sprite. Either way one scan answers both.
    if (s.opaque || !s.border.Any()) {
        s.opaqueCentre = s.opaque;
        return;
    }
    // Page rows run top to bottom: the top border is at the rectangle's top.
    const int cx0 = x0 + static_cast<int>(std::floor(s.border.left)), cx1 = x1 - static_cast<int>(std::floor(s.border.right));
    // Borders are rounded down, which can only widen the box tested. With y0 = 0, y1 = 40, a top
    // border of 4.5 and a bottom border of 6, the centre is rows 4 to 33.
    const int cy0 = y0 + static_cast<int>(std::floor(s.border.top)), cy1 = y1 - static_cast<int>(std::floor(s.border.bottom));
    // The empty centre has to be ruled out first: once widened by the ring, a box of no width
    // would be two pixels wide and could pass.
    s.opaqueCentre = cx1 > cx0 && cy1 > cy0 && AllOpaque(*s.page, cx0 - 1, cy0 - 1, cx1 + 1, cy1 + 1);
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const json& document, std::shared_ptr<const ImageData> page,
                                                std::string name, std::string label, std::string file,
                                                std::string pageFile, std::vector<AssetError>& errors) {
    // The list may already hold faults of other files, so success is judged by whether it grew.
    const size_t before = errors.size();
    auto fail = [&](const std::string& path, const std::string& message) {
        errors.push_back(AssetError{file, path, message});
    };
    // `file` is copied, not moved, because `fail` still reads it for each fault.
    std::shared_ptr<SpriteAtlas> atlas(new SpriteAtlas(AssetKind::SpriteAtlas, std::move(name), std::move(label), file));
    atlas->_page = page;
    atlas->_pageFile = std::move(pageFile);
    if (!document.is_object()) {
        fail("", "an atlas is a JSON object with \"page\" and \"frames\"");
        return nullptr;
    }
    for (const auto& [key, _] : document.items())
        if (key != "page" && key != "frames") fail("/" + key, "unknown atlas key \"" + key + "\"");
    // Tested with contains first, because operator[] on a const json requires the key to exist.
    if (!document.contains("frames") || !document["frames"].is_object()) {
        fail("/frames", "expected an object of frames by sprite name");
        return nullptr;
    }
    for (const auto& [spriteName, frame] : document["frames"].items()) {
        const std::string path = "/frames/" + spriteName;
        if (!frame.is_object()) {
            fail(path, "expected {\"rect\": [x, y, w, h], \"pivot\": [x, y]}");
            continue;
        }
        for (const auto& [key, _] : frame.items())
            if (key != "rect" && key != "pivot" && key != "border") fail(path + "/" + key, "unknown frame key \"" + key + "\"");
        double r[4];
        if (!frame.contains("rect") || !Numbers(frame["rect"], 4, r)) {
            fail(path + "/rect", "expected [x, y, width, height] in pixels");
            continue;
        }
        // Touching the page's edge is allowed: on a page 256 wide, x = 200 with width 56 passes
        // and width 57 fails. Without a page only the signs are checked.
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || (page && (r[0] + r[2] > page->width || r[1] + r[3] > page->height))) {
            fail(path + "/rect", "the rectangle lies outside the " + std::to_string(page ? page->width : 0) + "x" +
                                     std::to_string(page ? page->height : 0) + " page");
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = spriteName;
        sprite->page = page;
        sprite->rect = Rect{{static_cast<float>(r[0]), static_cast<float>(r[1])}, {static_cast<float>(r[2]), static_cast<float>(r[3])}};
        // Optional; without it the sprite keeps the centre. Values outside 0 to 1 are accepted and
        // put the pivot outside the rectangle.
        if (frame.contains("pivot")) {
            double p[2];
            if (!Numbers(frame["pivot"], 2, p)) {
                fail(path + "/pivot", "expected [x, y] as fractions of the rectangle");
                continue;
            }
            sprite->pivot = {static_cast<float>(p[0]), static_cast<float>(p[1])};
        }
        if (frame.contains("border")) {
            double b[4];
            // The order is left, bottom, right, top, so 0 and 2 share the width and 1 and 3 the
            // height. Borders may meet: 12 and 8 fit a width of 20 and leave no centre.
            if (!Numbers(frame["border"], 4, b) || b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 ||
                b[0] + b[2] > r[2] || b[1] + b[3] > r[3]) {
                fail(path + "/border", "expected [left, bottom, right, top] in pixels, inside the rectangle");
                continue;
            }
            sprite->border = {static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2]),
                              static_cast<float>(b[3])};
        }
        // Comes last because it reads the page, the rectangle and the borders set above.
        FindOpaqueParts(*sprite);
        atlas->_sprites[spriteName] = std::move(sprite);
    }
    if (errors.size() != before) return nullptr;
    return atlas;
}

// The sprite holds its own reference to the page, so it stays usable after the atlas is gone.
std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = _sprites.find(name);
    return it == _sprites.end() ? nullptr : it->second;
}

}  // namespace Engine
