/*
 * Turns whole cash units into money text: with a radix of 0.01, 30 units give "0.30".
 */
#include "screens/common/money_text.h"

#include "core/utils/qx_utils.h"
#include "data/qx_local_game_data_mgr.h"

namespace screens {

std::string CashText(int32_t amount) {
    const float radix = data::QxLocalGameDataMgr::GetInstance().GetParRadix();
    return core::QxUtils::ToMoneyText(radix * static_cast<float>(amount));
}

}  // namespace screens
