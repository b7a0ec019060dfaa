/*
 * Fills one goods row and keeps it current. Init stores the shared goods and writes its price, an
 * EXCHANGE_CARD message with the same goods id runs Init again, and a click passes those goods to
 * the detail window as its first argument. Until Init has stored goods, messages and clicks do
 * nothing.
 */
#include "screens/cashout/redeem_item.h"

#include "core/events/messenger.h"
#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/ui/label.h"
#include "local_data.h"
#include "screens/common/money_text.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void RedeemItem::Awake() {
    TimeLabel = PartOf<engine::ui::Label>(object(), "TimeLabel");
    RedeemAmountLabel = PartOf<engine::ui::Label>(object(), "RedeemAmountLabel");
    OnClick(&object(), this, &RedeemItem::OnClickItem);
}

void RedeemItem::Start() {
    core::Messenger::AddListener<core::QxMacro::EXCHANGE_CARD>(this, &RedeemItem::OnExChangeCard);
}

void RedeemItem::OnDestroy() {
    core::Messenger::RemoveListener<core::QxMacro::EXCHANGE_CARD>(this,
                                                                  &RedeemItem::OnExChangeCard);
}

void RedeemItem::Init(std::shared_ptr<LocalDataProto::QxLocalRedPacketInfo> info) {
    m_redPacketInfo = std::move(info);
    // Null goods still replace the stored ones, but the label keeps its previous text.
    if (engine::ui::Label* amount = RedeemAmountLabel.Get(); amount != nullptr && m_redPacketInfo) {
        amount->SetText(CashText(m_redPacketInfo->mCostCount()) + core::QxUtils::GetSymbol());
    }
}

void RedeemItem::OnExChangeCard(int32_t cardId) {
    if (m_redPacketInfo && cardId == m_redPacketInfo->mGoodsId()) {
        // The argument is a copy of the shared pointer, so Init can move it into the member it
        // came from.
        Init(m_redPacketInfo);
    }
}

void RedeemItem::OnClickItem(engine::SceneObject*) {
    if (m_redPacketInfo) {
        core::QxUIWindowMgr::CreateHighPriorityWindow(
            core::QxWindowID::E_WINDOW_ID_REDEEM_DETAIL_WINDOW, {m_redPacketInfo});
    }
}

}  // namespace screens
