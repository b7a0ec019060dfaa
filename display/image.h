#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace display {

// An image in memory: 8-bit RGBA pixels, rows from the top. Plain data.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4 bytes

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x, row y (from the top); both must be inside the image.
    glm::u8vec4 At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void Set(int x, int y, glm::u8vec4 c) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
};

// Decodes a PNG or JPEG image (through SDL2_image). Nothing, with the reason in `why`, for
// bytes that are no image of those kinds or are cut short.
std::optional<Image> DecodeImage(std::span<const uint8_t> bytes, std::string* why);
// Reads and decodes the image file at `path`; nothing, with the reason, when it cannot.
std::optional<Image> LoadImageFile(const std::filesystem::path& path, std::string* why);
// Writes `image` as a PNG file at `path` (replacing it). False, with the reason in `why`, when
// the image is empty or the file cannot be written.
bool SavePng(const Image& image, const std::filesystem::path& path, std::string* why);

}  // namespace display
