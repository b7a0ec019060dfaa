#pragma once

#include <cstdint>

namespace play {

// The three colours of the player, the gates and the coloured items.
enum class ColorType : int32_t {
    Green = 0,
    Yellow = 1,
    Red = 2,
};

}  // namespace play
