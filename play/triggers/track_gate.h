#pragma once

#include <string>

#include "play/color_type.h"
#include "play/triggers/qx_trigger_base.h"

namespace play {

// The name of a colour's gate effect under "Effects/" ("" for a value outside the three).
std::string GateEffectName(ColorType color);

// A colour gate: when it starts it shows the ring effect of its colour; passed, the player
// takes its colour.
class QxTriggerChangeColor : public QxTriggerBase {
  public:
    ColorType ColorType_ = ColorType::Green;

    TriType EntityType() const override { return TriType::ChangeColor; }

  private:
    void Start() override;
};

}  // namespace play
