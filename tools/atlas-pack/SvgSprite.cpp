/*
 * Turns one SVG file into a sprite: a checked name, a size in whole pixels, optional pivot and
 * border data, and premultiplied pixels. Rasterize runs the checks in order and stops at the first
 * failure. Librsvg parses and draws the picture, while the pivot and border are picked out of the
 * file's text by RootAttribute and converted by Numbers. Nothing is drawn until the size and the
 * attributes have been accepted.
 */
#include "SvgSprite.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <regex>
#include <sstream>

#include "ToolFiles.h"

namespace Tools {
namespace {

// Upper limit for each side, inclusive.
constexpr int kMaxSide = 2048;

bool ValidName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// The value of one attribute of the root <svg> element, or nothing when it is absent.
std::optional<std::string> RootAttribute(const std::string& text, const std::string& attribute) {
    const auto start = text.find("<svg");
    if (start == std::string::npos) return std::nullopt;
    const auto end = text.find('>', start);
    const std::string tag = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The leading whitespace keeps a longer attribute name that merely ends the same way from
    // matching. The name goes into the pattern unescaped, so it must hold no regex operators; the
    // hyphen in data-pivot is an ordinary character here. Either quote style is accepted.
    const std::regex pattern("\\s" + attribute + "\\s*=\\s*(\"([^\"]*)\"|'([^']*)')");
    std::smatch m;
    if (!std::regex_search(tag, m, pattern)) return std::nullopt;
    // Group 2 is the double-quoted form and group 3 the single-quoted one; exactly one of them
    // took part in the match.
    return m[2].matched ? m[2].str() : m[3].str();
}

// Accepts exactly `count` numbers separated by whitespace. After a false result `out` may hold
// part of them.
bool Numbers(const std::string& text, size_t count, std::vector<double>& out) {
    std::istringstream in(text);
    out.clear();
    double v;
    while (in >> v) {
        if (!std::isfinite(v)) return false;
        out.push_back(v);
    }
    // Reading stops both at the end and at text that is no number; just the first sets eof. So
    // "0.5 0.5 " passes for two numbers, while "0.5,0.5" stops at the comma and is refused.
    return in.eof() && out.size() == count;
}

// Gives up the handle's GObject reference. A unique_ptr does not call its deleter on null, so no
// check is needed.
struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

}  // namespace

std::optional<SvgSprite> SvgSprite::Rasterize(const std::filesystem::path& file, std::string& error) {
    const std::string where = file.string() + ": ";
    SvgSprite sprite;
    sprite.name = file.stem().string();
    if (!ValidName(sprite.name)) {
        error = where + "a sprite name uses only a-z, 0-9 and _ (from the file name \"" + sprite.name + "\")";
        return std::nullopt;
    }
    std::string text, readError;
    if (!ReadInput(file, text, readError)) {
        error = where + "cannot read: " + readError;
        return std::nullopt;
    }

    // GLib wants an error pointer to be null when it is passed in. A successful parse leaves it
    // null, so the drawing call further down can use it again.
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, HandleDeleter> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &gerror));
    if (!handle) {
        error = where + "not a valid SVG: " + (gerror ? gerror->message : "unknown error");
        if (gerror) g_error_free(gerror);
        return std::nullopt;
    }
    gdouble w = 0, h = 0;
    // A size that cannot be turned into pixels, such as a percentage, makes this call fail.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h) || w <= 0 || h <= 0) {
        error = where + "the root <svg> needs a width and height in pixels";
        return std::nullopt;
    }
    // The surface has integer sides, so a fractional size such as 31.5 is refused instead of being
    // rounded.
    if (w != std::floor(w) || h != std::floor(h) || w > kMaxSide || h > kMaxSide) {
        error = where + "width and height must be whole pixels up to " + std::to_string(kMaxSide);
        return std::nullopt;
    }
    sprite.width = static_cast<int>(w);
    sprite.height = static_cast<int>(h);

    std::vector<double> values;
    // Without the attribute the struct's default pivot stays. The values are not limited to 0..1,
    // so a pivot may lie outside the picture.
    if (auto pivot = RootAttribute(text, "data-pivot")) {
        if (!Numbers(*pivot, 2, values)) {
            error = where + "data-pivot expects two numbers \"x y\"";
            return std::nullopt;
        }
        sprite.pivot = {values[0], values[1]};
    }
    if (auto border = RootAttribute(text, "data-border")) {
        if (!Numbers(*border, 4, values)) {
            error = where + "data-border expects four numbers \"left bottom right top\"";
            return std::nullopt;
        }
        std::array<int, 4> b{};
        for (int i = 0; i < 4; ++i) {
            if (values[i] < 0 || values[i] != std::floor(values[i])) {
                error = where + "data-border values are whole pixels, not negative";
                return std::nullopt;
            }
            b[i] = static_cast<int>(values[i]);
        }
        // At least one pixel has to remain between opposite borders: on a width of 32, left 16 and
        // right 16 are refused, 16 and 15 pass.
        if (b[0] + b[2] >= sprite.width || b[1] + b[3] >= sprite.height) {
            error = where + "data-border leaves no middle: left + right must be below the width and bottom + top below the height";
            return std::nullopt;
        }
        sprite.border = b;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sprite.width, sprite.height);
    cairo_t* cr = cairo_create(surface);
    // The viewport equals the intrinsic size, so the drawing is rendered at its own scale.
    const RsvgRectangle viewport{0, 0, w, h};
    const bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &gerror);
    // The status has to be taken before the context is destroyed, and the flush has to come before
    // the pixels are read.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (!drawn || status != CAIRO_STATUS_SUCCESS) {
        // Librsvg may have succeeded while cairo failed, in which case there is no GError and
        // cairo's status supplies the text.
        error = where + "cannot draw: " + (gerror ? gerror->message : cairo_status_to_string(status));
        if (gerror) g_error_free(gerror);
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    sprite.pixels.resize(static_cast<size_t>(sprite.width) * sprite.height);
    bool visible = false;
    for (int y = 0; y < sprite.height; ++y) {
        // Copied row by row because the surface's stride may be larger than width * 4, while
        // `pixels` has no padding.
        std::memcpy(&sprite.pixels[static_cast<size_t>(y) * sprite.width], data + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(sprite.width) * 4);
    }
    // Alpha is the top byte of an ARGB32 value; one pixel with any alpha above 0 is enough.
    for (uint32_t p : sprite.pixels) visible = visible || (p >> 24) != 0;
    cairo_surface_destroy(surface);
    if (!visible) {
        // A picture that draws nothing is almost always a broken source (a missing reference,
        // a shape outside the view box), never an intended sprite.
        error = where + "draws nothing: every pixel is transparent";
        return std::nullopt;
    }
    return sprite;
}

}  // namespace Tools
