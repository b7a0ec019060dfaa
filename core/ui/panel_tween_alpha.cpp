/*
 * Runs an alpha fade as a component that exists only for the fade. AlphaTo adds it and fills in
 * its fields, which Start later reads to pick direction and speed. Update then moves the alpha one
 * step per frame until Finish disables the component, destroys it and calls the callback.
 */
#include "core/ui/panel_tween_alpha.h"

#include <algorithm>
#include <utility>

#include "engine/scene.h"
#include "engine/ui/panel.h"

namespace core {

void PanelTweenAlpha::AlphaTo(engine::SceneObject* go, float toAlpha, float time,
                              engine::Callback<> finishedCallback) {
    if (go == nullptr) {
        return;
    }
    auto* panel = go->GetComponent<engine::ui::Panel>();
    if (panel == nullptr) {
        return;
    }
    auto* fade = go->AddComponent<PanelTweenAlpha>();
    if (fade == nullptr) {
        return;
    }
    fade->m_uiPanelCS = engine::HandleOf(panel);
    fade->m_toAlpha = toAlpha;
    fade->m_time = time;
    fade->m_finishedCallback = std::move(finishedCallback);
}

void PanelTweenAlpha::AlphaTo(engine::SceneObject* go, float toAlpha, float time) {
    AlphaTo(go, toAlpha, time, {});
}

void PanelTweenAlpha::DestroyTweenAlpha(engine::SceneObject* go) {
    if (go == nullptr) {
        return;
    }
    if (auto* fade = go->GetComponent<PanelTweenAlpha>()) {
        fade->SetEnabled(false);  // no more steps before the destroy takes effect
        fade->scene().Destroy(fade);
    }
}

void PanelTweenAlpha::Start() {
    const engine::ui::Panel* panel = m_uiPanelCS.Get();
    m_isAdd = panel != nullptr && panel->alpha() < m_toAlpha;
    // A time of 0 or less keeps the default speed of 1, a full fade in one second; 0.5 gives speed
    // 2, so a 0.1 s frame moves the alpha by 0.2.
    if (m_time > 0) {
        m_speed = 1 / m_time;
    }
}

void PanelTweenAlpha::Update() {
    engine::ui::Panel* panel = m_uiPanelCS.Get();
    if (panel == nullptr) {
        Finish();
        return;
    }
    float step = std::min(1.0f, static_cast<float>(scene().clock().delta_time) * m_speed);
    if (m_isAdd && panel->alpha() != 1) {
        panel->SetAlpha(panel->alpha() + step);
    } else if (!m_isAdd && panel->alpha() != 0) {
        panel->SetAlpha(panel->alpha() - step);
    } else {
        Finish();
    }
}

void PanelTweenAlpha::Finish() {
    SetEnabled(false);
    scene().Destroy(this);
    // Empties the member before the call, so the callback cannot run a second time from here.
    std::exchange(m_finishedCallback, {})();
}

}  // namespace core
