#pragma once

#include <memory>
#include <vector>

#include "core/windows/qx_base_window.h"
#include "engine/handle.h"

namespace engine::ui {
class Grid;
class Label;
class ScrollView;
class Sprite;
}  // namespace engine::ui
namespace LocalDataProto {
class QxLocalQuestInfo;
class QxLocalRedPacketInfo;
}  // namespace LocalDataProto
namespace platform {
struct WebApiCall;
}

namespace screens {

// The detail window of one cash-out goods (window 10009, high layer): its money value, the
// conditions the player must meet, and the redeem button that exchanges the goods for a
// gift-card code through the web API.
//
// One exchange request at a time: while one is open the redeem button is gray and takes no
// touch, and further presses send nothing. A code received is saved in the exchange history
// before its window (10011) opens, and the button then stays gray for the life of the window.
// A reply that refuses the exchange or cannot be read saves nothing, says why in the tips
// window and gives the button back.
//
// Widgets found when it wakes: CloseBtn, RedeemBtn (with its sprite RedeemBtnSprite), DetailBtn,
// QuestView (with its grid QuestGrid), SumLabel, TipsLabel (its links open the terms window
// 10013 when they name "RedeemTOS") and RedeemQuestPrefab, the hidden condition row.
// Main thread only.
class RedeemDetailWindow : public core::QxBaseWindow {
  public:
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::SceneObject> RedeemBtn;
    engine::Handle<engine::SceneObject> DetailBtn;
    engine::Handle<engine::ui::Grid> QuestGrid;
    engine::Handle<engine::ui::ScrollView> QuestView;
    engine::Handle<engine::ui::Label> SumLabel;
    engine::Handle<engine::ui::Label> TipsLabel;
    engine::Handle<engine::ui::Sprite> RedeemBtnSprite;
    engine::Handle<engine::SceneObject> RedeemQuestPrefab;
    std::vector<std::shared_ptr<LocalDataProto::QxLocalQuestInfo>> m_questInfoList;
    std::shared_ptr<LocalDataProto::QxLocalRedPacketInfo> m_redPacketInfo;

    // args[0]: the goods row (std::shared_ptr<LocalDataProto::QxLocalRedPacketInfo>).
    void Open(const core::QxWindowArgs& args) override;
    // True: the button's sprite gets its own atlas back and takes touches; false: gray and
    // untouchable.
    void ResetBtnState(bool isActive);
    void OnRedeemRedPacket(engine::SceneObject* go);
    void OnDetailRedeem(engine::SceneObject* go);
    void OnClickTips(engine::SceneObject* go);
    void OnClickClose(engine::SceneObject* go);

    // True while an exchange request is waiting for its reply.
    bool ExchangeOpen() const { return m_exchangeOpen; }

  private:
    void Awake() override;
    void OnExchangeReply(const platform::WebApiCall& call);

    bool m_exchangeOpen = false;
    bool m_codeReceived = false;
};

}  // namespace screens
