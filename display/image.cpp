/*
 * Turns PNG or JPEG bytes into tightly packed RGBA images and writes such images back as PNG.
 * Loading a file reads its bytes, decodes them into an SDL surface and copies that surface into an
 * Image; saving lends the image's own pixels to a surface. A failure comes back as an empty result
 * or false, and the reason is stored only if the caller gave a place for it.
 */
#include "display/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "display/surface_copy.h"
#include "engine/whole_file.h"

namespace display {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

void SetWhy(std::string* why, std::string text) {
    if (why != nullptr) {
        *why = std::move(text);
    }
}

}  // namespace

// The caller keeps ownership of `surface`; only the converted copy is freed here. RGBA32 puts the
// bytes in the order R, G, B, A whatever the machine's byte order, as Image stores them.
std::optional<Image> CopySurface(SDL_Surface* surface) {
    if (surface == nullptr) {
        return std::nullopt;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (rgba == nullptr || rgba->w <= 0 || rgba->h <= 0) {
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba.get());
    // Rows are copied one at a time because a surface's pitch may be longer than width x 4 bytes,
    // while Image has no padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            &image.rgba[static_cast<size_t>(y) * image.width * 4],
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(rgba.get());
    return image;
}

std::optional<Image> DecodeImage(std::span<const uint8_t> bytes, std::string* why) {
    // SDL takes the size as an int, so a larger span must be turned away before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        SetWhy(why, bytes.empty() ? "no image data" : "image data too large");
        return std::nullopt;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) {
        SetWhy(why, SDL_GetError());
        return std::nullopt;
    }
    // Only the two formats the game ships; other decoders are not offered outside input.
    bool png = IMG_isPNG(source) != 0;
    bool jpeg = !png && IMG_isJPG(source) != 0;
    SurfacePtr decoded(png ? IMG_LoadPNG_RW(source) : jpeg ? IMG_LoadJPG_RW(source) : nullptr);
    // The two loaders leave the stream open, so it is closed here whether or not decoding worked.
    SDL_RWclose(source);
    if (decoded == nullptr) {
        SetWhy(why, png || jpeg ? std::string("cannot decode: ") + IMG_GetError()
                                : std::string("not a PNG or JPEG image"));
        return std::nullopt;
    }
    std::optional<Image> image = CopySurface(decoded.get());
    if (!image) {
        SetWhy(why, SDL_GetError());
    }
    return image;
}

std::optional<Image> LoadImageFile(const std::filesystem::path& path, std::string* why) {
    const std::optional<std::vector<uint8_t>> bytes = engine::ReadWholeFileBytes(path);
    if (!bytes) {
        SetWhy(why, "cannot open '" + path.string() + "'");
        return std::nullopt;
    }
    std::string reason;
    std::optional<Image> image = DecodeImage(*bytes, &reason);
    if (!image) {
        SetWhy(why, "'" + path.string() + "': " + reason);
    }
    return image;
}

bool SavePng(const Image& image, const std::filesystem::path& path, std::string* why) {
    // The surface below takes width x 4 bytes a row from this buffer, so the sizes must agree: 2 x
    // 3 pixels need exactly 24 bytes.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        SetWhy(why, "no image to write");
        return false;
    }
    // The surface borrows the pixels, and freeing it leaves them with `image`. The cast only meets
    // SDL's signature; saving just reads them.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                          image.width, image.height, 32,
                                                          image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (surface == nullptr) {
        SetWhy(why, SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        SetWhy(why, "cannot write '" + path.string() + "': " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace display
