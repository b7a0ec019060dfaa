/*
 * Keeps the running count in m_currGold between gem events, so each new balance is counted to from
 * the number last reached.
 */
#include "screens/reward/gem_item.h"

#include <cmath>
#include <string>

#include "core/dialogs/window_parts.h"
#include "core/events/messenger.h"
#include "data/qx_local_data_mgr.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"

namespace screens {

namespace {

constexpr float kCountTime = 0.5f;

}  // namespace

void GemItem::Awake() {
    GemLabel = core::PartOf<engine::ui::Label>(object(), "GemLabel");
}

void GemItem::Start() {
    m_currGold = data::QxLocalDataMgr::GetInstance().GetGem();
    Show(m_currGold);
    core::Messenger::AddListener<core::QxMacro::ADD_GEM>(this, &GemItem::OnAddGem);
}

void GemItem::OnDestroy() {
    core::Messenger::RemoveListener<core::QxMacro::ADD_GEM>(this, &GemItem::OnAddGem);
}

void GemItem::OnAddGem(int32_t gold) {
    // Ends a count still under way, so two tweens never write the label in turn. Stopped at 130 on
    // the way from 100 to 200, a new balance of 250 is counted to from 130.
    engine::tween::Kill(scene(), this);
    engine::tween::Value(scene(), static_cast<float>(m_currGold), static_cast<float>(gold),
                         kCountTime, {this, [this](float value) {
                                          m_currGold = static_cast<int32_t>(std::lround(value));
                                          Show(m_currGold);
                                      }});
    // Writes the label only; m_currGold keeps the old count until a tween step changes it.
    Show(gold);
}

void GemItem::Show(int32_t count) {
    if (engine::ui::Label* label = GemLabel.Get()) {
        label->SetText(std::to_string(count));
    }
}

}  // namespace screens
