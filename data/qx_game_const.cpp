/*
 * Works out the step multiplier, answers colour and language lookups, and flies an object along z
 * with a tween. The lookups keep no state, while the multiplier and the flight read class-wide
 * values that must be set before the call.
 */
#include "data/qx_game_const.h"

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/system_language.h"
#include "engine/tween/curve.h"
#include "engine/tween/tweens.h"

namespace data {

float QxGameConst::GetRateStep(int32_t lv) {
    const float s = RateStep;
    const int32_t n = InitLv;
    if (lv <= n + 1) {
        return s * static_cast<float>(lv);
    }
    const int32_t k = lv - n;
    float b = s * static_cast<float>(n);
    if (k < 10) {
        return b + s * static_cast<float>(k);
    }
    // Each full block of ten steps costs one RateStep more per step than the block before. With
    // RateStep 0.2, InitLv 0 and lv 25, q is 2 and r is 5: the loop adds 2 and 4, and the rest
    // adds 0.2 * 15 = 3, giving 9.
    const int32_t q = k / 10;
    const int32_t r = k % 10;
    for (int32_t i = 1; i <= q; ++i) {
        b = b + (s * static_cast<float>(i)) * 10.0f;
    }
    if (r == 0) {
        return b;
    }
    return b + s * static_cast<float>(r * (q + 1));
}

glm::vec4 QxGameConst::GetPlayerColor(int32_t colorType) {
    switch (colorType) {
        case 0:
            return {0.4f, 0.6f, 0.4f, 1.0f};
        case 1:
            return {0.5f, 0.5f, 0.0f, 1.0f};
        case 2:
            return {1.0f, 0.45f, 0.0f, 1.0f};
        default:
            return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

glm::vec4 QxGameConst::GetUIColor(int32_t colorType) {
    switch (colorType) {
        case 0:
            return {0.0f, 1.0f, 0.0f, 1.0f};
        case 1:
            return {1.0f, 1.0f, 0.0f, 1.0f};
        case 2:
            return {1.0f, 0.45f, 0.0f, 1.0f};
        default:
            return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

glm::vec4 QxGameConst::GetShaderBaseColor(int32_t colorType) {
    return GetUIColor(colorType);
}

std::string QxGameConst::GetMultiingual() {
    return engine::SystemLanguage().starts_with("Chinese") ? "CN" : "";
}

void QxGameConst::PlayFly(engine::SceneObject& target, float posZ, float flyTime,
                          engine::Callback<> callback) {
    const float startZ = target.transform().Position().z;
    // The tween keeps its own copy, so setting FlyCurve during a flight does not bend it.
    const std::vector<glm::vec2> curve = FlyCurve;
    engine::SceneObject* moved = &target;
    engine::tween::Value(target.scene(), 0.0f, 1.0f, flyTime,
                         {moved,
                          [moved, startZ, posZ, curve](float t) {
                              // The position is read anew at each update, so x and y changed
                              // elsewhere survive.
                              glm::vec3 p = moved->transform().Position();
                              p.z = startZ + (posZ - startZ) * engine::EvaluateCurve(curve, t);
                              moved->transform().SetPosition(p);
                          }})
        .SetEase(engine::Ease::Linear)
        .OnComplete(std::move(callback));
}

}  // namespace data
