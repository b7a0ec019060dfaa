#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
}

namespace screens {

// The cash-out balance: the player's user id and the balance as money with the "$" before it
// ("MiniValue" x amount, two decimals), updated on RED_PACKET_CHANGE from its start until it is
// destroyed. Children PlayerIdLabel and RedPacketLabel are found when it wakes. Main thread only.
class RedPacketInfo : public engine::Component {
  public:
    engine::Handle<engine::ui::Label> PlayerIdLabel;
    engine::Handle<engine::ui::Label> RedPacketLabel;

    void OnRedPacketChange(int32_t amount);

  private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace screens
