#pragma once

#include <cstdint>
#include <string>

namespace screens {

// The money value of `amount` cash units as the cash-out screens write it: "MiniValue" x amount
// (GetParRadix, in single precision as the configuration holds it) with two decimals ("0.30").
// Main thread only.
std::string CashText(int32_t amount);

}  // namespace screens
