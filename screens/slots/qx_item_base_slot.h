#pragma once

#include <cstdint>
#include <memory>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Label;
class Sprite;
}  // namespace ui
}  // namespace engine
namespace protocol {
class ItemMsg;
}
namespace LocalDataProto {
class QxLocalItemInfo;
}

namespace screens {

// A list cell showing one item record (ItemMsg) with its amount, a name, a selection mark and
// a check box; for inventory lists. Made from the template "Item/ItemCommonSlot", whose
// children BgSprite (the click target), SelectedSprite, CheckBoxSprite, NameLabel and
// AmountLabel are found when it wakes; the selection mark and the check box start off.
// Main thread only.
class QxItemBaseSlot : public engine::Component {
  public:
    using ObjectCallback = engine::Callback<engine::SceneObject&>;

    engine::Handle<engine::ui::Sprite> m_bgSprite;
    engine::Handle<engine::ui::Sprite> m_selectedSprite;
    engine::Handle<engine::ui::Sprite> m_checkBoxSprite;
    engine::Handle<engine::ui::Label> m_nameLabel;
    engine::Handle<engine::ui::Label> m_amountLabel;
    int32_t m_slotIndex = 0;
    std::shared_ptr<LocalDataProto::QxLocalItemInfo> m_localInfo;
    std::shared_ptr<protocol::ItemMsg> m_itemMsg;
    ObjectCallback m_onClickCb;
    ObjectCallback m_onLongPressCb;

    // Places the slot under `parent` (scale 1), keeps the record, row and callbacks, shows the
    // name label exactly when `showName` and the record's count as the amount.
    void Show(std::shared_ptr<protocol::ItemMsg> itemMsg,
              std::shared_ptr<LocalDataProto::QxLocalItemInfo> localInfo,
              engine::SceneObject* parent, int32_t index, ObjectCallback onClickCb,
              ObjectCallback onLongPreessCb, bool showName);

    void SetSlotIndex(int32_t index) { m_slotIndex = index; }
    int32_t GetSlotIndex() const { return m_slotIndex; }
    const std::shared_ptr<LocalDataProto::QxLocalItemInfo>& GetLocalInfo() const {
        return m_localInfo;
    }
    const std::shared_ptr<protocol::ItemMsg>& GetPbInfo() const { return m_itemMsg; }
    int64_t GetItemSerId() const { return -1; }
    int32_t GetItemDropId() const { return -1; }
    void SetCheckBoxState(bool on);
    bool GetCheckBoxState() const;
    void ResetCheckBox() { SetCheckBoxState(false); }
    void SetSelectedState(bool on);
    bool GetSelectedState() const;
    void DefaultLongPress(engine::SceneObject&) {}
    // Look the item up in the item cache only (which holds no rows).
    void ReCreate(int32_t itemId);
    void ReCreate(const std::shared_ptr<protocol::ItemMsg>& itemMsg);
    void ReCreate(const std::shared_ptr<protocol::ItemMsg>&,
                  const std::shared_ptr<LocalDataProto::QxLocalItemInfo>&) {}

  private:
    void Awake() override;
    void Start() override;
};

// The item slot as the game makes it.
class QxItemCommonSlot : public QxItemBaseSlot {
  public:
    static constexpr const char* kTemplatePath = "Item/ItemCommonSlot";

    // Makes the slot from its template under `parent` and shows the record (see Show). Returns
    // the slot (owned by the scene) or nullptr when the template is missing.
    static QxItemCommonSlot* Create(std::shared_ptr<protocol::ItemMsg> itemMsg,
                                    std::shared_ptr<LocalDataProto::QxLocalItemInfo> localInfo,
                                    engine::SceneObject* parent, int32_t index,
                                    ObjectCallback onClickCb, ObjectCallback onLongPreessCb,
                                    bool showName);
    // A new record of that item id, then the form below.
    static QxItemCommonSlot* Create(int32_t itemId, engine::SceneObject* parent, int32_t index,
                                    ObjectCallback onClickCb, ObjectCallback onLongPreessCb,
                                    bool showName);
    // The item's row from the item cache (none), then the first form.
    static QxItemCommonSlot* Create(std::shared_ptr<protocol::ItemMsg> itemMsg,
                                    engine::SceneObject* parent, int32_t index,
                                    ObjectCallback onClickCb, ObjectCallback onLongPreessCb,
                                    bool showName);
    // The template under `parent` with only the slot index set.
    static QxItemCommonSlot* CreateEmpty(engine::SceneObject* parent, int32_t slotIndex);
};

}  // namespace screens
