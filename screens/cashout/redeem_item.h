#pragma once

#include <cstdint>
#include <memory>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine::ui {
class Label;
}
namespace LocalDataProto {
class QxLocalRedPacketInfo;
}

namespace screens {

// One goods row of the cash-out list: the goods' price as money ("MiniValue" x cost, two
// decimals, then "$"). A click opens the goods' detail window (10009). Children TimeLabel and
// RedeemAmountLabel are found when it wakes; it listens to EXCHANGE_CARD from its start until
// it is destroyed. Main thread only.
class RedeemItem : public engine::Component {
  public:
    engine::Handle<engine::ui::Label> TimeLabel;
    engine::Handle<engine::ui::Label> RedeemAmountLabel;
    std::shared_ptr<LocalDataProto::QxLocalRedPacketInfo> m_redPacketInfo;

    void Init(std::shared_ptr<LocalDataProto::QxLocalRedPacketInfo> info);
    // Shows the row again when `cardId` is its goods id.
    void OnExChangeCard(int32_t cardId);
    void OnClickItem(engine::SceneObject* go);

  private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace screens
