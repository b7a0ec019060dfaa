/*
 * Carries out what gems, keys and coloured persons do when taken, and keeps each person's skin in
 * step with its colour. Gem and key broadcast their message and play a sound before they ask to be
 * destroyed. A person listens for the burst messages from OnAwake until DestroyObj; each one
 * changes ColorType_ and then repaints through ChangeSkinColor.
 */
#include "play/triggers/track_pickups.h"

#include <glm/gtc/quaternion.hpp>

#include "core/events/messenger.h"
#include "core/sound/qx_sound_mgr.h"
#include "data/qx_game_const.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/templates/resources.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/timeline/character_anim_name.h"
#include "play/triggers/track_obstacles.h"

namespace play {

using core::Messenger;
using core::QxMacro;

namespace {

constexpr int32_t kGemShakeMs = 30;
constexpr int32_t kGemShakeAmplitude = 8;

void Shake(int32_t milliseconds, int32_t amplitude) {
    if (platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance()) {
        sdk->Shake(milliseconds, amplitude);
    }
}

}  // namespace

bool ApplySkinColor(engine::Renderer* renderer, const std::string& skinName, ColorType color) {
    if (renderer == nullptr) {
        return false;
    }
    // The enumerator's number ends the path: skin "130000000" with a colour numbered 2 gives
    // "130000000_2" under the skin folder.
    const std::string path = std::string(data::QxGameConst::SKIN_RES_PATH) + skinName + "_" +
                             std::to_string(static_cast<int32_t>(color));
    // Tested before the material is touched, so a missing texture leaves the old skin and its
    // tints together.
    if (!engine::Resources::Global().TextureExists(path)) {
        return false;
    }
    engine::Material& material = renderer->material();
    material.SetMainTexture(path);
    material.SetColor("_RimColor", data::QxGameConst::GetPlayerColor(static_cast<int32_t>(color)));
    material.SetColor("_BaseColor", data::QxGameConst::ShaderBaseColor);
    return true;
}

void QxTriggerGem::FixedUpdate() {
    if (!m_isPause) {
        // Scaled by the fixed step, so the speed does not depend on the step length: a step of
        // 0.02 s turns the gem 0.6 degrees.
        SpinAboutY(transform(),
                   static_cast<float>(scene().clock().fixed_delta_time) * kSpinPerSecond);
    }
}

void QxTriggerGem::Trigger() {
    Messenger::Broadcast<QxMacro::GAME_GET_GEM>();
    core::QxSoundMgr::PlaySE("gem_collected");
    Shake(kGemShakeMs, kGemShakeAmplitude);
    DestroyTri();
}

void QxTriggerKey::Trigger() {
    Messenger::Broadcast<QxMacro::GAME_GET_KEY>();
    core::QxSoundMgr::PlaySE("key_collected");
    DestroyTri();
}

void QxTriggerColorItem::OnAwake() {
    // Looked up before ChangeSkinColor runs below, which paints nothing while this handle is
    // empty.
    m_chracterRenderer =
        engine::HandleOf(object().GetComponentInChildren<engine::SkinnedMeshRenderer>());
    m_characterAnimator = std::make_unique<CharacterAnimator>();
    m_characterAnimator->Init(&object());
    Messenger::AddListener<QxMacro::START_BURST>(this, &QxTriggerColorItem::OnStartBurst);
    Messenger::AddListener<QxMacro::STOP_BURST>(this, &QxTriggerColorItem::OnStopBurst);
    m_characterAnimator->PlayAnimatorLoop(CharacterAnimName::Idle, {}, false, 1.0f);
    // Keeps the person's own colour, since a burst overwrites ColorType_ and OnStopBurst needs a
    // value to go back to.
    m_baseColorType = ColorType_;
    ChangeSkinColor();
    transform().SetRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
}

void QxTriggerColorItem::DestroyObj() {
    QxTriggerBase::DestroyObj();
    // Pairs with the two AddListener calls in OnAwake; without it a later burst message could
    // still be sent to a destroyed person.
    Messenger::RemoveListener<QxMacro::START_BURST>(this, &QxTriggerColorItem::OnStartBurst);
    Messenger::RemoveListener<QxMacro::STOP_BURST>(this, &QxTriggerColorItem::OnStopBurst);
}

void QxTriggerColorItem::ChangeSkinColor() {
    ApplySkinColor(m_chracterRenderer.Get(), m_skinName, ColorType_);
}

void QxTriggerColorItem::OnStartBurst(ColorType color) {
    // The colour itself changes, not just the look, so code that reads ColorType_ during a burst
    // sees the burst's colour.
    ColorType_ = color;
    ChangeSkinColor();
}

void QxTriggerColorItem::OnStopBurst() {
    ColorType_ = m_baseColorType;
    ChangeSkinColor();
}

void QxTriggerColorItem::Trigger() {
    DestroyTri();
}

}  // namespace play
