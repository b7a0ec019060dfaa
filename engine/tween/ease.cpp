/*
 * Turns progress into an eased factor with one closed formula per curve, and finds curves by name
 * in a table. Evaluate clamps its input first, so the formulas only deal with 0..1. An Out curve
 * is its In curve turned round, 1 - f(1 - t), which is why `u` is worked out up front.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {

constexpr float kBack = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas with the same steepness, each shifted so that neighbours meet at 1. At t = 2 /
// 2.75 the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 1, and its low point is 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A new Ease needs a row here and a larger array size, or EaseFromName will not find it.
constexpr std::array<std::pair<std::string_view, Ease>, 15> kNames{{
    {"Linear", Ease::Linear},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"OutBounce", Ease::OutBounce},
    {"OutElastic", Ease::OutElastic},
}};

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1 - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * kPi)) / 2;
        case Ease::InBack:
            // Below 0 while t < kBack / (kBack + 1), about 0.63: this is the pull back before the
            // move.
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack:
            return 1 - u * u * ((kBack + 1) * u - kBack);
        case Ease::InOutBack: {
            constexpr float s = kBack * 1.525f;
            if (t < 0.5f) {
                float x = 2 * t;
                return x * x * ((s + 1) * x - s) / 2;
            }
            float x = 2 * t - 2;
            return (x * x * ((s + 1) * x + s) + 2) / 2;
        }
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::OutElastic:
            // The ends are returned as they are because the formula misses 1 slightly: at t = 1 it
            // gives 1 + 0.5 / 1024, about 1.0005.
            if (t <= 0 || t >= 1) {
                return t;
            }
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    // Reached only by a value that is no enumerator, which is treated as linear.
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [n, e] : kNames) {
        if (n == name) {
            return e;
        }
    }
    return std::nullopt;
}

}  // namespace engine
