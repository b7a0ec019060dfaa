/*
 * Checks that core classes work once they are joined to the engine's registry, resources and UI
 * types. Three kinds of joint are covered: sprites reaching the gray atlas held by the resource
 * manager, language data reaching the engine's localisation table, and a scroll list built from
 * its template. The resource manager and the localisation table outlive a single test, so the test
 * that uses the manager releases it and the fixture resets the table.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/framework/core_components.h"
#include "core/resources/qx_resource_mgr.h"
#include "core/ui/qx_endless_scroll_view.h"
#include "core/ui/qx_localization.h"
#include "engine/app_paths.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/atlas.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "engine/ui/wrap_content.h"
#include "engine/virtual_clock_driver.h"
#include "temp_folders.h"

namespace {

using engine::SceneObject;

// Engine and core registrations together, as the game makes them at start-up.
engine::ComponentRegistry& GameRegistry() {
    // Both the registry and the flag are static, so the types are registered on the first call
    // only and later tests get the same filled registry back.
    static engine::ComponentRegistry registry;
    static bool made = false;
    if (!made) {
        core::RegisterCoreComponents(registry);
        engine::RegisterEngineComponents(registry);
        made = true;
    }
    return registry;
}

// The texture is named after the atlas, so "Common" gets "Common_tex". The gray test relies on
// this to see that the gray material keeps the original texture.
std::shared_ptr<engine::ui::Atlas> AssetAtlas(const std::string& name) {
    auto atlas = std::make_shared<engine::ui::Atlas>();
    atlas->name = name;
    atlas->sprite_material = std::make_shared<engine::ui::Material>(
        engine::ui::Material{name, "UI/Transparent", name + "_tex"});
    atlas->sprites["icon"] = {"icon", 40, 40};
    return atlas;
}

class CoreWiringTest : public TempFolders {
  protected:
    // The localisation table is static. Without the reset, a language loaded by one test would
    // still answer look-ups in the next.
    void TearDown() override {
        engine::ui::Localization::Reset();
        TempFolders::TearDown();
    }
    engine::Scene scene;
    // Must stay below the scene, because members are built in the order they are declared and the
    // driver is built from the scene.
    engine::VirtualClockDriver driver{scene};
};

TEST_F(CoreWiringTest, SpritesShareOneGrayAtlasKeptByTheResourceManager) {
    core::QxResourceMgr* mgr = core::QxResourceMgr::GetInstance();
    ASSERT_NE(mgr, nullptr);
    auto atlas = AssetAtlas("Common");
    auto* first = scene.CreateObject("A")->AddComponent<engine::ui::Sprite>();
    auto* second = scene.CreateObject("B")->AddComponent<engine::ui::Sprite>();
    first->SetAtlas(atlas);
    second->SetAtlas(atlas);
    first->SetGray();
    second->SetGray();

    // The gray atlas is stored under the source name plus "_gray". Both sprites are compared with
    // its one material, so a separate gray copy for each sprite would fail here.
    std::shared_ptr<engine::ui::Atlas> gray = mgr->GetGrayAtlas("Common_gray");
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(first->material(), gray->sprite_material);
    EXPECT_EQ(second->material(), gray->sprite_material);
    EXPECT_EQ(gray->sprite_material->shader, core::QxResourceMgr::kGrayShader);
    EXPECT_EQ(gray->sprite_material->main_texture, "Common_tex");
    EXPECT_EQ(mgr->GetGrayAtlas("Common"), nullptr);  // names match exactly

    first->ResetOriginAtlas();
    EXPECT_EQ(first->material(), atlas->sprite_material);
    core::QxResourceMgr::Release();
}

TEST_F(CoreWiringTest, LocalizationTemplateLoadsItsLanguagesByResourcePath) {
    // The file has to exist before the template is instantiated, since the languages are read
    // without a driver step in between.
    Write(package / "Resources/Localization/English.txt", "OK = Fine\nbroken line\nBYE = Bye\n");
    nlohmann::json document = {
        {"name", "Localization"},
        {"components",
         {{{"type", "QxLocalization"},
           {"fields",
            {{"m_currLanguage", "English"},
             {"m_languages", {"Localization/Missing", "Localization/English", "../outside"}}}}}}}};
    std::string error;
    auto parsed = engine::ParseObjectTemplate(document, GameRegistry(), &error);
    ASSERT_TRUE(parsed) << error;
    SceneObject* made = engine::Instantiate(*parsed, scene, nullptr, GameRegistry());
    ASSERT_NE(made, nullptr);

    auto* l = made->GetComponent<core::QxLocalization>();
    // Entries that cannot be loaded keep their place in the list, so the indexes below still match
    // the order in the template.
    ASSERT_EQ(l->m_languages.size(), 3u);
    EXPECT_EQ(l->m_languages[0].name, "Missing");
    EXPECT_FALSE(l->m_languages[0].bytes.has_value());
    EXPECT_FALSE(l->m_languages[2].bytes.has_value());  // refused, not read
    EXPECT_EQ(engine::ui::Localization::language(), "English");
    EXPECT_EQ(engine::ui::Localization::Get("OK"), "Fine");
    EXPECT_EQ(engine::ui::Localization::Get("BYE"), "Bye");
    // The line without "=" made no entry, and a key that is not in the table comes back as its own
    // text.
    EXPECT_EQ(engine::ui::Localization::Get("broken line"), "broken line");
}

TEST_F(CoreWiringTest, UpdateLanguageReadsTheDataFileAsItStands) {
    EXPECT_FALSE(core::QxLocalization::UpdateLanguage());
    EXPECT_FALSE(engine::ui::Localization::SetLanguage("Chinese"));

    // The doubled backslash puts two characters, a backslash and an n, into the file. Looking up
    // TWO then gives a real line break, so the escape is resolved while loading.
    Write(data / "Xml/RC2/Chinese.rc2", "OK = Hao\n// a comment\nTWO = a\\nb\n");
    EXPECT_TRUE(core::QxLocalization::UpdateLanguage());
    ASSERT_TRUE(engine::ui::Localization::SetLanguage("Chinese"));
    EXPECT_EQ(engine::ui::Localization::Get("OK"), "Hao");
    EXPECT_EQ(engine::ui::Localization::Get("TWO"), "a\nb");
}

// The shipped scroll-list template builds with the game's registrations.
TEST_F(CoreWiringTest, ShippedEndlessScrollViewTemplateMakesItsRows) {
    // This fixture points the package at its own folder: the shipped one is the source tree's.
    const char* source = std::getenv("QX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    engine::Resources shipped(std::filesystem::path(source) / "assets/Resources", GameRegistry());
    core::QxEndlessScrollView::Info info;
    // Seven items at two per line need four lines, the last one half full, which is the m_maxLine
    // expected below. The clip region fits the numbers shown: 2 x 100 wide and 3 x 80 high.
    info.m_maxSubItem = 7;
    info.m_maxColShow = 2;
    info.m_maxRowShow = 3;
    info.m_itemHeight = 80;
    info.m_subItemWidth = 100;
    info.m_clipRegion = {0, 0, 200, 240};
    std::vector<int> built;
    // The cell is created under the row that is passed in and returned to the view. The lambda
    // refers to locals of this test, so it must not be called after the test ends.
    info.m_onSubItemUpate = [&](SceneObject* row, int, int, int index, glm::vec3) {
        built.push_back(index);
        return scene.CreateObject("cell", row);
    };
    SceneObject* list =
        core::QxEndlessScrollView::Create(info, nullptr, {0, 0, 0}, {1, 1, 1}, &shipped);
    ASSERT_NE(list, nullptr);
    auto* view = list->GetComponent<core::QxEndlessScrollView>();
    ASSERT_NE(view->m_wrapContent.Get(), nullptr);
    ASSERT_NE(view->m_uiPanel.Get(), nullptr);
    ASSERT_NE(view->m_emptyLabelForDrag.Get(), nullptr);
    ASSERT_NE(view->m_emptyLabelForFill.Get(), nullptr);
    EXPECT_EQ(view->m_wrapContent.Get()->object().children().size(), 4u);
    EXPECT_EQ(view->m_maxLine, 4);
}

}  // namespace
