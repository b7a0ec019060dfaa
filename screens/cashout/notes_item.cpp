/*
 * Fills one history row from a saved exchange record. Awake has to run before Init, because Init
 * writes through the handles found there and skips a label that was not found. The code itself is
 * not put on the row; it stays in giftCard until the button passes it to the code window.
 */
#include "screens/cashout/notes_item.h"

#include <ctime>
#include <string>

#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/ui/label.h"
#include "local_data.h"
#include "screens/common/screen_widgets.h"

namespace screens {

namespace {

// Pads to two digits: 7 gives "07" and 12 stays "12".
std::string Padded(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

std::string NotesItem::DateText(int64_t timeStamp) {
    const std::time_t when =
        std::chrono::system_clock::to_time_t(core::QxUtils::GetDateTime(timeStamp));
    std::tm fields{};
    // The result goes into a local struct, not the shared one of localtime. tm_year counts from
    // 1900 and tm_mon from 0, so 5 March 2024 is held as 124, 2 and 5 and gives "20240305".
    localtime_r(&when, &fields);
    return std::to_string(fields.tm_year + 1900) + Padded(fields.tm_mon + 1) +
           Padded(fields.tm_mday);
}

void NotesItem::Awake() {
    TimeLabel = PartOf<engine::ui::Label>(object(), "TimeLabel");
    GiftLabel = PartOf<engine::ui::Label>(object(), "GiftLabel");
    CodeLabel = PartOf<engine::ui::Label>(object(), "CodeLabel");
    CodeBtn = ChildOf(object(), "CodeBtn");
    OnClick(CodeBtn.Get(), this, &NotesItem::OnClickCodeBtn);
}

void NotesItem::Init(const data::RedeemNotes& notes) {
    if (engine::ui::Label* time = TimeLabel.Get()) {
        time->SetText(DateText(notes.TimeStamp));
    }
    if (engine::ui::Label* gift = GiftLabel.Get()) {
        auto goods = data::QxLocalGameDataMgr::GetInstance().GetRedPacketInfo(notes.MallGoodsId);
        // The currency symbol follows the value here, and a missing title leaves the symbol beside
        // the converted empty text.
        gift->SetText(goods ? core::QxUtils::ToBack(goods->mTitleContent().value_or("")) +
                                  core::QxUtils::GetSymbol()
                            : std::string("-"));
    }
    // Despite its name, this label shows the state of the exchange, not the code.
    if (engine::ui::Label* code = CodeLabel.Get()) {
        code->SetText(notes.RedeemState);
    }
    giftCard = notes.RedeemCode;
}

void NotesItem::OnClickCodeBtn(engine::SceneObject*) {
    core::QxUIWindowMgr::CreateHighPriorityWindow(core::QxWindowID::E_WINDOW_ID_REDEEM_CODE_WINDOW,
                                                  {giftCard});
}

}  // namespace screens
