#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
}

namespace screens {

// The gem counter: shows the saved gem balance in its child label "GemLabel" and, on every
// ADD_GEM, counts up (or down) to the new balance over 0.5 s. It listens from its start until
// it is destroyed, also while its window is hidden. Main thread only.
class GemItem : public engine::Component {
  public:
    engine::Handle<engine::ui::Label> GemLabel;
    // The count shown.
    int32_t m_currGold = 0;

    // The ADD_GEM handler: `gold` is the new balance. The label shows it at once and counts
    // from the old count from the tween's first step.
    void OnAddGem(int32_t gold);

  private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Show(int32_t count);
};

}  // namespace screens
