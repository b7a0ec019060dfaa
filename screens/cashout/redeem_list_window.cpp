/*
 * Rebuilds the goods list each time the window opens and moves its body in and out. Opening clears
 * the old rows, adds one per configured goods, lets the grid place them and then starts the slide.
 * A click on the close button slides the body out, and the end of that slide closes the window.
 */
#include "screens/cashout/redeem_list_window.h"

#include "data/qx_local_game_data_mgr.h"
#include "engine/ui/grid.h"
#include "screens/cashout/redeem_item.h"
#include "screens/common/body_tweens.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void RedeemListWindow::Awake() {
    BodyGo = ChildOf(object(), "BodyGo");
    RedeemPrefab = ChildOf(object(), "BodyGo/RedeemPrefab");
    RedPacketGrid = PartOf<engine::ui::Grid>(object(), "BodyGo/RedPacketGrid");
    CloseBtn = ChildOf(object(), "BodyGo/CloseBtn");
    OnClick(CloseBtn.Get(), this, &RedeemListWindow::OnClickClose);
}

void RedeemListWindow::Open(const core::QxWindowArgs& args) {
    QxBaseWindow::Open(args);
    engine::ui::Grid* grid = RedPacketGrid.Get();
    if (grid != nullptr) {
        ClearRows(&grid->object());
        for (const auto& goods : data::QxLocalGameDataMgr::GetInstance().GetRedPacketInfoList()) {
            if (engine::SceneObject* row = AddRow(RedeemPrefab.Get(), &grid->object())) {
                if (auto* item = row->GetComponent<RedeemItem>()) {
                    item->Init(goods);
                }
            }
        }
        // Runs once after the loop, when the old rows are hidden and the new ones are in the grid.
        grid->Reposition();
    }
    SlideBodyIn(BodyGo.Get());
}

void RedeemListWindow::OnClickClose(engine::SceneObject*) {
    SlideBodyOut(BodyGo.Get(), {this, &QxBaseWindow::CloseWindow});
}

}  // namespace screens
