/*
 * Recognises a PNG or JPEG by its leading bytes and reads the pixel size from the header, without
 * decoding any pixels. LoadImage tries the PNG reader first, then the JPEG marker walk, and writes
 * to the texture only once one of them has found a size. The format field is left as the caller
 * set it.
 */
#include "engine/texture.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace engine {
namespace {

struct Size {
    int width;
    int height;
};

// Does no bounds check: the caller must know that at + count lies within `b`. The bytes 00 00 01
// 00 give 256.
uint32_t BigEndian(std::span<const uint8_t> b, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value << 8 | b[at + i];
    }
    return value;
}

std::optional<Size> PngSize(std::span<const uint8_t> b) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), the chunk length (4), its type (4), the width (4) and the
    // height (4).
    if (b.size() < 24 || !std::equal(kSignature, kSignature + 8, b.begin()) ||
        BigEndian(b, 12, 4) != 0x49484452) {  // "IHDR"
        return std::nullopt;
    }
    uint32_t w = BigEndian(b, 16, 4);
    uint32_t h = BigEndian(b, 20, 4);
    // Size holds ints, so a larger value would turn negative in the casts below.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) {
        return std::nullopt;
    }
    return Size{static_cast<int>(w), static_cast<int>(h)};
}

// Walks the JPEG markers up to the first start-of-frame, which holds the size.
std::optional<Size> JpegSize(std::span<const uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) {
        return std::nullopt;
    }
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xff) {
            return std::nullopt;
        }
        uint8_t marker = b[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        size_t length = BigEndian(b, at + 2, 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) {
            return std::nullopt;
        }
        // C4, C8 and CC lie in the same range but are not frame headers.
        bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // The loop guarantees only four bytes; height and width end nine bytes after the
            // marker starts.
            if (at + 9 > b.size()) {
                return std::nullopt;
            }
            int h = static_cast<int>(BigEndian(b, at + 5, 2));
            int w = static_cast<int>(BigEndian(b, at + 7, 2));
            if (w == 0 || h == 0) {
                return std::nullopt;
            }
            return Size{w, h};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

bool Texture::LoadImage(std::span<const uint8_t> bytes) {
    std::optional<Size> size = PngSize(bytes);
    if (!size) {
        size = JpegSize(bytes);
    }
    if (!size) {
        return false;
    }
    width = size->width;
    height = size->height;
    encoded.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace engine
