#pragma once

#include <optional>

#include "display/image.h"

struct SDL_Surface;

namespace display {

// A copy of an SDL surface of any pixel format as an RGBA image; nothing when it cannot be
// converted. The surface stays the caller's.
std::optional<Image> CopySurface(SDL_Surface* surface);

}  // namespace display
