#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/callback.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class SceneObject;
namespace ui {
class Grid;
class Label;
class Sprite;
}  // namespace ui
}  // namespace engine
namespace protocol {
class Card;
}
namespace LocalDataProto {
class QxLocalCharacterInfo;
}

namespace screens {

// A list cell showing one card (Card) with a row of stars, a name, a level, a selection mark
// and a red point; for card lists. Made from the template "Character/CharacterCommonSlot",
// whose children StarSprite (the star cloned once per star; kept hidden), SelectedSpr,
// NameLabel, LvLabel, StarGrid and RedPointSpr are found when it wakes. A click on the slot
// toggles the selection mark (when UseSelectedSpr is on) and then calls the click callback; a
// long press calls the long-press callback. Main thread only.
class QxCharacterBaseSlot : public engine::Component {
  public:
    using ObjectCallback = engine::Callback<engine::SceneObject&>;
    // More stars than this are not drawn (a card from outside could ask for any number).
    static constexpr int32_t kMaxStars = 10;

    engine::Handle<engine::ui::Sprite> m_starSprite;
    engine::Handle<engine::ui::Sprite> m_selectedSpr;
    engine::Handle<engine::ui::Label> m_nameLabel;
    engine::Handle<engine::ui::Label> m_lvLabel;
    engine::Handle<engine::ui::Grid> m_starGrid;
    engine::Handle<engine::SceneObject> m_redPointSpr;
    bool m_useSelectedSpr = false;
    int32_t m_slotIndex = 0;
    ObjectCallback m_onClickCb;
    ObjectCallback m_onLongPressCb;
    std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> m_localInfo;
    std::shared_ptr<protocol::Card> m_cardInfo;

    // Hooks for derived slots, in this order; empty here. Init runs when the slot wakes,
    // DoOnEnableProc and DoOnDisableProc when it is enabled and disabled, DeInit when it is
    // destroyed.
    virtual void Init() {}
    virtual void DeInit() {}
    virtual void DoOnEnableProc() {}
    virtual void DoOnDisableProc() {}

    // Places the slot under `parent` at local position 0 and scale 1, keeps the callbacks,
    // shows the name label exactly when `showName`, then shows the card.
    void Show(std::shared_ptr<protocol::Card> cardInfo,
              std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> localInfo,
              engine::SceneObject* parent, ObjectCallback onClickCb, ObjectCallback onLongPreessCb,
              bool showName);
    // Nothing without a card; else keeps both and lays out one star per star of the card.
    void Show(std::shared_ptr<protocol::Card> cardInfo,
              std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> localInfo);

    // "character_slot_00N": N is 2 for quality 2 and 3, 3 for 4 to 6, 4 for 7 to 10, 5 for 11
    // to 15, 6 for 16 to 21, else 1.
    static std::string GetQualityBgName(int32_t quality);
    // "rare_text_00" followed by the rare value.
    static std::string GetRareSpriteName(int32_t rare);
    // The sprite of the star template (the stars made from now on).
    void SetStatusSprite(std::string_view name);

    const std::shared_ptr<protocol::Card>& GetCardInfo() const { return m_cardInfo; }
    const std::shared_ptr<LocalDataProto::QxLocalCharacterInfo>& GetLocalInfo() const {
        return m_localInfo;
    }
    bool IsEmpty() const { return m_cardInfo == nullptr; }
    void HideNameLabel(bool hide);
    void HideLvLabel(bool hide);
    void HideAll() {}
    void UseSelectedSpr(bool use) { m_useSelectedSpr = use; }
    bool IsSelected() const;
    int32_t GetSlotIndex() const { return m_slotIndex; }
    // The card's serial id, or -1 without a card.
    int64_t GetSerId() const;
    void ActiveRedPoint(bool active);
    // The card's row from the character cache, then Show.
    void ReCreate(std::shared_ptr<protocol::Card> cardInfo);
    void ReCreate(std::shared_ptr<protocol::Card> cardInfo,
                  std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> localInfo);
    // The number of stars laid out now.
    int32_t StarCount() const;

  private:
    void Awake() override;
    void OnEnable() override { DoOnEnableProc(); }
    void OnDisable() override { DoOnDisableProc(); }
    void OnDestroy() override { DeInit(); }
    void OnClickSlot(engine::SceneObject& go);
};

// The character slot as the game makes it.
class QxCharacterCommonSlot : public QxCharacterBaseSlot {
  public:
    static constexpr const char* kTemplatePath = "Character/CharacterCommonSlot";

    // A new card of that id, then the form below.
    static QxCharacterCommonSlot* Create(int32_t cardId, engine::SceneObject* parent,
                                         ObjectCallback onClickCb, ObjectCallback onLongPreessCb,
                                         bool showName);
    // The card's row from the character cache, then the form below.
    static QxCharacterCommonSlot* Create(std::shared_ptr<protocol::Card> card,
                                         engine::SceneObject* parent, ObjectCallback onClickCb,
                                         ObjectCallback onLongPreessCb, bool showName);
    // Makes the slot from its template and shows the card (see Show). Returns the slot (owned
    // by the scene) or nullptr when the template is missing.
    static QxCharacterCommonSlot* Create(
        std::shared_ptr<protocol::Card> card,
        std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> localInfo,
        engine::SceneObject* parent, ObjectCallback onClickCb, ObjectCallback onLongPreessCb,
        bool showName);
    // A slot without a card under `parent`.
    static QxCharacterCommonSlot* CreateEmpty(engine::SceneObject* parent);
};

}  // namespace screens
