#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace engine::ui {
class Sprite;
}

namespace screens {

// One coin of the coin burst, a child of the burst's GoldPos. Its laid-out local position is
// the spot it bursts out to. A flight has four legs, each 0.3 s of its local position with the
// default easing except the third: burst from GoldPos to the spot, recoil 20 units away from
// the start point, wait index x 0.02 s of real time, fly to the end point; then the coin's
// sprite is hidden and the callback called. Main thread only.
class GoldFlyItem : public engine::Component {
  public:
    engine::Handle<engine::ui::Sprite> m_goldIcon;
    glm::vec3 m_diffusePos{0.0f};
    glm::vec3 m_startPos{0.0f};
    glm::vec3 m_endPos{0.0f};
    int32_t m_index = 0;
    engine::Callback<> m_finishCallback;

    // Starts a flight from GoldPos (`startPos` is the burst's start point in GoldPos's parent)
    // to `endPos` (local to GoldPos), replacing a flight under way; `callback` runs when the
    // coin lands.
    void DoFly(glm::vec3 startPos, glm::vec3 endPos, int32_t index, engine::Callback<> callback);

  private:
    void Awake() override;
    void Recoil();
    void Stagger();
    void Land();
    void SetIconShown(bool shown);

    engine::RoutineId m_wait = 0;
};

}  // namespace screens
