/*
 * Draws pseudo-random numbers from a 48-bit state that each draw advances by at least one Step.
 * The class-wide Range feeds the shared instance's Random, and the float Range and both Triggered
 * build on the integer Range. The same state therefore gives the same sequence, and each extra
 * draw shifts all later ones.
 */
#include "core/utils/qx_random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace core {

void QxRandom::OnCreate() {
    std::random_device device;
    m_seed = std::uniform_int_distribution<int32_t>(0, 99999999)(device);
}

int32_t QxRandom::next(int bits) {
    // Keeps the shift below within 16..47. With 32 bits the top bit becomes the sign, so the
    // result can be negative.
    bits = std::clamp(bits, 1, 32);
    Step();
    return static_cast<int32_t>(static_cast<uint32_t>(m_seed >> (48 - bits)));
}

int32_t QxRandom::nextInt() {
    Step();
    return static_cast<int32_t>(static_cast<uint32_t>(m_seed >> 16));
}

int32_t QxRandom::Random(int32_t bound) {
    if (bound <= 0) {
        return -1;
    }
    Step();
    int32_t r = static_cast<int32_t>(m_seed >> 17);
    // True for powers of two, which take the high bits of the 31-bit draw: bound 8 and r = 2^30
    // give 4.
    if ((bound & -bound) == bound) {
        return static_cast<int32_t>((static_cast<int64_t>(bound) * r) >> 31);
    }
    // For bound 3 the values 2147483646 and 2147483647 are redrawn; keeping them would favour 0
    // and 1.
    int32_t v = r % bound;
    // Redraw while r falls into the last, incomplete run of `bound` values (the 32-bit sum
    // wraps negative there).
    while (static_cast<int32_t>(static_cast<uint32_t>(r) - static_cast<uint32_t>(v) +
                                static_cast<uint32_t>(bound - 1)) < 0) {
        Step();
        r = static_cast<int32_t>(m_seed >> 17);
        v = r % bound;
    }
    return v;
}

int32_t QxRandom::Range(int32_t min, int32_t max) {
    // Computed in 64 bits, since max - min + 1 can exceed 32. A negative span is raised to 0
    // below, for which Random returns -1 without a step.
    int64_t bound = static_cast<int64_t>(max) - min + 1;
    if (bound > std::numeric_limits<int32_t>::max()) {
        bound = std::numeric_limits<int32_t>::max();  // the widest span one draw covers
    }
    return static_cast<int32_t>(min + static_cast<int64_t>(GetInstance().Random(
                                          static_cast<int32_t>(std::max<int64_t>(bound, 0)))));
}

namespace {

int32_t Thousandths(float value) {
    double scaled = std::trunc(static_cast<double>(value) * 1000.0);
    if (!std::isfinite(scaled)) {
        return 0;
    }
    // Clamped first, because casting an out-of-range double to an integer is undefined.
    return static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

// k thousandths rounded once: k * 0.001f rounds twice and can land above an end (750 gives
// 0.75000006).
float FromThousandths(int32_t k) {
    return static_cast<float>(k / 1000.0);
}

}  // namespace

float QxRandom::Range(float min, float max) {
    return FromThousandths(Range(Thousandths(min), Thousandths(max)));
}

bool QxRandom::Triggered(float p) {
    // From 1 up the answer is true without a draw, so the generator does not advance.
    return p >= 1.0f || FromThousandths(Range(0, 1000)) <= p;
}

bool QxRandom::Triggered(int32_t percent) {
    // 100 or more always succeeds and a negative percent never does.
    return percent >= Range(0, 100);
}

}  // namespace core
