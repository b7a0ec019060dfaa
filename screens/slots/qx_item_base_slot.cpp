/*
 * Fills list cells that show one item record, and builds such cells from a template. The Create
 * forms feed one another: an item id becomes a fresh record, a record gets its local info looked
 * up, and the fullest form makes the object and hands everything to Show. Awake turns the named
 * children into handles, Start hooks up the background, and Show stores the callbacks which that
 * hook later runs. Widgets are reached through handles tested for null, so an absent one costs
 * only its own feature.
 */
#include "screens/slots/qx_item_base_slot.h"

#include <string>

#include "core/utils/qx_utils.h"
#include "data/vestigial_caches.h"
#include "engine/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void QxItemBaseSlot::Awake() {
    m_bgSprite = PartOf<engine::ui::Sprite>(object(), "BgSprite");
    m_selectedSprite = PartOf<engine::ui::Sprite>(object(), "SelectedSprite");
    m_checkBoxSprite = PartOf<engine::ui::Sprite>(object(), "CheckBoxSprite");
    m_nameLabel = PartOf<engine::ui::Label>(object(), "NameLabel");
    m_amountLabel = PartOf<engine::ui::Label>(object(), "AmountLabel");
    // The two setters work through the handles found above, so they must come after the lookups;
    // earlier they would find null and leave the marks as the template has them.
    SetSelectedState(false);
    SetCheckBoxState(false);
}

void QxItemBaseSlot::Start() {
    engine::ui::Sprite* bg = m_bgSprite.Get();
    if (bg == nullptr) {
        return;
    }
    auto* listener = engine::ui::ClickListener::Get(bg->object());
    // The lambda reads m_onClickCb at the moment of the tap and does not copy it here. Show can
    // therefore run before or after Start, or again with other callbacks, without hooking the
    // listener anew.
    listener->on_click = {this, [this](engine::SceneObject& go) { m_onClickCb(go); }};
    listener->on_long_press = {this, [this](engine::SceneObject& go) { m_onLongPressCb(go); }};
}

void QxItemBaseSlot::Show(std::shared_ptr<protocol::ItemMsg> itemMsg,
                          std::shared_ptr<LocalDataProto::QxLocalItemInfo> localInfo,
                          engine::SceneObject* parent, int32_t index, ObjectCallback onClickCb,
                          ObjectCallback onLongPreessCb, bool showName) {
    object().SetParent(parent, engine::Reparent::KeepLocalPose);
    transform().SetLocalScale(glm::vec3(1.0f));
    // The arguments are moved from here on, so the code below has to read the members: itemMsg
    // itself is null after this line.
    m_itemMsg = std::move(itemMsg);
    m_localInfo = std::move(localInfo);
    m_onClickCb = std::move(onClickCb);
    m_onLongPressCb = std::move(onLongPreessCb);
    if (engine::ui::Label* name = m_nameLabel.Get()) {
        name->SetEnabled(showName);
    }
    if (engine::ui::Label* amount = m_amountLabel.Get()) {
        // A null record is accepted and reads as "0"; a record with a count of 12 reads as "12".
        amount->SetText(std::to_string(m_itemMsg ? m_itemMsg->itemCount() : 0));
    }
    m_slotIndex = index;
}

void QxItemBaseSlot::SetCheckBoxState(bool on) {
    if (engine::ui::Sprite* box = m_checkBoxSprite.Get()) {
        box->SetEnabled(on);
    }
}

// The sprite's enabled flag is the only store of this state. Without the sprite the answer is
// false, even right after SetCheckBoxState(true).
bool QxItemBaseSlot::GetCheckBoxState() const {
    const engine::ui::Sprite* box = m_checkBoxSprite.Get();
    return box != nullptr && box->enabled();
}

void QxItemBaseSlot::SetSelectedState(bool on) {
    if (engine::ui::Sprite* mark = m_selectedSprite.Get()) {
        mark->SetEnabled(on);
    }
}

// Kept in its own sprite in the same way as the check box, so a slot can be selected, checked,
// both or neither.
bool QxItemBaseSlot::GetSelectedState() const {
    const engine::ui::Sprite* mark = m_selectedSprite.Get();
    return mark != nullptr && mark->enabled();
}

void QxItemBaseSlot::ReCreate(int32_t itemId) {
    data::QxItemDataMgr::SharedInstance().GetLocalInfo(itemId);
}

void QxItemBaseSlot::ReCreate(const std::shared_ptr<protocol::ItemMsg>& itemMsg) {
    if (itemMsg) {
        data::QxItemDataMgr::SharedInstance().GetLocalInfo(itemMsg->itemId());
    }
}

namespace {

// Gives nullptr both when no object could be made and when the object has no QxItemCommonSlot
// component, so callers need a single test.
QxItemCommonSlot* MakeSlot(engine::SceneObject* parent) {
    engine::SceneObject* made =
        core::QxUtils::CreateSceneObject(QxItemCommonSlot::kTemplatePath, parent);
    return made != nullptr ? made->GetComponent<QxItemCommonSlot>() : nullptr;
}

}  // namespace

QxItemCommonSlot* QxItemCommonSlot::Create(
    std::shared_ptr<protocol::ItemMsg> itemMsg,
    std::shared_ptr<LocalDataProto::QxLocalItemInfo> localInfo, engine::SceneObject* parent,
    int32_t index, ObjectCallback onClickCb, ObjectCallback onLongPreessCb, bool showName) {
    QxItemCommonSlot* slot = MakeSlot(parent);
    if (slot != nullptr) {
        slot->Show(std::move(itemMsg), std::move(localInfo), parent, index, std::move(onClickCb),
                   std::move(onLongPreessCb), showName);
    }
    return slot;
}

QxItemCommonSlot* QxItemCommonSlot::Create(int32_t itemId, engine::SceneObject* parent,
                                           int32_t index, ObjectCallback onClickCb,
                                           ObjectCallback onLongPreessCb, bool showName) {
    auto itemMsg = std::make_shared<protocol::ItemMsg>();
    // Only the id is set; the amount label will show whatever count a new record starts with.
    itemMsg->set_itemId(itemId);
    return Create(std::move(itemMsg), parent, index, std::move(onClickCb),
                  std::move(onLongPreessCb), showName);
}

QxItemCommonSlot* QxItemCommonSlot::Create(std::shared_ptr<protocol::ItemMsg> itemMsg,
                                           engine::SceneObject* parent, int32_t index,
                                           ObjectCallback onClickCb,
                                           ObjectCallback onLongPreessCb, bool showName) {
    // The lookup has to finish before the call below moves itemMsg away. A null record gives null
    // info and still goes on, which yields a visible slot with amount 0.
    auto localInfo = itemMsg ? data::QxItemDataMgr::SharedInstance().GetLocalInfo(itemMsg->itemId())
                             : nullptr;
    return Create(std::move(itemMsg), std::move(localInfo), parent, index, std::move(onClickCb),
                  std::move(onLongPreessCb), showName);
}

// Show is not run here, so the record and the local info stay null and the getters hand out null
// pointers. A later Show can fill the slot and then replaces this index.
QxItemCommonSlot* QxItemCommonSlot::CreateEmpty(engine::SceneObject* parent, int32_t slotIndex) {
    QxItemCommonSlot* slot = MakeSlot(parent);
    if (slot != nullptr) {
        slot->m_slotIndex = slotIndex;
    }
    return slot;
}

}  // namespace screens
