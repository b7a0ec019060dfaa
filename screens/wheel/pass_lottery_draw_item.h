#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

namespace screens {

// One prize cell of the prize wheel: the item's icon (the sprite named by the item id) and the
// amount. Its children IconSprite and AmountLabel are found when it wakes. Main thread only.
class PassLotteryDrawItem : public engine::Component {
  public:
    engine::Handle<engine::ui::Sprite> IconSprite;
    engine::Handle<engine::ui::Label> AmountLabel;

    // Shows the item and the amount in decimal; the cash item shows its money value instead
    // ("MiniValue" x amount, two decimals, then the currency symbol).
    void Init(int32_t itemId, int32_t amount);

  private:
    void Awake() override;
};

}  // namespace screens
