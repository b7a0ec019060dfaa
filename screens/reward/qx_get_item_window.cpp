/*
 * Offers an earned item for an advertisement or leaves it unlocked, then returns control to the
 * opener. Open stores the id and callback and clears m_chosen; a button or the advertisement's
 * result saves the outcome and ends in Chosen, which bars a second choice until the next Open.
 */
#include "screens/reward/qx_get_item_window.h"

#include <string>
#include <utility>

#include "data/qx_local_data_mgr.h"
#include "engine/log.h"
#include "engine/ui/sprite.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void QxGetItemWindow::Awake() {
    GetBtn = ChildOf(object(), "GetBtn");
    LooseBtn = ChildOf(object(), "LooseBtn");
    ItemIcon = PartOf<engine::ui::Sprite>(object(), "ItemIcon");
    OnClick(GetBtn.Get(), this, &QxGetItemWindow::OnClickGet);
    OnClick(LooseBtn.Get(), this, &QxGetItemWindow::OnClickLoose);
}

void QxGetItemWindow::OnDisable() {
    m_ad.Drop();
}

void QxGetItemWindow::Open(const core::QxWindowArgs& args) {
    const int32_t* id = core::ArgAt<int32_t>(args, 0);
    if (id == nullptr) {
        engine::log::Warning("item-unlock window opened without an item id");
    }
    // Without an id the window still opens, on item 0 and the icon named "0".
    m_itemId = id != nullptr ? *id : 0;
    const auto* callback = core::ArgAt<engine::Callback<>>(args, 1);
    m_closeCallback = callback != nullptr ? *callback : engine::Callback<>();
    m_chosen = false;
    m_ad.Drop();
    if (engine::ui::Sprite* icon = ItemIcon.Get()) {
        icon->SetSpriteName(std::to_string(m_itemId));
    }
}

void QxGetItemWindow::OnClickGet(engine::SceneObject*) {
    if (CanChoose()) {
        m_ad.Play(*this, {this, &QxGetItemWindow::OnGetAdFinish});
    }
}

// A failed advertisement leaves m_chosen false, so both buttons can be used again.
void QxGetItemWindow::OnGetAdFinish(bool isSuccess) {
    if (!isSuccess || m_chosen) {
        return;
    }
    data::QxLocalDataMgr::GetInstance().PurchaseItem(m_itemId);
    Chosen();
}

void QxGetItemWindow::OnClickLoose(engine::SceneObject*) {
    if (CanChoose()) {
        data::QxLocalDataMgr::GetInstance().UnLockItem(m_itemId);
        Chosen();
    }
}

void QxGetItemWindow::Chosen() {
    // Set before the callback runs, so that a click arriving from then on fails CanChoose.
    m_chosen = true;
    // The callback may open the next window over this one.
    engine::Callback<> callback = m_closeCallback;
    callback();
}

}  // namespace screens
