#include "core/anim/animation_sp_progress.h"

#include <cmath>
#include <utility>

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui/sprite.h"

namespace core {

void AnimationSpProgress::Awake() {
    m_sp = engine::HandleOf(object().GetComponent<engine::ui::Sprite>());
    m_onFinish = {};
}

void AnimationSpProgress::StartMovie(float start, float end, float time,
                                     engine::Callback<> onFinish) {
    m_onFinish = {};  // release the one held before
    m_start = start;
    m_end = end;
    m_time = time;
    m_isStart = true;
    m_onFinish = std::move(onFinish);
    engine::ui::Sprite* sp = m_sp.Get();
    if (!(time > 0)) {
        // No time to run over: a division by it would give no usable rate.
        m_per = 0;
        if (sp != nullptr) {
            sp->SetFillAmount(end);
        }
        Finish();
        return;
    }
    m_per = (end - start) / time;
    if (sp != nullptr) {
        sp->SetFillAmount(start);
    }
}

void AnimationSpProgress::Execute() {
    m_sp = engine::HandleOf(object().GetComponent<engine::ui::Sprite>());
    StartMovie(m_start, m_end, m_time, {});
}

void AnimationSpProgress::Update() {
    engine::ui::Sprite* sp = m_sp.Get();
    if (!m_isStart || sp == nullptr) {
        return;
    }
    const float next = sp->fill_amount() + static_cast<float>(scene().clock().delta_time) * m_per;
    // A step that reaches or jumps past the end stops there, as does a fill held at 0 or 1
    // before the end (an end outside 0..1); the fill never runs on beyond its end.
    const bool passed = m_per > 0 ? next >= m_end : next <= m_end;
    sp->SetFillAmount(passed ? m_end : next);
    const bool stuck =
        (m_per > 0 && sp->fill_amount() >= 1) || (m_per < 0 && sp->fill_amount() <= 0);
    if (passed || stuck || std::abs(sp->fill_amount() - m_end) < 0.01f) {
        Finish();
    }
}

void AnimationSpProgress::Finish() {
    m_isStart = false;
    std::exchange(m_onFinish, {})();
}

}  // namespace core
