/*
 * Fills a card cell, lays out its stars by cloning a template sprite, and creates such cells from
 * a scene template. The Create forms narrow down to one: an id becomes a card, a card gets its row
 * from the character cache, and the last form makes the slot and calls the long Show. That one
 * places the slot and stores the callbacks before the short Show keeps the card and rebuilds the
 * stars. ReCreate enters at the short Show, so it keeps the slot's place and callbacks.
 */
#include "screens/slots/qx_character_base_slot.h"

#include <algorithm>
#include <vector>

#include "core/utils/qx_utils.h"
#include "data/vestigial_caches.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/common/screen_widgets.h"

namespace screens {

void QxCharacterBaseSlot::Awake() {
    m_starSprite = PartOf<engine::ui::Sprite>(object(), "StarSprite");
    m_selectedSpr = PartOf<engine::ui::Sprite>(object(), "SelectedSpr");
    m_nameLabel = PartOf<engine::ui::Label>(object(), "NameLabel");
    m_lvLabel = PartOf<engine::ui::Label>(object(), "LvLabel");
    m_starGrid = PartOf<engine::ui::Grid>(object(), "StarGrid");
    m_redPointSpr = ChildOf(object(), "RedPointSpr");
    // The selection mark starts off, so IsSelected is false until a click toggles it with
    // m_useSelectedSpr on.
    if (engine::ui::Sprite* selected = m_selectedSpr.Get()) {
        selected->SetEnabled(false);
    }
    auto* listener = engine::ui::ClickListener::Get(object());
    listener->on_click = {this, &QxCharacterBaseSlot::OnClickSlot};
    // The lambda reads m_onLongPressCb at the moment of the press, so the listener is set once and
    // still calls whatever callback a later Show stored.
    listener->on_long_press = {this, [this](engine::SceneObject& go) { m_onLongPressCb(go); }};
    // Last, so that a derived slot's Init finds the widgets resolved and may replace the listeners
    // set above.
    Init();
}

void QxCharacterBaseSlot::OnClickSlot(engine::SceneObject& go) {
    // The mark is toggled before the callback runs, so a callback that asks IsSelected gets the
    // new state.
    if (m_useSelectedSpr) {
        if (engine::ui::Sprite* selected = m_selectedSpr.Get()) {
            selected->SetEnabled(!selected->enabled());
        }
    }
    m_onClickCb(go);
}

void QxCharacterBaseSlot::Show(std::shared_ptr<protocol::Card> cardInfo,
                               std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> localInfo,
                               engine::SceneObject* parent, ObjectCallback onClickCb,
                               ObjectCallback onLongPreessCb, bool showName) {
    // The local pose is kept across the move and then position and scale are overwritten; the
    // local rotation stays as it was.
    object().SetParent(parent, engine::Reparent::KeepLocalPose);
    transform().SetLocalPosition(glm::vec3(0.0f));
    transform().SetLocalScale(glm::vec3(1.0f));
    m_onClickCb = std::move(onClickCb);
    m_onLongPressCb = std::move(onLongPreessCb);
    HideNameLabel(!showName);
    // Without a card this last step does nothing, but the parent, callbacks and name label set
    // above have already changed, and a card shown earlier stays.
    Show(std::move(cardInfo), std::move(localInfo));
}

void QxCharacterBaseSlot::Show(std::shared_ptr<protocol::Card> cardInfo,
                               std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> localInfo) {
    if (!cardInfo) {
        return;
    }
    // Stored before the grid is looked up, so GetCardInfo and GetSerId answer for the new card
    // even in a layout without a star grid.
    m_cardInfo = std::move(cardInfo);
    m_localInfo = std::move(localInfo);
    engine::ui::Grid* grid = m_starGrid.Get();
    if (grid == nullptr) {
        return;
    }
    // A slot can be shown again with another card; without this the new stars would be added to
    // the old ones.
    ClearRows(&grid->object());
    // The count is brought into 0 to kMaxStars: a card with -2 stars shows none, and one with 13
    // logs a warning and shows 10.
    int32_t stars = std::max(m_cardInfo->star(), 0);
    if (stars > kMaxStars) {
        engine::log::Warning("character slot: a card with " + std::to_string(stars) +
                             " stars shows " + std::to_string(kMaxStars));
        stars = kMaxStars;
    }
    engine::ui::Sprite* star = m_starSprite.Get();
    // Without the template sprite there is nothing to clone, so the row stays empty.
    for (int32_t i = 0; i < stars && star != nullptr; ++i) {
        AddRow(&star->object(), &grid->object());
    }
    grid->Reposition();
}

// Each band is one value wider than the one before: two values for 2 and 3, three for 4 to 6, up
// to six for 16 to 21. So quality 12 gives "character_slot_005", while 1, 0, negative values and
// 22 or more match no band and keep the initial 1.
std::string QxCharacterBaseSlot::GetQualityBgName(int32_t quality) {
    int n = 1;
    if (quality >= 2 && quality <= 3) {
        n = 2;
    } else if (quality >= 4 && quality <= 6) {
        n = 3;
    } else if (quality >= 7 && quality <= 10) {
        n = 4;
    } else if (quality >= 11 && quality <= 15) {
        n = 5;
    } else if (quality >= 16 && quality <= 21) {
        n = 6;
    }
    return "character_slot_00" + std::to_string(n);
}

// The two zeros are fixed text, not padding, and the value is not checked: 3 gives "rare_text_003"
// and 12 gives "rare_text_0012".
std::string QxCharacterBaseSlot::GetRareSpriteName(int32_t rare) {
    return "rare_text_00" + std::to_string(rare);
}

void QxCharacterBaseSlot::SetStatusSprite(std::string_view name) {
    if (engine::ui::Sprite* star = m_starSprite.Get()) {
        star->SetSpriteName(name);
    }
}

void QxCharacterBaseSlot::HideNameLabel(bool hide) {
    if (engine::ui::Label* name = m_nameLabel.Get()) {
        name->SetEnabled(!hide);
    }
}

void QxCharacterBaseSlot::HideLvLabel(bool hide) {
    if (engine::ui::Label* lv = m_lvLabel.Get()) {
        lv->SetEnabled(!hide);
    }
}

// False as well when the layout has no selection sprite; OnClickSlot then has nothing to toggle.
bool QxCharacterBaseSlot::IsSelected() const {
    const engine::ui::Sprite* selected = m_selectedSpr.Get();
    return selected != nullptr && selected->enabled();
}

int64_t QxCharacterBaseSlot::GetSerId() const {
    return m_cardInfo ? m_cardInfo->id() : -1;
}

void QxCharacterBaseSlot::ActiveRedPoint(bool active) {
    SetShown(m_redPointSpr.Get(), active);
}

void QxCharacterBaseSlot::ReCreate(std::shared_ptr<protocol::Card> cardInfo) {
    // The row is looked up in its own statement because the next one moves cardInfo away; within a
    // single call the order of the arguments would not be guaranteed. A null card skips the
    // lookup, and Show then ignores the call.
    auto localInfo = cardInfo ? data::QxCharacterDataMgr::SharedInstance().GetLocalInfo(
                                    cardInfo->cardId())
                              : nullptr;
    Show(std::move(cardInfo), std::move(localInfo));
}

void QxCharacterBaseSlot::ReCreate(
    std::shared_ptr<protocol::Card> cardInfo,
    std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> localInfo) {
    Show(std::move(cardInfo), std::move(localInfo));
}

int32_t QxCharacterBaseSlot::StarCount() const {
    const engine::ui::Grid* grid = m_starGrid.Get();
    if (grid == nullptr) {
        return 0;
    }
    int32_t count = 0;
    for (const engine::SceneObject* star : grid->object().children()) {
        // Stars that are already being destroyed can still be among the children, as after a
        // rebuild, so they are left out along with inactive ones.
        count += star->active_self() && !star->IsDestroying() ? 1 : 0;
    }
    return count;
}

QxCharacterCommonSlot* QxCharacterCommonSlot::Create(int32_t cardId, engine::SceneObject* parent,
                                                     ObjectCallback onClickCb,
                                                     ObjectCallback onLongPreessCb,
                                                     bool showName) {
    auto card = std::make_shared<protocol::Card>();
    card->set_cardId(cardId);
    return Create(std::move(card), parent, std::move(onClickCb), std::move(onLongPreessCb),
                  showName);
}

QxCharacterCommonSlot* QxCharacterCommonSlot::Create(std::shared_ptr<protocol::Card> card,
                                                     engine::SceneObject* parent,
                                                     ObjectCallback onClickCb,
                                                     ObjectCallback onLongPreessCb,
                                                     bool showName) {
    // Looked up before the card is moved into the call below, for the same reason as in ReCreate.
    auto localInfo =
        card ? data::QxCharacterDataMgr::SharedInstance().GetLocalInfo(card->cardId()) : nullptr;
    return Create(std::move(card), std::move(localInfo), parent, std::move(onClickCb),
                  std::move(onLongPreessCb), showName);
}

QxCharacterCommonSlot* QxCharacterCommonSlot::Create(
    std::shared_ptr<protocol::Card> card,
    std::shared_ptr<LocalDataProto::QxLocalCharacterInfo> localInfo, engine::SceneObject* parent,
    ObjectCallback onClickCb, ObjectCallback onLongPreessCb, bool showName) {
    QxCharacterCommonSlot* slot = CreateEmpty(parent);
    // With a null card the slot is still made, placed and returned; it has no stars and IsEmpty is
    // true. The parent is used twice: to create the object under it, and by Show, which also
    // resets position and scale.
    if (slot != nullptr) {
        slot->Show(std::move(card), std::move(localInfo), parent, std::move(onClickCb),
                   std::move(onLongPreessCb), showName);
    }
    return slot;
}

QxCharacterCommonSlot* QxCharacterCommonSlot::CreateEmpty(engine::SceneObject* parent) {
    engine::SceneObject* made = core::QxUtils::CreateSceneObject(kTemplatePath, parent);
    // Also null when the template was made but its object carries no QxCharacterCommonSlot, so
    // callers have to check the result either way.
    return made != nullptr ? made->GetComponent<QxCharacterCommonSlot>() : nullptr;
}

}  // namespace screens
