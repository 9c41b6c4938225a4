/*
 * Draws the frames of several atlases onto one white canvas and writes it as a PNG. Render loads
 * the atlases before it draws, because the canvas height follows from their frame counts, then
 * moves down the canvas and gives each atlas a title band and a grid of cells. LoadAtlas fills an
 * Atlas with its page surface and frame rectangles, and DrawFrame cuts one such rectangle out of
 * the page. The page surfaces are plain cairo references held by Render, which destroys them after
 * a failed load as well as after the last cell is drawn.
 */
#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "ToolFiles.h"
#include "engine/assets/PagePixels.h"

namespace Tools {
namespace {

constexpr int kColumns = 8;
constexpr int kCell = 180;       // room for the picture
constexpr int kCaption = 30;     // two lines of text under it
constexpr int kTitle = 40;
// Kept free on each side of the picture, which leaves 180 - 2 * 10 = 160 pixels for the sprite
// itself.
constexpr double kSpritePad = 10;

// The rectangle is in page pixels, measured from the top left corner as cairo does. The border
// values keep the order of the JSON array: left, bottom, right, top.
struct Frame {
    std::string name;
    double x, y, w, h;
    bool hasBorder = false;
    double border[4]{};
};

// There is no destructor, so whoever holds the Atlas must destroy the page; a copy would share the
// same reference. The page stays null until LoadAtlas has got far enough to create it.
struct Atlas {
    std::string title;
    cairo_surface_t* page = nullptr;
    std::vector<Frame> frames;
};

// Read callback for cairo's PNG loader. The closure pairs the file's bytes with the current
// offset, which moves on after each call. Cairo wants exactly the requested length, so a file that
// ends early is reported as an error instead of being read in part.
cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<std::pair<const std::string*, size_t>*>(closure);
    if (source->second + length > source->first->size()) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(source->first->data() + source->second, length, data);
    source->second += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// An RGBA page as a cairo surface (premultiplied ARGB); null, with `error`, when it is damaged.
cairo_surface_t* PageSurface(const std::string& bytes, std::string& error) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!Engine::PagePixels::Decode(bytes, width, height, rgba, &error)) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or it may go on using stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The source rows are tightly packed at 4 bytes a pixel, while the cairo rows are
            // stepped by the surface's own stride.
            const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
            const uint32_t a = p[3];
            // Adding 127 rounds to the nearest value instead of down. For c = 200 and a = 128 this
            // gives (25600 + 127) / 255 = 100; full alpha keeps c unchanged and zero alpha gives
            // 0.
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x] =
                a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
        }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// On failure the atlas may already hold a page, for example when the frame data turns out to be
// malformed after the page was loaded. The caller has to release it in that case too.
bool LoadAtlas(const std::filesystem::path& file, Atlas& atlas, std::string& error) {
    std::string text, readError;
    if (!ReadInput(file, text, readError)) {
        error = file.string() + ": cannot read: " + readError;
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
        const std::string pageName = doc.at("page").get<std::string>();
        std::string bytes;
        // The page name is resolved against the folder of the atlas file, not the working
        // directory.
        if (!ReadInput(file.parent_path() / pageName, bytes, readError)) {
            error = file.string() + ": cannot read the page " + pageName + ": " + readError;
            return false;
        }
        // The bytes decide the format, not the file extension: what PagePixels does not recognize
        // is handed to cairo as a PNG.
        if (Engine::PagePixels::Recognize(bytes)) {
            atlas.page = PageSurface(bytes, readError);
            if (!atlas.page) {
                error = file.string() + ": cannot decode the page " + pageName + ": " + readError;
                return false;
            }
        } else {
            std::pair<const std::string*, size_t> source{&bytes, 0};
            atlas.page = cairo_image_surface_create_from_png_stream(ReadBytes, &source);
        }
        // The PNG loader reports failure through a surface in an error state, never through null,
        // so the status has to be asked for. An error surface may be destroyed like a normal one.
        if (cairo_surface_status(atlas.page) != CAIRO_STATUS_SUCCESS) {
            error = file.string() + ": cannot decode the page " + pageName;
            return false;
        }
        // nlohmann::json keeps object keys sorted, so the sprites appear on the sheet in name
        // order.
        for (const auto& [name, f] : doc.at("frames").items()) {
            Frame frame{name, f.at("rect")[0], f.at("rect")[1], f.at("rect")[2], f.at("rect")[3]};
            if (f.contains("border")) {
                frame.hasBorder = true;
                for (int i = 0; i < 4; ++i) frame.border[i] = f["border"][i];
            }
            atlas.frames.push_back(frame);
        }
    } catch (const nlohmann::json::exception& e) {
        error = file.string() + ": not atlas frame data: " + e.what();
        return false;
    }
    return true;
}

// The clip trims the last row and column. A side of 172 takes 18 tiles of 10, and the last one
// shows just 2 pixels.
void Checker(cairo_t* cr, double x, double y, double w, double h) {
    const double tile = 10;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * tile < h; ++j)
        for (int i = 0; i * tile < w; ++i) {
            const double shade = (i + j) % 2 ? 0.80 : 0.92;
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_rectangle(cr, x + i * tile, y + j * tile, tile, tile);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Draws in the current source colour, with y as the baseline. Text that is too wide loses its end
// until it fits together with an ellipsis.
void Text(cairo_t* cr, double x, double y, double size, const std::string& text, double maxWidth) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    std::string shown = text;
    cairo_text_extents_t ext;
    cairo_text_extents(cr, shown.c_str(), &ext);
    // Once the shortened text fits, ext already holds the width including the ellipsis, so the
    // loop ends right after it is appended. The size limit stops the cutting at 3 bytes, even if
    // the rest is still too wide.
    while (shown.size() > 3 && ext.x_advance > maxWidth) {
        shown.pop_back();
        cairo_text_extents(cr, (shown + "…").c_str(), &ext);
        if (ext.x_advance <= maxWidth) shown += "…";
    }
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, shown.c_str());
}

void DrawFrame(cairo_t* cr, const Atlas& atlas, const Frame& f, double cx, double cy) {
    const double room = kCell - 2 * kSpritePad;
    // Shrinks large sprites but never enlarges small ones. A 320x80 frame gets min(1, 160 / 320) =
    // 0.5 and is drawn at 80 * 0.5 = 40 pixels high and 160 wide, centred at (cx + 10, cy + 70).
    const double scale = std::min(1.0, room / std::max(f.w, f.h));
    const double w = f.w * scale, h = f.h * scale;
    const double x = cx + (kCell - w) / 2, y = cy + (kCell - h) / 2;
    Checker(cr, cx + 4, cy + 4, kCell - 8, kCell - 8);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // The clip keeps neighbouring sprites on the page out of the cell. Clip and source offset are
    // both in unscaled page pixels, since the scale is already set on the context.
    cairo_rectangle(cr, 0, 0, f.w, f.h);
    cairo_clip(cr);
    // Moves the page so that the frame's top left corner falls on the origin of the cell's
    // picture.
    cairo_set_source_surface(cr, atlas.page, -f.x, -f.y);
    cairo_paint(cr);
    cairo_restore(cr);
    if (f.hasBorder) {
        // left, bottom, right, top; the page's y runs downwards.
        cairo_set_source_rgba(cr, 1, 0, 1, 0.8);
        cairo_set_line_width(cr, 1);
        // Borders are given in sprite pixels, so they shrink with the picture. Right and bottom
        // are measured inwards from the far edges.
        const double l = x + f.border[0] * scale, r = x + w - f.border[2] * scale;
        const double t = y + f.border[3] * scale, b = y + h - f.border[1] * scale;
        cairo_move_to(cr, l, y), cairo_line_to(cr, l, y + h);
        cairo_move_to(cr, r, y), cairo_line_to(cr, r, y + h);
        cairo_move_to(cr, x, t), cairo_line_to(cr, x + w, t);
        cairo_move_to(cr, x, b), cairo_line_to(cr, x + w, b);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
    // The baselines at 11 and 25 below the picture both lie within the kCaption strip of 30.
    Text(cr, cx + 6, cy + kCell + 11, 12, f.name, kCell - 12);
    cairo_set_source_rgb(cr, 0.4, 0.4, 0.45);
    Text(cr, cx + 6, cy + kCell + 25, 10,
         std::to_string(static_cast<int>(f.w)) + "x" + std::to_string(static_cast<int>(f.h)) +
             (scale < 1 ? "  (shown smaller)" : "") + (f.hasBorder ? "  9-slice" : ""),
         kCell - 12);
}

}  // namespace

bool ContactSheet::Render(const std::vector<std::filesystem::path>& files, const std::filesystem::path& out,
                          std::string& error) {
    std::vector<Atlas> atlases(files.size());
    // Skips atlases that never got a page, so it also works after a failure halfway through the
    // list.
    auto release = [&] {
        for (auto& a : atlases)
            if (a.page) cairo_surface_destroy(a.page);
    };
    int height = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!LoadAtlas(files[i], atlases[i], error)) {
            release();
            return false;
        }
        atlases[i].title = files[i].filename().string();
        // Rounds up to whole rows: 9 frames give (9 + 7) / 8 = 2 rows, so the atlas takes 40 + 2 *
        // 210 = 460 pixels. An atlas without frames gets just its title. The drawing pass below
        // must advance y by the same amounts.
        const int rows = (static_cast<int>(atlases[i].frames.size()) + kColumns - 1) / kColumns;
        height += kTitle + rows * (kCell + kCaption);
    }
    const int width = kColumns * kCell;
    // With no files the height would be 0; the sheet then still gets one row of pixels.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, std::max(height, 1));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    double y = 0;
    for (const Atlas& atlas : atlases) {
        cairo_set_source_rgb(cr, 0.15, 0.2, 0.45);
        // The band is 6 pixels shorter than the step to the first row, which leaves a white gap.
        cairo_rectangle(cr, 0, y, width, kTitle - 6);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        Text(cr, 10, y + 24, 18,
             atlas.title + "  —  " + std::to_string(atlas.frames.size()) + " sprites, page " +
                 std::to_string(cairo_image_surface_get_width(atlas.page)) + "x" +
                 std::to_string(cairo_image_surface_get_height(atlas.page)),
             width - 20);
        y += kTitle;
        for (size_t i = 0; i < atlas.frames.size(); ++i) {
            const double cx = static_cast<double>(i % kColumns) * kCell;
            const double cy = y + static_cast<double>(i / kColumns) * (kCell + kCaption);
            DrawFrame(cr, atlas, atlas.frames[i], cx, cy);
        }
        y += static_cast<double>((atlas.frames.size() + kColumns - 1) / kColumns) * (kCell + kCaption);
    }
    // The context goes before the surface is encoded, and the surface is kept until its PNG bytes
    // are in memory.
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(sheet, AppendBytes, &png);
    cairo_surface_destroy(sheet);
    release();
    std::string writeError;
    if (!WriteOutput(out, png, writeError)) {
        error = out.string() + ": cannot write: " + writeError;
        return false;
    }
    return true;
}

}  // namespace Tools
