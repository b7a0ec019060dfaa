/*
 * Scales things up with a small overshoot and calls back at the end, in two forms. QxUIPopupAnim
 * works on a panel, is reused between calls and can be restarted through DoAnim.
 * QxUIPopupAnimation is added anew by each Create and starts itself in Awake, so its settings
 * arrive after the start and before the first step. Both leave the scaling to PopupScale, fed with
 * real-time steps.
 */
#include "core/dialogs/qx_ui_popup_anim.h"

#include "core/dialogs/popup_scale.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui/panel.h"

namespace core {

namespace {

constexpr float kAnimationUpSpeed = 3;
constexpr float kAnimationDownSpeed = 0.5f;

// The animation component of the panel's object, added when it has none; nullptr for none.
QxUIPopupAnim* AnimOf(engine::ui::Panel* panel) {
    if (panel == nullptr) {
        return nullptr;
    }
    // Reusing the component lets a second Create restart the animation instead of adding a rival
    // that scales the same panel.
    auto* anim = panel->object().GetComponent<QxUIPopupAnim>();
    return anim != nullptr ? anim : panel->object().AddComponent<QxUIPopupAnim>();
}

}  // namespace

QxUIPopupAnim* QxUIPopupAnim::Create(engine::ui::Panel* panel, Callback<> finCallback) {
    QxUIPopupAnim* anim = AnimOf(panel);
    if (anim != nullptr) {
        anim->DoAnim(panel, finCallback);
    }
    return anim;
}

QxUIPopupAnim* QxUIPopupAnim::Create(engine::ui::Panel* panel, Callback<> finCallback,
                                     glm::vec3 scaleStart, glm::vec3 scaleTo, float scaleUpSpeed,
                                     float scaleDownSpeed) {
    QxUIPopupAnim* anim = AnimOf(panel);
    if (anim != nullptr) {
        anim->DoAnim(panel, finCallback, scaleStart, scaleTo, scaleUpSpeed, scaleDownSpeed);
    }
    return anim;
}

void QxUIPopupAnim::DoAnim(engine::ui::Panel* panel, Callback<> finCallback) {
    m_panel = engine::HandleOf(panel);
    m_finCallback = finCallback;
    // A run still going is stopped here, and its callback, already replaced above, is never
    // called.
    StopRoutine(m_routine);
    m_routine = StartRoutine(ShowRoutine());
}

void QxUIPopupAnim::DoAnim(engine::ui::Panel* panel, Callback<> finCallback, glm::vec3 scaleStart,
                           glm::vec3 scaleTo, float scaleUpSpeed, float scaleDownSpeed) {
    // These values stay on the component, so a later call of the short form uses them again and
    // not the defaults.
    m_scaleStart = scaleStart;
    m_scaleTo = scaleTo;
    m_scaleUpSpeed = scaleUpSpeed;
    m_scaleDownSpeed = scaleDownSpeed;
    DoAnim(panel, finCallback);
}

engine::Routine QxUIPopupAnim::ShowRoutine() {
    engine::ui::Panel* panel = m_panel.Get();
    if (panel == nullptr) {
        co_return;
    }
    panel->SetAlpha(0);
    panel->transform().SetLocalScale(m_scaleStart);
    RealTimeStep step(scene());
    co_await engine::NextFrame();
    // The result is dropped so that the time of the transparent frame does not count towards the
    // growth.
    step.Next();
    // The panel may have gone during the wait, so the handle is asked again after each one. If it
    // is gone, the routine ends without calling back.
    if ((panel = m_panel.Get()) == nullptr) {
        co_return;
    }
    panel->SetAlpha(1);
    PopupScale scale(m_scaleTo, m_scaleUpSpeed, m_scaleDownSpeed);
    while (true) {
        co_await engine::NextFrame();
        if ((panel = m_panel.Get()) == nullptr) {
            co_return;
        }
        if (scale.Step(panel->transform(), step.Next())) {
            break;
        }
    }
    // Cleared before the callback, which may call DoAnim and store a new id; clearing afterwards
    // would lose that id.
    m_routine = 0;
    m_finCallback();
}

QxUIPopupAnimation* QxUIPopupAnimation::Create(engine::SceneObject* go, glm::vec3 from,
                                               glm::vec3 to, Callback<> cb) {
    if (go == nullptr) {
        return nullptr;
    }
    auto* anim = go->AddComponent<QxUIPopupAnimation>();
    if (anim != nullptr) {
        anim->SetInfo(from, to, cb);
        // Waking started the animation from the default start scale; it has not stepped yet,
        // so it starts from the one given here.
        go->transform().SetLocalScale(from);
    }
    return anim;
}

QxUIPopupAnimation* QxUIPopupAnimation::Create(engine::SceneObject* go, Callback<> cb) {
    if (go == nullptr) {
        return nullptr;
    }
    auto* anim = go->AddComponent<QxUIPopupAnimation>();
    if (anim != nullptr) {
        // The default scales stay in force. Only the callback is stored, in time because
        // ShowRoutine first waits a frame.
        anim->m_popupFinCB = cb;
    }
    return anim;
}

// Only fully effective before the first step: m_scaleFrom is read in Awake alone, and m_scaleTo
// once, after the first frame. That is why Create sets the start scale on the transform itself.
void QxUIPopupAnimation::SetInfo(glm::vec3 from, glm::vec3 to, Callback<> cb) {
    m_scaleFrom = from;
    m_scaleTo = to;
    m_popupFinCB = cb;
}

void QxUIPopupAnimation::Awake() {
    transform().SetLocalScale(m_scaleFrom);
    StartRoutine(ShowRoutine());
}

engine::Routine QxUIPopupAnimation::ShowRoutine() {
    RealTimeStep step(scene());
    // The target is read at the first step, after Create has stored it.
    co_await engine::NextFrame();
    PopupScale scale(m_scaleTo, kAnimationUpSpeed, kAnimationDownSpeed);
    while (!scale.Step(transform(), step.Next())) {
        co_await engine::NextFrame();
    }
    m_popupFinCB();
}

}  // namespace core
