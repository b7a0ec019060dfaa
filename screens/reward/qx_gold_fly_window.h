#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "core/windows/qx_base_window.h"
#include "engine/callback.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace screens {

class GemItem;
class GoldFlyItem;

// The coin burst (window 10008, high layer): turns an amount of gems into coins that fly from
// a start point to the gem counter, credits the gems when the first coin lands, and hides
// itself when the last one has, 0.2 s of real time later when its opener gave a callback,
// which it then calls. Its layout: "GoldPos" holding the coins (GoldFlyItem, in child order),
// the gem counter "GemItem", and a full-screen touch catcher, so nothing below is touched
// while the coins fly. Main thread only.
class QxGoldFlyWindow : public core::QxBaseWindow {
  public:
    std::vector<engine::Handle<GoldFlyItem>> GoldIconList;
    engine::Handle<engine::SceneObject> GoldPos;
    engine::Handle<GemItem> m_gemItem;
    engine::Callback<> m_flyCallback;
    int32_t m_finishCount = 0;
    int32_t m_goldAmount = 0;
    bool m_isAddGold = false;

    // Arguments: the start point (glm::vec3, local to GoldPos's parent), the gems (int32_t)
    // and, only with three or four arguments, the callback (engine::Callback<>); a fourth, an
    // engine::Callback<int32_t>, credits the gems in place of a plain gem credit, for an opener
    // that saves them together with more of its own. A missing or mistyped start point or
    // amount counts as the origin or 0 (logged). Restarts the burst.
    void Open(const core::QxWindowArgs& args) override;
    // Every coin's landing.
    void FlyFinish();

  private:
    void Awake() override;
    // The last coin has landed.
    void Finish();

    engine::RoutineId m_finishWait = 0;
    engine::Callback<int32_t> m_credit;
};

}  // namespace screens
