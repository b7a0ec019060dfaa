#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

enum class TextureFormat { RGB24, ARGB32 };

// A 2D texture: size, pixel format and the encoded image it was loaded from. Headless builds
// keep the encoded bytes (PNG or JPEG); a drawing front end decodes them. Plain data.
struct Texture {
    int width = 2;
    int height = 2;
    TextureFormat format = TextureFormat::ARGB32;
    bool mipmaps = false;
    std::vector<uint8_t> encoded;

    // Loads a PNG or JPEG image: the texture takes the image's size and keeps its bytes.
    // Returns false (texture unchanged) for data that is neither, or whose header is cut.
    bool LoadImage(std::span<const uint8_t> bytes);
};

}  // namespace engine
