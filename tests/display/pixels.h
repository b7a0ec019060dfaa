#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include <glm/glm.hpp>

#include "display/image.h"

// Reading screenshots: regions, colours and how many pixels of a colour they hold.
namespace pixels {

// A rectangle of image pixels: columns x0..x1-1, rows y0..y1-1 (rows from the top).
struct Rect {
    int x0, y0, x1, y1;
};

// A colour given as 0..1 floats, as widgets and materials hold them.
inline glm::ivec3 Rgb(glm::vec4 c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

inline bool Near(glm::u8vec4 p, glm::ivec3 c, int tolerance) {
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
}

inline Rect Clamp(const display::Image& image, Rect r) {
    return {std::clamp(r.x0, 0, image.width), std::clamp(r.y0, 0, image.height),
            std::clamp(r.x1, 0, image.width), std::clamp(r.y1, 0, image.height)};
}

// Pixels of `r` within `tolerance` of `c` in every channel.
inline int Count(const display::Image& image, Rect r, glm::ivec3 c, int tolerance = 8) {
    r = Clamp(image, r);
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            n += Near(image.At(x, y), c, tolerance) ? 1 : 0;
        }
    }
    return n;
}

inline int Area(const display::Image& image, Rect r) {
    r = Clamp(image, r);
    return std::max(0, r.x1 - r.x0) * std::max(0, r.y1 - r.y0);
}

// The share (0..1) of `r`'s pixels near `c`.
inline double Share(const display::Image& image, Rect r, glm::ivec3 c, int tolerance = 8) {
    int area = Area(image, r);
    return area > 0 ? static_cast<double>(Count(image, r, c, tolerance)) / area : 0.0;
}

// True when every pixel of the image has one colour.
inline bool Blank(const display::Image& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) != image.At(0, 0)) {
                return false;
            }
        }
    }
    return true;
}

// A square of `half` pixels either side of a point.
inline Rect Around(glm::vec2 p, int half) {
    int x = static_cast<int>(std::lround(p.x));
    int y = static_cast<int>(std::lround(p.y));
    return {x - half, y - half, x + half + 1, y + half + 1};
}

}  // namespace pixels
