/*
 * Checks the item and character slots on their own, created straight under a list object instead
 * of inside a window. The fixture starts the game without configuration rows and adds a component
 * that records callbacks, to which OnClick() and OnLongPress() bind. Taps and long presses go
 * through the UI camera, and frames are played in between because wiring and removal of old
 * objects can wait for a frame.
 */
#include <memory>
#include <string>
#include <vector>

#include "data/vestigial_caches.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screen_fixture.h"
#include "screens/slots/qx_character_base_slot.h"
#include "screens/slots/qx_item_base_slot.h"

namespace screens_test {
namespace {

using screens::QxCharacterBaseSlot;
using screens::QxCharacterCommonSlot;
using screens::QxItemCommonSlot;

// Records which object each callback was called with.
class Clicks : public engine::Component {
  public:
    // The name is copied, so the record stays valid even if the clicked object is destroyed later.
    void Click(engine::SceneObject& go) { clicked.push_back(go.name()); }
    void LongPress(engine::SceneObject& go) { pressed.push_back(go.name()); }
    std::vector<std::string> clicked, pressed;
};

class SlotTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // No rows are added before this, which is why the slots below find no local info for their
        // ids.
        Start();
        // The list hangs under the manager's own object because the taps are made through that
        // manager's camera.
        list = scene.CreateObject("List", &mgr->object());
        clicks = scene.CreateObject("Owner")->AddComponent<Clicks>();
    }
    // Binds to the component made in SetUp, which the scene owns; the callback must not be used
    // after the scene is gone.
    QxItemCommonSlot::ObjectCallback OnClick() { return {clicks, &Clicks::Click}; }
    QxItemCommonSlot::ObjectCallback OnLongPress() { return {clicks, &Clicks::LongPress}; }
    // Presses `object` long enough for a long press, then lets go.
    void LongPress(engine::SceneObject& object) {
        engine::ui::UiCamera* camera = mgr->camera();
        glm::vec2 at{0.0f};
        // A failure here leaves only this helper, and the calling test goes on to its own checks.
        ASSERT_TRUE(camera->ScreenPointOf(object, &at));
        camera->pointer().Press(at);
        camera->pointer().Wait(40);
        camera->pointer().Release();
        // Plays a second of virtual time before the caller looks at `pressed`.
        RunSeconds(1);
    }

    engine::SceneObject* list = nullptr;
    Clicks* clicks = nullptr;
};

// The name functions are static, so this test needs no fixture, scene or save.
TEST(CharacterSlotNames, QualityBackgroundsAndRareTexts) {
    struct Case {
        int32_t quality;
        const char* name;
    };
    // Both ends of each range are listed: 0-1, 2-3, 4-6, 7-10, 11-15 and 16-21 give backgrounds
    // 001 to 006. Values outside, here 22 and -3, fall back to 001.
    const Case cases[] = {
        {0, "character_slot_001"},  {1, "character_slot_001"},  {2, "character_slot_002"},
        {3, "character_slot_002"},  {4, "character_slot_003"},  {6, "character_slot_003"},
        {7, "character_slot_004"},  {10, "character_slot_004"}, {11, "character_slot_005"},
        {15, "character_slot_005"}, {16, "character_slot_006"}, {21, "character_slot_006"},
        {22, "character_slot_001"}, {-3, "character_slot_001"}};
    for (const Case& c : cases) {
        EXPECT_EQ(QxCharacterBaseSlot::GetQualityBgName(c.quality), c.name) << c.quality;
    }
    // The number is padded to three digits: 3 becomes "003".
    EXPECT_EQ(QxCharacterBaseSlot::GetRareSpriteName(3), "rare_text_003");
}

TEST_F(SlotTest, ItemSlotShowsItsRecordAndCallsBackWithTheClickedObject) {
    auto item = std::make_shared<protocol::ItemMsg>();
    item->set_itemId(2001);
    item->set_itemCount(7);
    QxItemCommonSlot* slot =
        QxItemCommonSlot::Create(item, list, 4, OnClick(), OnLongPress(), false);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->object().parent(), list);
    // Shared pointers compare by address, so the slot must keep the very record it was given, not
    // an equal copy.
    EXPECT_EQ(slot->GetPbInfo(), item);
    EXPECT_EQ(slot->GetLocalInfo(), nullptr);  // the item cache holds no rows
    EXPECT_EQ(slot->GetSlotIndex(), 4);
    EXPECT_EQ(slot->m_amountLabel.Get()->text(), "7");
    // The last argument of Create was false, which turns the name label off; the next test passes
    // true and finds it on.
    EXPECT_FALSE(slot->m_nameLabel.Get()->enabled());
    // The record carries only an id and a count, and -1 stands for no serial or drop id.
    EXPECT_EQ(slot->GetItemSerId(), -1);
    EXPECT_EQ(slot->GetItemDropId(), -1);

    // Check box and selection mark start off and follow their setters.
    EXPECT_FALSE(slot->GetCheckBoxState());
    slot->SetCheckBoxState(true);
    EXPECT_TRUE(slot->GetCheckBoxState());
    slot->ResetCheckBox();
    EXPECT_FALSE(slot->GetCheckBoxState());
    slot->SetSelectedState(true);
    EXPECT_TRUE(slot->GetSelectedState());

    driver.Step();  // the click target is wired when the slot starts
    ASSERT_TRUE(mgr->camera()->TapObject(slot->m_bgSprite.Get()->object()));
    driver.Step();
    // The callback receives the child that was hit, the background sprite, and not the slot's root
    // object.
    EXPECT_EQ(clicks->clicked, (std::vector<std::string>{"BgSprite"}));
    LongPress(slot->m_bgSprite.Get()->object());
    EXPECT_EQ(clicks->pressed, (std::vector<std::string>{"BgSprite"}));
}

TEST_F(SlotTest, ItemSlotMadeFromAnIdOrEmpty) {
    // Given only an id, the slot makes its own record with that id and a count of 0, so the amount
    // reads "0".
    QxItemCommonSlot* byId = QxItemCommonSlot::Create(1001, list, 0, {}, {}, true);
    ASSERT_NE(byId, nullptr);
    ASSERT_NE(byId->GetPbInfo(), nullptr);
    EXPECT_EQ(byId->GetPbInfo()->itemId(), 1001);
    EXPECT_EQ(byId->m_amountLabel.Get()->text(), "0");
    EXPECT_TRUE(byId->m_nameLabel.Get()->enabled());

    QxItemCommonSlot* empty = QxItemCommonSlot::CreateEmpty(list, 9);
    ASSERT_NE(empty, nullptr);
    // An empty slot still keeps its index, although it has no record.
    EXPECT_EQ(empty->GetSlotIndex(), 9);
    EXPECT_EQ(empty->GetPbInfo(), nullptr);
    // A click without callbacks is harmless.
    driver.Step();
    ASSERT_TRUE(mgr->camera()->TapObject(empty->m_bgSprite.Get()->object()));
    driver.Step();
}

// The default serial 77 is the value the tests below expect from GetSerId().
std::shared_ptr<protocol::Card> CardOf(int32_t stars, int64_t serial = 77) {
    auto card = std::make_shared<protocol::Card>();
    card->set_cardId(5);
    card->set_id(serial);
    card->set_star(stars);
    return card;
}

TEST_F(SlotTest, CharacterSlotLaysOutOneStarPerStarOfItsCard) {
    QxCharacterCommonSlot* slot = QxCharacterCommonSlot::Create(CardOf(3), list, {}, {}, true);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->StarCount(), 3);
    EXPECT_EQ(slot->GetSerId(), 77);
    EXPECT_FALSE(slot->IsEmpty());
    EXPECT_EQ(slot->GetLocalInfo(), nullptr);
    EXPECT_EQ(slot->transform().local_position(), glm::vec3(0.0f));

    struct Case {
        const char* name;
        int32_t stars;
        int32_t shown;
    };
    // The star count is clamped to the range from 0 to kMaxStars: -2 shows 0, and 1000000 shows
    // kMaxStars.
    const Case cases[] = {{"fewer", 1, 1},
                          {"none", 0, 0},
                          {"negative", -2, 0},
                          {"more than a row can hold", 1000000, QxCharacterBaseSlot::kMaxStars}};
    for (const Case& c : cases) {
        slot->ReCreate(CardOf(c.stars));
        // The count is right at once, with no frame played, although the previous case's stars may
        // still be waiting to be removed.
        EXPECT_EQ(slot->StarCount(), c.shown) << c.name;
    }
    // The old stars go at the end of the frame; the grid holds only the new ones then.
    slot->ReCreate(CardOf(2));
    driver.Step();
    // The last case left kMaxStars stars, so exactly 2 children shows that the old ones are gone
    // and were not added to.
    EXPECT_EQ(slot->m_starGrid.Get()->object().children().size(), 2u);

    // Showing no card changes nothing.
    slot->ReCreate(nullptr);
    // Both the stars and the serial of the previous card stay; passing null does not empty the
    // slot.
    EXPECT_EQ(slot->StarCount(), 2);
    EXPECT_EQ(slot->GetSerId(), 77);
}

TEST_F(SlotTest, CharacterSlotClickTogglesItsMarkWhenAskedAndCallsBack) {
    QxCharacterCommonSlot* slot =
        QxCharacterCommonSlot::Create(CardOf(1), list, OnClick(), OnLongPress(), false);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->m_nameLabel.Get()->enabled());
    // Unlike in the item slot test, no frame is played between creating the slot and this tap.
    ASSERT_TRUE(mgr->camera()->TapObject(slot->object()));
    driver.Step();
    EXPECT_FALSE(slot->IsSelected());  // the mark is not in use
    slot->UseSelectedSpr(true);
    ASSERT_TRUE(mgr->camera()->TapObject(slot->object()));
    driver.Step();
    EXPECT_TRUE(slot->IsSelected());
    ASSERT_TRUE(mgr->camera()->TapObject(slot->object()));
    driver.Step();
    EXPECT_FALSE(slot->IsSelected());
    // Three taps give three calls: the first one counts too, although the mark was not in use
    // then.
    EXPECT_EQ(clicks->clicked.size(), 3u);
    // Here the callback gets the slot's own object, where the item slot passes its background
    // sprite.
    EXPECT_EQ(clicks->clicked.front(), slot->object().name());
    LongPress(slot->object());
    EXPECT_EQ(clicks->pressed.size(), 1u);

    slot->ActiveRedPoint(true);
    EXPECT_TRUE(slot->m_redPointSpr.Get()->active_self());
    slot->HideLvLabel(true);
    // The argument means hide, so true turns the level label off.
    EXPECT_FALSE(slot->m_lvLabel.Get()->enabled());
}

TEST_F(SlotTest, AnEmptyCharacterSlotHasNoCard) {
    QxCharacterCommonSlot* slot = QxCharacterCommonSlot::CreateEmpty(list);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->IsEmpty());
    // With no card the serial reads -1 rather than 0.
    EXPECT_EQ(slot->GetSerId(), -1);
    EXPECT_EQ(slot->StarCount(), 0);
    // The sprite is set while there are no stars yet; the ones made by the later ReCreate must
    // pick it up.
    slot->SetStatusSprite("star_gold");
    slot->ReCreate(CardOf(2));
    // ReCreate also fills a slot that was created empty, so it need not be replaced to show a
    // card.
    EXPECT_EQ(slot->StarCount(), 2);
    EXPECT_EQ(slot->m_starGrid.Get()
                  ->object()
                  .children()
                  .front()
                  ->GetComponent<engine::ui::Sprite>()
                  ->spriteName(),
              "star_gold");
}

}  // namespace
}  // namespace screens_test
