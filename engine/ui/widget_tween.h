#pragma once

#include <glm/glm.hpp>

#include "engine/callback.h"
#include "engine/component.h"

namespace engine::ui {

// A tween of one value of a widget's object over `duration` seconds after `delay`, on scaled
// frame time (real frame time with `ignore_time_scale`). Once: it stops at the end, calls
// `on_finished` once and disables itself; Loop: starts over; PingPong: goes back and forth.
// Play(false) runs it backwards. Derived classes apply the eased factor. Main thread only.
class WidgetTween : public Component {
  public:
    enum class Style { Once, Loop, PingPong };
    enum class Ease { Linear, EaseIn, EaseOut, EaseInOut };

    float duration = 1;
    float delay = 0;
    Style style = Style::Once;
    Ease ease = Ease::Linear;
    bool ignore_time_scale = false;
    Callback<> on_finished;

    // Runs forwards or backwards from where it is; enables the tween.
    void Play(bool forward = true);
    // Back to the start of its direction without applying it.
    void ResetToBeginning();
    // The raw progress 0..1.
    float factor() const { return factor_; }
    // Applies the value at progress `factor` (eased) now.
    void Sample(float factor);

  protected:
    virtual void Apply(float eased) = 0;

  private:
    void Update() override;

    float factor_ = 0;
    float waited_ = 0;
    float direction_ = 1;
};

// Fades the widget on its object, or else its panel, from `from` to `to`.
class TweenAlpha : public WidgetTween {
  public:
    float from = 1;
    float to = 1;
    // Adds (or reuses) the tween on `object` and plays it from the current alpha to `alpha`.
    static TweenAlpha* Begin(SceneObject& object, float duration, float alpha);
    float CurrentAlpha() const;

  protected:
    void Apply(float eased) override;
};

// Moves the object's local position from `from` to `to`.
class TweenPosition : public WidgetTween {
  public:
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    static TweenPosition* Begin(SceneObject& object, float duration, glm::vec3 position);

  protected:
    void Apply(float eased) override;
};

// Scales the object's local scale from `from` to `to`.
class TweenScale : public WidgetTween {
  public:
    glm::vec3 from{1.0f};
    glm::vec3 to{1.0f};
    static TweenScale* Begin(SceneObject& object, float duration, glm::vec3 scale);

  protected:
    void Apply(float eased) override;
};

// Tints the widget on its object from `from` to `to`.
class TweenColor : public WidgetTween {
  public:
    glm::vec4 from{1.0f};
    glm::vec4 to{1.0f};
    static TweenColor* Begin(SceneObject& object, float duration, glm::vec4 color);

  protected:
    void Apply(float eased) override;
};

}  // namespace engine::ui
