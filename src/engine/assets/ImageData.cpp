/*
 * Turns encoded picture bytes into RGBA pixels and writes pixels back out as PNG. PNG and JPEG go
 * through SDL_image under one mutex, while pages in the RGBA form go to PagePixels. DecodePage and
 * ReadPage choose between the two by the header in the bytes, not by a file name. ReadPage leaves
 * an RGBA page compressed, and Unpack later fills in its pixels in place. A failure returns null
 * or false and puts the reason in `error` when the caller passed one.
 */
#include "engine/assets/ImageData.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <mutex>

#include "engine/assets/PagePixels.h"

namespace Engine {
namespace {

void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// Decoders and SDL's error text are shared state; one decode at a time keeps both sane.
std::mutex& DecodeMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

std::shared_ptr<const ImageData> ImageData::Decode(std::string_view bytes, std::string* error) {
    InitOnce();
    std::lock_guard lock(DecodeMutex());
    if (bytes.empty()) {
        if (error) *error = "no picture data";
        return nullptr;
    }
    // Only the two formats the game uses: pictures come from the network too, and the decoders
    // of the rarer formats are not worth exposing to them.
    const bool png = bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    const bool jpeg = bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
    if (!png && !jpeg) {
        if (error) *error = "not a PNG or JPEG picture";
        return nullptr;
    }
    // SDL_RWFromConstMem takes the length as an int, so a larger size would not survive the cast
    // below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "the picture is too large";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The 1 makes SDL_image close `rw` whether or not the load works, so no path below frees it.
    SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, png ? "PNG" : "JPG");
    if (!surface) {
        if (error) *error = std::string("not a readable picture: ") + IMG_GetError();
        return nullptr;
    }
    // Pictures arrive as palette, grey, RGB or RGBA; this brings them to one layout, bytes in the
    // order R, G, B, A on any machine. The result is a new surface, so the decoded one can be
    // freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto image = std::make_shared<ImageData>();
    image->width = rgba->w;
    image->height = rgba->h;
    image->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while `rgba` has
    // no padding between rows.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image->rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::shared_ptr<const ImageData> ImageData::DecodePage(std::string_view bytes, std::string* error) {
    if (!PagePixels::Recognize(bytes)) return Decode(bytes, error);
    auto image = std::make_shared<ImageData>();
    if (!PagePixels::Decode(bytes, image->width, image->height, image->rgba, error)) return nullptr;
    return image;
}

std::shared_ptr<const ImageData> ImageData::ReadPage(std::string bytes, std::string source, std::string* error) {
    if (!PagePixels::Recognize(bytes)) {
        auto decoded = Decode(bytes, error);
        if (!decoded) return nullptr;
        // Decode has just made this object as a non-const ImageData and nobody else holds it yet,
        // so it may still be changed.
        auto image = std::const_pointer_cast<ImageData>(decoded);
        image->source = std::move(source);
        return image;
    }
    auto image = std::make_shared<ImageData>();
    // Has to run before `bytes` is moved away. It also fills in width and height, which are
    // therefore known while `rgba` is still empty.
    if (!PagePixels::Check(bytes, image->width, image->height, error)) return nullptr;
    image->packed = std::move(bytes);
    image->packed.shrink_to_fit();
    image->source = std::move(source);
    return image;
}

bool ImageData::Unpack(std::string* error) const {
    // A failed page has lost its packed bytes, so without this test a second call would take the
    // empty `packed` for success.
    if (!_unpackError.empty()) {
        if (error) *error = _unpackError;
        return false;
    }
    if (packed.empty()) return true;
    auto& self = const_cast<ImageData&>(*this);
    int w = 0, h = 0;
    std::string why;
    const bool ok = PagePixels::Decode(packed, w, h, self.rgba, &why);
    // Swapping with a temporary gives the memory back, which clear() need not do. It happens on
    // failure too, so IsPacked is false from here on.
    std::string().swap(self.packed);
    if (!ok || w != width || h != height) {
        self._unpackError = ok ? "the page changed its size" : why;
        std::vector<uint8_t>().swap(self.rgba);
        if (error) *error = _unpackError;
        return false;
    }
    return true;
}

bool ImageData::SavePng(const ImageData& image, const std::string& path, std::string* error) {
    InitOnce();
    std::lock_guard lock(DecodeMutex());
    // The surface below reads height rows of width * 4 bytes straight from `rgba`, so the count
    // must match: 2x3 pixels need 24 bytes. A page that is still packed has no pixels and is
    // refused here.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "the picture has no pixels or the wrong number of them";
        return false;
    }
    // The surface borrows the pixels instead of copying them, so `image` must outlive it, and
    // SDL_FreeSurface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace Engine
