#pragma once

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Panel;
}
}  // namespace engine

namespace core {

// Fades a panel's alpha up to 1 or down to 0 (the target only picks the direction) at
// 1 / m_time per second of scaled time, then removes itself and calls its callback once.
// Added at run time by AlphaTo. Main thread only.
class PanelTweenAlpha : public engine::Component {
  public:
    engine::Handle<engine::ui::Panel> m_uiPanelCS;
    float m_toAlpha = 0;
    float m_time = 1;
    bool m_isAdd = false;
    float m_speed = 1;
    engine::Callback<> m_finishedCallback;

    // Adds a fade to the panel on `go`; nothing when `go` is null or has no panel. A second
    // fade on the same panel runs alongside the first.
    static void AlphaTo(engine::SceneObject* go, float toAlpha, float time,
                        engine::Callback<> finishedCallback);
    static void AlphaTo(engine::SceneObject* go, float toAlpha, float time);
    // Removes the first fade of `go`; its callback never runs and the alpha stays.
    static void DestroyTweenAlpha(engine::SceneObject* go);

  private:
    void Start() override;
    void Update() override;
    void Finish();
};

}  // namespace core
