/*
 * Fills one prize cell: Awake finds the icon and the amount label, and Init writes to whichever of
 * them exists.
 */
#include "screens/wheel/pass_lottery_draw_item.h"

#include <string>

#include "core/utils/qx_utils.h"
#include "data/qx_game_const.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/common/money_text.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void PassLotteryDrawItem::Awake() {
    IconSprite = PartOf<engine::ui::Sprite>(object(), "IconSprite");
    AmountLabel = PartOf<engine::ui::Label>(object(), "AmountLabel");
}

void PassLotteryDrawItem::Init(int32_t itemId, int32_t amount) {
    if (engine::ui::Sprite* icon = IconSprite.Get()) {
        icon->SetSpriteName(std::to_string(itemId));
    }
    if (engine::ui::Label* label = AmountLabel.Get()) {
        // Only the item with ParRadixId is shown as money, with the symbol after the number; for
        // another item an amount of 50 reads "50".
        label->SetText(itemId == data::QxGameConst::ParRadixId
                           ? CashText(amount) + core::QxUtils::GetSymbol()
                           : std::to_string(amount));
    }
}

}  // namespace screens
