#pragma once

#include <cstdint>
#include <string>

namespace net {

// A number with at most one digit after the point, that digit rounded half away from zero; no
// digit before the point when the whole part is 0 (".5"), no point when the decimal is 0 ("10"),
// and nothing at all for a number that comes to 0. Any thread.
std::string OneDecimalText(double value);

// The update panel's length text: "<received>M/<size>M" in units of 1,048,576 bytes when the
// size is 1,048,576 or more, else "<received>K/<size>K" in units of 1,024, each number as
// OneDecimalText prints it ("1.3M/2.5M", ".5K/100K", "K/100K"). Any thread.
std::string PackSizeText(int64_t received, int64_t size);

}  // namespace net
