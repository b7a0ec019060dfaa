/*
 * Converts numbers byte by byte, so neither the host's byte order nor alignment matters: 10002 is
 * written as 00 00 27 12.
 */
#pragma once

#include <cstdint>

namespace net {

// Big-endian 32-bit numbers of the frame headers, at unaligned positions.
inline void PutInt32BigEndian(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

inline std::int32_t GetInt32BigEndian(const std::uint8_t* p) {
    // Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more cannot
    // overflow an int.
    return static_cast<std::int32_t>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
}

}  // namespace net
