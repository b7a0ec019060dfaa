/*
 * Runs the panel alpha fade, the endless scroll list and the localization table inside a live
 * scene. The tests move time on through a virtual clock driver, so a fade can be held at a chosen
 * point and inspected there. The scroll tests extend the same fixture with a JSON resource in a
 * temporary folder, then hand the list a cell builder that records which indexes it is asked for.
 * The localization test works on a table reached through static calls, so it resets that table
 * before it ends.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/ui/panel_tween_alpha.h"
#include "core/ui/qx_endless_scroll_view.h"
#include "core/ui/qx_localization.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget_collider.h"
#include "engine/ui/wrap_content.h"
#include "engine/virtual_clock_driver.h"
#include "tests/support/unique_temp_dir.h"

namespace {

using core::PanelTweenAlpha;
using core::QxEndlessScrollView;
using engine::SceneObject;

class UiAdditionsTest : public ::testing::Test {
  protected:
    // The driver is built from the scene, so the scene has to be declared first. Destruction runs
    // in reverse, which also ends the driver before the scene.
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

TEST_F(UiAdditionsTest, AlphaFadeEndsAtTheEndValueAndCallsBackOnce) {
    SceneObject* o = scene.CreateObject("Toast");
    auto* panel = o->AddComponent<engine::ui::Panel>();
    int calls = 0;
    PanelTweenAlpha::AlphaTo(o, 0.0f, 1.0f, {this, [&] { ++calls; }});
    // Run(25) lands on the middle of the fade and the further Run(30) carries it past the end,
    // where alpha has to be exactly 0 with no overshoot.
    driver.Run(25);
    EXPECT_NEAR(panel->alpha(), 0.5f, 1e-4);
    driver.Run(30);
    EXPECT_FLOAT_EQ(panel->alpha(), 0.0f);
    EXPECT_EQ(calls, 1);
    // A finished fade takes its own component off the object, so nothing stays behind that could
    // go on writing the alpha.
    EXPECT_EQ(o->GetComponent<PanelTweenAlpha>(), nullptr);
}

TEST_F(UiAdditionsTest, AlphaTargetOnlyPicksTheDirection) {
    SceneObject* o = scene.CreateObject("Toast");
    auto* panel = o->AddComponent<engine::ui::Panel>();
    panel->SetAlpha(0.2f);
    // The target 0.5 lies above the current 0.2, so the fade goes upward, and it runs on to 1.0
    // instead of stopping at 0.5. A caller cannot use the target to rest at a partial alpha.
    PanelTweenAlpha::AlphaTo(o, 0.5f, 1.0f);
    driver.Run(60);
    EXPECT_FLOAT_EQ(panel->alpha(), 1.0f);
}

TEST_F(UiAdditionsTest, DestroyedFadeKeepsItsAlphaAndNeverCallsBack) {
    SceneObject* o = scene.CreateObject("Toast");
    auto* panel = o->AddComponent<engine::ui::Panel>();
    int calls = 0;
    PanelTweenAlpha::AlphaTo(o, 0.0f, 1.0f, {this, [&] { ++calls; }});
    PanelTweenAlpha::AlphaTo(nullptr, 0.0f, 1.0f);                        // nothing
    PanelTweenAlpha::AlphaTo(scene.CreateObject("NoPanel"), 0.0f, 1.0f);  // nothing
    driver.Run(10);
    float held = panel->alpha();
    PanelTweenAlpha::DestroyTweenAlpha(o);
    // The same fade ends within 55 in the first test, so Run(100) would finish it and call back if
    // the tween were still at work.
    driver.Run(100);
    EXPECT_FLOAT_EQ(panel->alpha(), held);
    EXPECT_EQ(calls, 0);
}

// The scroll list's resource, written to a temporary resources folder.
class EndlessScrollTest : public UiAdditionsTest {
  protected:
    EndlessScrollTest() {
        // The registered names have to match the "type" strings in the JSON below, since the
        // resource refers to its components by those strings.
        registry.Register<QxEndlessScrollView>("QxEndlessScrollView");
        registry.Register<engine::ui::Panel>("Panel");
        registry.Register<engine::ui::ScrollView>("ScrollView");
        registry.Register<engine::ui::WrapContent>("WrapContent");
        registry.Register<engine::ui::Label>("Label");
        registry.Register<engine::ui::WidgetCollider>("WidgetCollider");
        registry.Register<engine::ui::DragScrollView>("DragScrollView");
        std::filesystem::create_directories(root / "CommonWindows");
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before a test loads it.
        std::ofstream(root / "CommonWindows/EndlessScrollView.json") << R"({
            "name": "EndlessScrollView",
            "components": [{"type": "QxEndlessScrollView", "fields": {}}],
            "children": [
                {"name": "ScrollPanel",
                 "components": [{"type": "Panel", "fields": {}}, {"type": "ScrollView", "fields": {}}],
                 "children": [{"name": "WrapContent", "components": [{"type": "WrapContent", "fields": {}}]}]},
                {"name": "DragLabel", "components": [{"type": "Label", "fields": {}},
                    {"type": "WidgetCollider", "fields": {}}, {"type": "DragScrollView", "fields": {}}]},
                {"name": "FillLabel", "components": [{"type": "Label", "fields": {}}]}
            ]})";
    }
    ~EndlessScrollTest() override { std::filesystem::remove_all(root); }

    // Describes a list of 3 columns by 2 visible rows. The clip region fits that exactly: 3 * 120
    // = 360 wide and 2 * 100 = 200 high. The builder keeps the raw pointer, so the vector has to
    // outlive every update of the list.
    QxEndlessScrollView::Info Cells(int cells, std::vector<int>* built) {
        QxEndlessScrollView::Info info;
        info.m_maxSubItem = cells;
        info.m_maxColShow = 3;
        info.m_maxRowShow = 2;
        info.m_itemHeight = 100;
        info.m_subItemWidth = 120;
        info.m_clipRegion = {0, 0, 360, 200};
        info.m_onSubItemUpate = [this, built](SceneObject* row, int, int, int index,
                                              glm::vec3 pos) {
            // Recorded before the cell is made, so the vector shows the requested indexes in call
            // order.
            built->push_back(index);
            SceneObject* cell = scene.CreateObject("cell " + std::to_string(index), row);
            cell->transform().SetLocalPosition(pos);
            return cell;
        };
        return info;
    }

    // The folder and the registry come before the resources because the initialiser of the
    // resources uses both.
    std::filesystem::path root = test_support::UniqueTempDir("qx_endless_");
    engine::ComponentRegistry registry;
    engine::Resources resources{root, registry};
};

TEST_F(EndlessScrollTest, RowsAndIndexRangeFollowTheCellCount) {
    std::vector<int> built;
    SceneObject* list =
        QxEndlessScrollView::Create(Cells(10, &built), nullptr, {0, 0, 0}, {1, 1, 1}, &resources);
    ASSERT_NE(list, nullptr);
    auto* view = list->GetComponent<QxEndlessScrollView>();
    auto* wrap = view->m_wrapContent.Get();
    ASSERT_NE(wrap, nullptr);
    // 10 cells in 3 columns need 4 lines, the last holding one cell. Lines count downward from 0,
    // so line n has index -n and the range is -3 to 0.
    EXPECT_EQ(view->m_maxLine, 4);
    EXPECT_EQ(wrap->min_index, -3);
    EXPECT_EQ(wrap->max_index, 0);
    EXPECT_TRUE(wrap->m_dontResetChildPos);
    // Three row objects serve the 4 lines: the 2 visible rows and one spare.
    ASSERT_EQ(wrap->object().children().size(), 3u);
    EXPECT_EQ(wrap->object().children()[1]->name(), "2");
    EXPECT_EQ(wrap->object().children()[1]->transform().local_position().y, 100);
    EXPECT_EQ(view->m_emptyLabelForFill.Get()->width, 364);

    // A second Init on the same list recomputes the range. 2 cells fit on one line, yet the lower
    // index is -1 and not 0.
    view->Init(Cells(2, &built));
    EXPECT_EQ(view->m_maxLine, 1);
    EXPECT_EQ(wrap->min_index, -1);
}

TEST_F(EndlessScrollTest, RefillingTheLastRowBuildsOnlyItsCells) {
    std::vector<int> built;
    SceneObject* list =
        QxEndlessScrollView::Create(Cells(10, &built), nullptr, {0, 0, 0}, {1, 1, 1}, &resources);
    auto* view = list->GetComponent<QxEndlessScrollView>();
    SceneObject* row = view->m_wrapContent.Get()->object().children()[0];
    built.clear();
    view->OnItemUpdate(row, 0, -3);
    EXPECT_EQ(built, (std::vector<int>{9}));
    SceneObject* cell = row->FindChild("cell 9");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->transform().local_position(), glm::vec3(0.0f));
    EXPECT_NE(cell->GetComponent<engine::ui::DragScrollView>(), nullptr);
    built.clear();
    view->OnItemUpdate(row, 0, -4);  // past the last line: the row stays empty
    EXPECT_TRUE(built.empty());
}

TEST_F(EndlessScrollTest, MissingCellBuilderIsReportedAndTheListCarriesOn) {
    std::vector<int> built;
    auto info = Cells(4, &built);
    SceneObject* list =
        QxEndlessScrollView::Create(info, nullptr, {0, 0, 0}, {1, 1, 1}, &resources);
    auto* view = list->GetComponent<QxEndlessScrollView>();
    info.m_onSubItemUpate = [](SceneObject*, int, int, int, glm::vec3) -> SceneObject* {
        return nullptr;
    };
    view->Init(info);
    engine::log::Capture log;
    view->OnItemUpdate(view->m_wrapContent.Get()->object().children()[0], 0, 0);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "CreateSubItemFailed..."));
}

TEST_F(UiAdditionsTest, LocalizationComponentFeedsTheTableAndMissingKeysFallBack) {
    SceneObject* o = scene.CreateObject("Localization");
    // The object is inactive while the language and its data are filled in. The table is ready
    // once the object is activated below, so the fields have to be set before that.
    o->SetActive(false);
    auto* l = o->AddComponent<core::QxLocalization>();
    l->m_currLanguage = "English";
    std::string text = "TIP = Tip\nthis line is malformed\nCONFIRM = OK\n";
    l->m_languages = {{"English", std::nullopt},  // a missing asset is passed over
                      {"English", std::vector<uint8_t>(text.begin(), text.end())}};
    o->SetActive(true);
    EXPECT_EQ(engine::ui::Localization::language(), "English");
    EXPECT_EQ(engine::ui::Localization::Get("TIP"), "Tip");
    EXPECT_EQ(engine::ui::Localization::Get("CONFIRM"), "OK");
    EXPECT_EQ(engine::ui::Localization::Get("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_FALSE(l->LoadFunction("english").has_value());  // names match exactly
    // The table is static and would otherwise carry its entries into later tests.
    engine::ui::Localization::Reset();
}

}  // namespace
