#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Easing curves of the tween library: each maps progress 0..1 to an eased factor that starts
// at 0 and ends at 1 (the Back and Elastic curves overshoot in between).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

// The easing of a tween that was given none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased factor of `ease` at progress `t` (clamped to 0..1). Pure; any thread.
float Evaluate(Ease ease, float t);
// The curve named like its enumerator ("OutQuad"), or nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
