/*
 * Shows the user id once at the start and rewrites the balance label at each RED_PACKET_CHANGE.
 */
#include "screens/cashout/red_packet_info.h"

#include "core/events/messenger.h"
#include "core/utils/qx_utils.h"
#include "data/qx_local_data_mgr.h"
#include "engine/ui/label.h"
#include "screens/common/money_text.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void RedPacketInfo::Awake() {
    PlayerIdLabel = PartOf<engine::ui::Label>(object(), "PlayerIdLabel");
    RedPacketLabel = PartOf<engine::ui::Label>(object(), "RedPacketLabel");
}

// The id is read a single time, so a later change of it would not show. The balance is not read
// here: its label is written from the amount that the message carries.
void RedPacketInfo::Start() {
    if (engine::ui::Label* id = PlayerIdLabel.Get()) {
        id->SetText(data::QxLocalDataMgr::GetInstance().GetUid());
    }
    core::Messenger::AddListener<core::QxMacro::RED_PACKET_CHANGE>(
        this, &RedPacketInfo::OnRedPacketChange);
}

void RedPacketInfo::OnDestroy() {
    core::Messenger::RemoveListener<core::QxMacro::RED_PACKET_CHANGE>(
        this, &RedPacketInfo::OnRedPacketChange);
}

// The amount is the whole new balance, not a difference, so nothing is added up here.
void RedPacketInfo::OnRedPacketChange(int32_t amount) {
    if (engine::ui::Label* balance = RedPacketLabel.Get()) {
        balance->SetText(core::QxUtils::GetSymbol() + CashText(amount));
    }
}

}  // namespace screens
