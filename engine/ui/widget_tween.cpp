/*
 * Moves a value between from and to over time. Each Update waits out the delay, advances the raw
 * progress by frame time over duration, and passes it to Sample, which clamps and eases it and
 * hands it to the derived class's Apply. The static Begin functions add or reuse a tween through
 * Prepare, then fill in its end points, which the next Update applies.
 */
#include "engine/ui/widget_tween.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace engine::ui {

namespace {

// At t = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and EaseInOut 0.125; every curve keeps 0 at 0
// and 1 at 1.
float Eased(WidgetTween::Ease ease, float t) {
    switch (ease) {
        case WidgetTween::Ease::EaseIn:
            return t * t;
        case WidgetTween::Ease::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case WidgetTween::Ease::EaseInOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case WidgetTween::Ease::Linear:
            break;
    }
    return t;
}

template <class T>
T* Prepare(SceneObject& object, float duration) {
    T* tween = object.GetComponent<T>();
    if (tween == nullptr) {
        tween = object.AddComponent<T>();
    }
    if (tween != nullptr) {
        tween->duration = duration;
        tween->style = WidgetTween::Style::Once;
        // Play comes first because ResetToBeginning picks the start from direction_, which a
        // reused tween may have left at -1. Ease, delay and on_finished stay as a reused tween had
        // them.
        tween->Play(true);
        tween->ResetToBeginning();
    }
    return tween;
}

}  // namespace

void WidgetTween::Play(bool forward) {
    direction_ = forward ? 1.0f : -1.0f;
    SetEnabled(true);
}

void WidgetTween::ResetToBeginning() {
    factor_ = direction_ > 0 ? 0.0f : 1.0f;
    waited_ = 0;
}

void WidgetTween::Sample(float factor) {
    Apply(Eased(ease, std::clamp(factor, 0.0f, 1.0f)));
}

void WidgetTween::Update() {
    const Clock& clock = scene().clock();
    float dt = static_cast<float>(ignore_time_scale ? clock.unscaled_delta_time : clock.delta_time);
    // The frame that completes the delay still returns, so motion starts a frame later and the
    // surplus time is dropped.
    if (waited_ < delay) {
        waited_ += dt;
        return;
    }
    // A duration of zero or less covers the whole range in one step.
    float step = duration > 0 ? dt / duration : 1.0f;
    factor_ += step * direction_;
    bool finished = false;
    if (style == Style::Loop) {
        if (factor_ > 1) {
            // Keeps the fraction, so the speed stays even across the seam: 1.25 becomes 0.25, and
            // running backwards -0.25 becomes 0.75.
            factor_ -= std::floor(factor_);
        } else if (factor_ < 0) {
            factor_ += std::ceil(-factor_);
        }
    } else if (style == Style::PingPong) {
        if (factor_ > 1) {
            // Reflects the overshoot: 1.25 becomes 0.75 on the way back.
            factor_ = 2 - factor_;
            direction_ = -1;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            direction_ = 1;
        }
    } else if (factor_ >= 1 || factor_ <= 0) {
        factor_ = std::clamp(factor_, 0.0f, 1.0f);
        finished = true;
    }
    Sample(factor_);
    if (finished) {
        // Disabled before the callback, so that on_finished can call Play again without the tween
        // being switched off afterwards.
        SetEnabled(false);
        on_finished();
    }
}

float TweenAlpha::CurrentAlpha() const {
    if (const Widget* w = object().GetComponent<Widget>()) {
        return w->alpha();
    }
    if (const Panel* p = object().GetComponent<Panel>()) {
        return p->alpha();
    }
    return 1;
}

void TweenAlpha::Apply(float eased) {
    float a = from + (to - from) * eased;
    if (Widget* w = object().GetComponent<Widget>()) {
        w->SetAlpha(a);
    } else if (Panel* p = object().GetComponent<Panel>()) {
        p->SetAlpha(a);
    }
}

TweenAlpha* TweenAlpha::Begin(SceneObject& object, float duration, float alpha) {
    TweenAlpha* t = Prepare<TweenAlpha>(object, duration);
    if (t != nullptr) {
        t->from = t->CurrentAlpha();
        t->to = alpha;
    }
    return t;
}

void TweenPosition::Apply(float eased) {
    transform().SetLocalPosition(from + (to - from) * eased);
}

TweenPosition* TweenPosition::Begin(SceneObject& object, float duration, glm::vec3 position) {
    TweenPosition* t = Prepare<TweenPosition>(object, duration);
    if (t != nullptr) {
        t->from = object.transform().local_position();
        t->to = position;
    }
    return t;
}

void TweenScale::Apply(float eased) {
    transform().SetLocalScale(from + (to - from) * eased);
}

TweenScale* TweenScale::Begin(SceneObject& object, float duration, glm::vec3 scale) {
    TweenScale* t = Prepare<TweenScale>(object, duration);
    if (t != nullptr) {
        t->from = object.transform().local_scale();
        t->to = scale;
    }
    return t;
}

void TweenColor::Apply(float eased) {
    if (Widget* w = object().GetComponent<Widget>()) {
        w->color = from + (to - from) * eased;
        // The colour is written directly, past SetAlpha, so the change has to be counted here.
        w->MarkChanged();
    }
}

TweenColor* TweenColor::Begin(SceneObject& object, float duration, glm::vec4 color) {
    TweenColor* t = Prepare<TweenColor>(object, duration);
    if (t != nullptr) {
        const Widget* w = object.GetComponent<Widget>();
        t->from = w != nullptr ? w->color : glm::vec4(1.0f);
        t->to = color;
    }
    return t;
}

}  // namespace engine::ui
