/*
 * Gives one piece of the finish road its multiplier, label and colour. OnAwake remembers the
 * surface's colour, Init assigns an index and restores that colour, and ActiveSegment starts the
 * tween to the colour of the distance. The remembered colour must be read before Clear first
 * writes it back.
 */
#include "play/finish/qx_finish_segment.h"

#include <array>
#include <charconv>

#include "core/dialogs/window_parts.h"
#include "data/qx_game_const.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"
#include "engine/tween/tweens.h"

namespace play {

namespace {

constexpr float kColorTime = 0.1f;

}  // namespace

float FinishSegmentLength(const engine::SceneObject* segment) {
    const auto* box = segment != nullptr ? segment->GetComponent<engine::BoxCollider>() : nullptr;
    return box != nullptr ? box->size.z : 0.0f;
}

float FinishSegmentLength(const engine::ObjectTemplate& prefab) {
    // The copy lives in a scene of its own that goes when the function returns; the length is read
    // before that.
    engine::Scene scratch;
    return FinishSegmentLength(
        engine::Instantiate(prefab, scratch, nullptr, engine::ComponentRegistry::Global()));
}

void QxFinishSegment::OnAwake() {
    if (engine::MeshRenderer* mr = Mr.Get()) {
        m_baseColor = mr->material().GetColor(engine::Material::kMainColor);
    }
}

void QxFinishSegment::Init(int32_t index) {
    m_isActive = false;
    Clear();
    m_currIndex = index;
    m_rate = data::QxGameConst::GetRateStep(index);
    if (engine::TextLabel* label = TmpGui.Get()) {
        label->text = "x" + core::FixedText(m_rate, 1);  // "x1.2"
    }
}

void QxFinishSegment::ActiveSegment() {
    // The road's owner calls this every frame once the boss is near, so the flag keeps the tween
    // from starting anew each time.
    if (m_isActive) {
        return;
    }
    m_isActive = true;
    m_targetColor = data::QxLocalGameDataMgr::GetInstance().GetDistanceColor(m_currIndex);
    if (engine::MeshRenderer* mr = Mr.Get()) {
        m_colorTweener = engine::tween::Color(*mr, m_targetColor, kColorTime);
    }
}

void QxFinishSegment::Clear() {
    // The tween goes first, or it would keep writing over the restored colour. The active flag
    // stays as it is; Init is what drops it.
    m_colorTweener.Kill();
    if (engine::MeshRenderer* mr = Mr.Get()) {
        mr->material().SetColor(engine::Material::kMainColor, m_baseColor);
    }
}

}  // namespace play
