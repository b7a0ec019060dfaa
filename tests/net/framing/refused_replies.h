/*
 * Supplies the malformed replies for a parameterized test, pairing each with the exact log text
 * that its refusal must produce.
 */
#pragma once

// Replies the frame parser must refuse, each with the one line it logs.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/net/framing/frame_peer.h"

namespace refused_replies {

struct Case {
    const char* name;
    frame_peer::Bytes reply;
    const char* line;
};

inline void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest uses this as the test name suffix, so the names must be unique and alphanumeric.
inline std::string Name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

inline std::vector<Case> All() {
    using frame_peer::Header;
    using frame_peer::Join;
    constexpr const char* kHeaderShort = "ParseCmd Not enough header's data";
    constexpr const char* kBelowHeader = "ParseCmd body's length < 0";
    constexpr const char* kBodyShort = "ParseCmd Not enough body's data";
    // Takes the bytes by value, so the source stays whole; n must be below the size, or resize
    // would pad with zeros.
    const auto cut = [](frame_peer::Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    const frame_peer::Bytes good = frame_peer::Frame(1002, 0, frame_peer::ToBytes("body"));
    // A total of 5 means no body, so 4 leaves -1. INT32_MIN - 5 would overflow 32 bits, and
    // INT32_MAX would do so when added to a position. Cases with a good frame first show that it
    // is dropped as well.
    return {
        {"OneByte", {0x00}, kHeaderShort},
        {"EightBytes", cut(Header(5, 0, 1002), 8), kHeaderShort},
        {"HeaderCutAfterAFrame", Join({good, cut(Header(9, 0, 1002), 4)}), kHeaderShort},
        {"TotalFour", Header(4, 0, 1002), kBelowHeader},
        {"TotalZero", Join({Header(0, 0, 1002), good}), kBelowHeader},
        {"TotalNegative", Header(-1, 0, 1002), kBelowHeader},
        {"TotalLowest", Header(INT32_MIN, 0, 1002), kBelowHeader},
        {"SecondBodyShort", Join({good, Header(20, 0, 1002), {1, 2, 3}}), kBodyShort},
        {"EndsAfterHeader", Join({good, Header(20, 0, 1002)}), kBodyShort},
        {"LargestTotal", Header(INT32_MAX, 0, 1002), kBodyShort},
    };
}

}  // namespace refused_replies
