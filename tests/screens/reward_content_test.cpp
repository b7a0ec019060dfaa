/*
 * Checks the shipped assets against what the code asks of them: icons, skin textures, cap and
 * weapon models, and the object handles and sprites of four windows. The two item tests take their
 * ids from ShippedShopRows, so a row added to the configuration is covered without a change here.
 * The window test instead sets up four shop rows of its own, opens each window and follows its
 * handles. The icon lookups rely on the base fixture's SetUp having filled the global atlas
 * library.
 */
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/utils/qx_utils.h"
#include "engine/templates/component_registry.h"
#include "engine/ui/label.h"
#include "engine/ui/localize.h"
#include "play/play_components.h"
#include "reward_screen_fixture.h"
#include "screens/reward/gem_item.h"
#include "screens/reward/gold_fly_item.h"
#include "screens/reward/lottery_draw_item.h"
#include "screens/reward/qx_get_item_window.h"
#include "screens/reward/qx_gold_fly_window.h"
#include "screens/reward/qx_lottery_draw_window.h"
#include "screens/shop/qx_shop_window.h"
#include "screens/shop/shop_item_slot.h"
#include "screens/shop/shop_page.h"

namespace reward_test {
namespace {

struct ShopRow {
    int32_t id;
    std::string kind;
};

// The shop rows of the shipped configuration's source.
std::vector<ShopRow> ShippedShopRows() {
    // Reads the source tree directly, not through the game's configuration classes. A file that
    // cannot be opened gives the parser no input and it throws, so the calling test fails instead
    // of seeing no rows.
    std::ifstream in(screens_test::SourceDir() / "assets/StreamingAssets/Config/GameInfo.json");
    const nlohmann::json config = nlohmann::json::parse(in);
    std::vector<ShopRow> rows;
    for (const auto& row : config.at("mShopItemInfoList")) {
        // A row without mItemId throws; one without mItemType gets "None", which matches none of
        // the kinds the tests compare with.
        rows.push_back({row.at("mItemId").get<int32_t>(), row.value("mItemType", "None")});
    }
    return rows;
}

class RewardContentTest : public RewardScreenTest {
  protected:
    // Every sprite below `root` that names an atlas names one of its sprites, and every
    // localised label's key is in the English table.
    void ExpectDrawable(const engine::SceneObject& root) {
        for (auto* sprite : root.GetComponentsInChildren<engine::ui::Sprite>(true)) {
            // A sprite without an atlas has nothing to look its name up in, so it is passed over.
            if (sprite->atlas() != nullptr) {
                EXPECT_NE(sprite->GetAtlasSprite(), nullptr)
                    << sprite->object().name() << ": no sprite '" << sprite->spriteName()
                    << "' in atlas " << sprite->atlas()->name;
            }
        }
        for (auto* text : root.GetComponentsInChildren<engine::ui::Localize>(true)) {
            EXPECT_TRUE(engine::ui::Localization::Exists(text->key)) << text->key;
        }
    }
};

// Every item the shop sells has its icon, and its look for the player: a texture per colour
// for a skin, a cap with its anchor for a cap.
TEST_F(RewardContentTest, EveryShopItemHasItsIconAndLook) {
    const std::vector<ShopRow> rows = ShippedShopRows();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(rows.empty());
    auto items = engine::ui::AtlasLibrary::Global().Find("Items");
    ASSERT_NE(items, nullptr);
    // The gold icon is looked up on its own, whether or not the shop has a row with that id.
    EXPECT_TRUE(items->sprites.count(std::to_string(data::QxGameConst::GoldId)));
    for (const ShopRow& row : rows) {
        const std::string id = std::to_string(row.id);
        SCOPED_TRACE(id);
        EXPECT_TRUE(items->sprites.count(id));
        // The colour number ends the texture's name: skin 1001 needs Facade/Skins/1001_0, 1001_1
        // and 1001_2. A weapon row is checked here for its icon only; its models have their own
        // test.
        if (row.kind == "Skin") {
            for (int colour = 0; colour < 3; ++colour) {
                EXPECT_TRUE(
                    resources.TextureExists("Facade/Skins/" + id + "_" + std::to_string(colour)));
            }
        } else if (row.kind == "Cap") {
            engine::SceneObject* cap = resources.Instantiate("Facade/Heads/" + id, scene, nullptr);
            // Ends the whole test at the first missing cap, since the anchor lookup needs an
            // object to search.
            ASSERT_NE(cap, nullptr);
            EXPECT_NE(core::QxUtils::FindChildInTransform(cap, "Guadian"), nullptr);
        }
    }
}

// Each weapon the shop sells has a model for each kind of level, with the parts the player's
// model is built from: the animated model with the cap anchor, and the hit effect.
TEST_F(RewardContentTest, EveryWeaponHasAModelForEachKindOfLevel) {
    std::vector<int32_t> weapons;
    for (const ShopRow& row : ShippedShopRows()) {
        if (row.kind == "Weapon") {
            weapons.push_back(row.id);
        }
    }
    ASSERT_FALSE(weapons.empty());
    // Comes before the first Instantiate, so that the models' components are registered when the
    // models are built.
    play::RegisterPlayComponents(engine::ComponentRegistry::Global());  // the models' own parts
    for (int32_t weapon : weapons) {
        // Weapon 2001, for example, needs Facade/Weapons/Normal/2001, Facade/Weapons/Bigboss/2001
        // and Facade/Weapons/Box/2001.
        for (const char* kind : {"Normal", "Bigboss", "Box"}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(weapon));
            engine::SceneObject* model = resources.Instantiate(
                std::string("Facade/Weapons/") + kind + "/" + std::to_string(weapon), scene,
                nullptr);
            ASSERT_NE(model, nullptr);
            EXPECT_NE(model->FindChild("Zr_Eff_Act"), nullptr);
            EXPECT_NE(core::QxUtils::FindChildInTransform(model, "Guadian"), nullptr);
        }
    }
}

// The shipped windows hold every part their code looks for, and draw only sprites their
// atlases have.
TEST_F(RewardContentTest, WindowsHoldTheirParts) {
    AddShopItem(1001, ldp::ItemType::Skin);
    AddShopItem(2001, ldp::ItemType::Weapon);
    AddShopItem(3001, ldp::ItemType::Cap);
    // The only row with a chest draw value and the only one left out of InitItemId below, so the
    // set holds both kinds of item.
    AddShopItem(1002, ldp::ItemType::Skin, 1);
    AddPrices({300});
    AddSetting("InitItemId", "1001;2001;3001");
    AddSetting("BonusCoinRange", "10;20");
    AddSetting("BonusCoinMaxNum", "50");
    Start();

    auto* fly =
        dynamic_cast<screens::QxGoldFlyWindow*>(core::QxUIWindowMgr::CreateHighPriorityWindow(
            QxWindowID::E_WINDOW_ID_GOLD_FLY_WINDOW, {glm::vec3(0), int32_t{0}}));
    ASSERT_NE(fly, nullptr);
    EXPECT_NE(fly->GoldPos.Get(), nullptr);
    ASSERT_NE(fly->m_gemItem.Get(), nullptr);
    EXPECT_NE(fly->m_gemItem.Get()->GemLabel.Get(), nullptr);
    // Without this an empty coin list would slip through the loop unseen.
    EXPECT_FALSE(fly->GoldIconList.empty());
    for (const auto& coin : fly->GoldIconList) {
        EXPECT_NE(coin.Get()->m_goldIcon.Get(), nullptr);
    }
    ExpectDrawable(fly->object());

    // No callback follows the item id, as no button is tapped here.
    auto* get = dynamic_cast<screens::QxGetItemWindow*>(core::QxUIWindowMgr::CreateWindow(
        QxWindowID::E_WINDOW_ID_GET_ITEM_WINDOW, {int32_t{1001}}));
    ASSERT_NE(get, nullptr);
    EXPECT_NE(get->GetBtn.Get(), nullptr);
    EXPECT_NE(get->LooseBtn.Get(), nullptr);
    EXPECT_NE(get->ItemIcon.Get(), nullptr);
    ExpectDrawable(get->object());

    auto* draw = dynamic_cast<screens::QxLotteryDrawWindow*>(
        core::QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_LOTTERY_DRAW_WINDOW));
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->KeyList.size(), 3u);
    EXPECT_FALSE(draw->LotteryDrawItemList.empty());
    for (const auto& handle : draw->LotteryDrawItemList) {
        const screens::LotteryDrawItem* chest = handle.Get();
        // The handles share one check, so a failure names the chest but not the missing part.
        EXPECT_TRUE(chest->LockGo.Get() && chest->UnLockGo.Get() && chest->IconSprite.Get() &&
                    chest->GoldLabel.Get())
            << chest->object().name();
    }
    EXPECT_TRUE(draw->TargetIcon.Get() && draw->TargetGoldLabel.Get() && draw->ClaimBtns.Get() &&
                draw->ClaimBtn.Get() && draw->DoubleClaimBtn.Get() && draw->ClaimLabel.Get() &&
                draw->DoubleClaimLabel.Get() && draw->AddKeyBtns.Get() && draw->AddKeyBtn.Get() &&
                draw->NoBtn.Get());
    ExpectDrawable(draw->object());

    auto* shop = dynamic_cast<screens::QxShopWindow*>(
        core::QxUIWindowMgr::CreateHighPriorityWindow(QxWindowID::E_WINDOW_ID_SHOP_WINDOW));
    ASSERT_NE(shop, nullptr);
    std::vector<ldp::ItemType> tabs;
    // The tabs are gathered in list order, so the comparison below fixes their order and number as
    // well as their kinds.
    for (const auto& page : shop->PageList) {
        tabs.push_back(page.Get()->PageType);
        EXPECT_TRUE(page.Get()->Select.Get() && page.Get()->UnSelect.Get() &&
                    page.Get()->PageLabel.Get());
    }
    EXPECT_EQ(tabs, (std::vector<ldp::ItemType>{ldp::ItemType::Skin, ldp::ItemType::Weapon,
                                                ldp::ItemType::Cap}));
    EXPECT_TRUE(shop->ItemSlot.Get() && shop->SkinGrid.Get() && shop->WeaponGrid.Get() &&
                shop->CapGrid.Get() && shop->CloseBtn.Get() && shop->AdBtn.Get() &&
                shop->BodyGo.Get() && shop->GemLabel.Get());
    std::vector<const screens::ShopItemSlot*> cells;  // every page's, the template left out
    // The template carries the same component as the cells made for the items, so the search can
    // return it too; it is told apart by its address.
    for (const auto* cell : shop->object().GetComponentsInChildren<screens::ShopItemSlot>(true)) {
        if (cell != shop->ItemSlot.Get()->GetComponent<screens::ShopItemSlot>()) {
            cells.push_back(cell);
        }
    }
    // One cell for each row added above: two skins, a weapon and a cap. The cells of all three
    // kinds exist at once, not only those of one page.
    EXPECT_EQ(cells.size(), 4u);
    for (const screens::ShopItemSlot* cell : cells) {
        EXPECT_TRUE(cell->Lock.Get() && cell->UnLock.Get() && cell->BoughtBtn.Get() &&
                    cell->EquipedBtn.Get() && cell->PurchaseBtn.Get() &&
                    cell->PurchaseLabel.Get() && cell->IconSprite.Get())
            << cell->object().name();
    }
    ExpectDrawable(shop->object());
}

}  // namespace
}  // namespace reward_test
