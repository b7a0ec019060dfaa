/*
 * Shows the saved exchanges as rows and closes through a slide. Opening first puts the body back,
 * then replaces the rows from the saved history, lays them out and rewinds the scroll view. Both
 * buttons share one handler, whose slide ends by closing the window.
 */
#include "screens/cashout/redeem_notes_window.h"

#include "data/qx_local_data_mgr.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "screens/cashout/notes_item.h"
#include "screens/common/body_tweens.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void RedeemNotesWindow::Awake() {
    BodyGo = ChildOf(object(), "BodyGo");
    CloseBtn = ChildOf(object(), "BodyGo/CloseBtn");
    OkBtn = ChildOf(object(), "BodyGo/OkBtn");
    NotesView = PartOf<engine::ui::ScrollView>(object(), "BodyGo/NotesView");
    NotesGrid = PartOf<engine::ui::Grid>(object(), "BodyGo/NotesView/NotesGrid");
    NotesItemPrefab = ChildOf(object(), "BodyGo/NotesItemPrefab");
    OnClick(CloseBtn.Get(), this, &RedeemNotesWindow::OnClickClose);
    OnClick(OkBtn.Get(), this, &RedeemNotesWindow::OnClickClose);
}

void RedeemNotesWindow::Open(const core::QxWindowArgs& args) {
    QxBaseWindow::Open(args);
    PlaceBody(BodyGo.Get());  // a slide-out left it below the screen
    engine::ui::Grid* grid = NotesGrid.Get();
    if (grid == nullptr) {
        return;
    }
    ClearRows(&grid->object());
    const auto& history = data::QxLocalDataMgr::GetInstance().GetRedPacketData().RedeemNotesList;
    // Walks the saved list from its end, so entries saved in the order A, B, C give rows C, B, A.
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (engine::SceneObject* row = AddRow(NotesItemPrefab.Get(), &grid->object())) {
            // A row without a NotesItem stays in the grid but is not filled.
            if (auto* item = row->GetComponent<NotesItem>()) {
                item->Init(*it);
            }
        }
    }
    grid->Reposition();
    // The view is rewound after the grid has placed the rows, so it starts from the new layout.
    if (engine::ui::ScrollView* view = NotesView.Get()) {
        view->ResetPosition();
    }
}

void RedeemNotesWindow::OnClickClose(engine::SceneObject*) {
    SlideBodyOut(BodyGo.Get(), {this, &QxBaseWindow::CloseWindow});
}

}  // namespace screens
