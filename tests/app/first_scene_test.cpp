#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/first_scene.h"
#include "core/dialogs/qx_query_window.h"
#include "core/framework/qx_app_manager.h"
#include "core/pool/qx_object_pool_mgr.h"
#include "core/resources/qx_resource_mgr.h"
#include "core/timers/qx_timer_mgr.h"
#include "core/timers/timer_mgr.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "core/windows/qx_window_pointer.h"
#include "data/qx_local_data_mgr.h"
#include "engine/app_paths.h"
#include "engine/scene.h"
#include "engine/storage/shared_storage.h"
#include "engine/templates/component_registry.h"
#include "engine/ui/atlas.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/virtual_clock_driver.h"
#include "tests/support/unique_temp_dir.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> RootNames(const engine::Scene& scene) {
    std::vector<std::string> names;
    for (const engine::SceneObject* root : scene.roots()) {
        names.push_back(root->name());
    }
    return names;
}

std::vector<std::string> ChildNames(const engine::SceneObject& object) {
    std::vector<std::string> names;
    for (const engine::SceneObject* child : object.children()) {
        names.push_back(child->name());
    }
    return names;
}

// Sets the locale variables for its lifetime, as a user's session would.
class LocaleSet {
  public:
    explicit LocaleSet(const char* locale) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LC_ALL", locale, 1);
    }
    ~LocaleSet() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i]) {
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(kNames[i]);
            }
        }
    }

  private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

class FirstSceneTest : public ::testing::Test {
  protected:
    explicit FirstSceneTest(const char* locale = "en_GB.UTF-8") : locale_(locale) {
        engine::ui::Localization::Reset();
        // The level manager makes the save store as it starts: in this test's own folder.
        engine::app_paths::SetDataPath(data_dir_);
        scene.LoadScene(app::kFirstSceneName, [this](engine::Scene& s) {
            app::BuildFirstScene(s, app::AppContext{data_dir_});
        });
        driver.Run(3);
    }
    ~FirstSceneTest() override {
        engine::ui::Localization::Reset();
        data::QxLocalDataMgr::Release();
        engine::CloseSharedStorage();
    }

    std::filesystem::path data_dir_ = test_support::UniqueTempDir("qx_first_scene_");

    LocaleSet locale_;
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

// The managers appear as roots in the order the start-up object makes them, after the objects
// the scene places, and all of them outlive scene loads.
TEST_F(FirstSceneTest, StartUpMakesTheManagersInOrderAndTheyOutliveSceneLoads) {
    ASSERT_NE(scene.Find("QxAppManager"), nullptr);
    EXPECT_NE(scene.Find("QxAppManager")->GetComponent<core::QxAppManager>(), nullptr);
    const std::vector<std::string> kept = {"QxAppManager",          "QxLocalization",  "UIRoot",
                                           "QxResourceMgr",         "QxObjectPoolMgr", "QxTimerMgr",
                                           "QxPlatformFuncWrapMgr", "HttpMgr"};
    std::vector<std::string> placed = kept;
    // The scene template's parts: the managers that live with the first scene and the level's
    // objects.
    placed.insert(placed.begin() + 2, {"QxSdkMgr", "QxAdMobMgr"});
    placed.insert(placed.begin() + 5,
                  {"QxSoundMgr", "QxFixedStepMgr", "GameMgr", "EndPlat", "EndArchway",
                   "BuildingParent", "FloorGroupParent", "BossArea", "NormalArea", "FollowGo",
                   "FinishEff", "Player", "Main Camera", "TargetGroup", "CameraController"});
    // Made by the level manager: its map root when it wakes, the first level's boss.
    placed.insert(placed.end(), {"MapRoot", "CharacterBoss"});
    EXPECT_EQ(RootNames(scene), placed);
    EXPECT_NE(core::QxResourceMgr::GetInstance(), nullptr);
    EXPECT_NE(core::QxObjectPoolMgr::GetInstance(), nullptr);
    EXPECT_NE(core::QxTimerMgr::GetInstance(), nullptr);
    EXPECT_EQ(RootNames(scene), placed);  // the lookups above made nothing new

    // The scene-shape managers go with their scene; the start-up managers stay.
    scene.LoadScene("another", nullptr);
    driver.Run(1);
    EXPECT_EQ(RootNames(scene), kept);
}

TEST_F(FirstSceneTest, UiRootHoldsTheCameraAndTheThreeLayerRoots) {
    engine::SceneObject* root = scene.Find("UIRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_THAT(ChildNames(*root),
                ElementsAre("UICamera", "NormalRoot", "HighPriorityRoot", "LowPriorityRoot"));
    core::QxUIWindowMgr* mgr = core::QxUIWindowMgr::SharedInstance();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(&mgr->object(), root);
    EXPECT_EQ(mgr->normalRoot(), scene.Find("UIRoot/NormalRoot"));
    EXPECT_EQ(mgr->highRoot(), scene.Find("UIRoot/HighPriorityRoot"));
    EXPECT_EQ(mgr->lowRoot(), scene.Find("UIRoot/LowPriorityRoot"));
    ASSERT_NE(mgr->camera(), nullptr);
    EXPECT_EQ(&mgr->camera()->object(), scene.Find("UIRoot/UICamera"));
}

TEST_F(FirstSceneTest, StartUpFillsTheAtlasLibraryFromTheShippedAtlases) {
    std::shared_ptr<engine::ui::Atlas> common = engine::ui::AtlasLibrary::Global().Find("Common");
    ASSERT_NE(common, nullptr);
    EXPECT_NE(common->texture, nullptr);
}

TEST_F(FirstSceneTest, StartUpRegistersEngineAndCoreTemplateComponents) {
    const engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
    for (const char* name : {"Sprite", "Label", "UiCamera", "CapsuleCollider", "RigidBody",
                             "Animator", "TimelineDirector", "VirtualCamera", "MeshRenderer",
                             "QxBaseWindow", "QxEndlessScrollView", "QxLocalization"}) {
        EXPECT_NE(registry.Find(name), nullptr) << name;
    }
}

// The UI speaks the user's language from the shipped tables: a dialog opened in the running
// game shows its localised title, not the raw key.
TEST_F(FirstSceneTest, TheUiReadsTheShippedEnglishTable) {
    EXPECT_EQ(engine::ui::Localization::language(), "English");
    EXPECT_EQ(engine::ui::Localization::Get("TIPS"), "Tips");
    core::QxQueryWindow::ShowQueryWindow("", "Delete the save?", "", "", {}, {}, false);
    driver.Step();
    engine::SceneObject* title =
        core::QxFindWindowWidget(core::QxWindowID::E_WINDOW_ID_QUERY, "PanelRoot/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::ui::Label>()->text(), "Tips");
    engine::SceneObject* confirm = core::QxFindWindowWidget(core::QxWindowID::E_WINDOW_ID_QUERY,
                                                            "PanelRoot/BtnGrid/RightBtn/Label");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetComponent<engine::ui::Label>()->text(), "OK");
}

class FirstSceneInGermanTest : public FirstSceneTest {
  protected:
    FirstSceneInGermanTest() : FirstSceneTest("de_DE.UTF-8") {}
};

TEST_F(FirstSceneInGermanTest, ASystemLanguageWithoutATableFallsBackToEnglish) {
    EXPECT_EQ(engine::ui::Localization::language(), "English");
    EXPECT_EQ(engine::ui::Localization::Get("CANCEL"), "Cancel");
}

class FirstSceneInChineseTest : public FirstSceneTest {
  protected:
    FirstSceneInChineseTest() : FirstSceneTest("zh_CN.UTF-8") {}
};

// Multilingual sprites take the language code as they wake.
TEST_F(FirstSceneInChineseTest, SpritesTakeTheLanguageCode) {
    engine::SceneObject* logo = scene.CreateObject("Logo");
    logo->SetActive(false);
    auto* multilingual = logo->AddComponent<engine::ui::Sprite>();
    multilingual->m_isMultiingual = true;
    multilingual->SetSpriteName("title");
    logo->SetActive(true);  // wakes now
    EXPECT_EQ(multilingual->spriteName(), "title_CN");
    // Outside review mode the review suffix is empty.
    EXPECT_EQ(core::QxAppManager::GetPrefabReviewAffix(), "");
}

// Records when its timer fires.
class TimerEar : public engine::Component {
  public:
    std::vector<int64_t> fired;
    void Ring() { fired.push_back(scene().clock().frame_count); }
};

// The running program ticks the timers once per fixed step with the fixed-step length.
TEST_F(FirstSceneTest, TheProgramTicksTheTimers) {
    EXPECT_TRUE(core::TimerMgr::IsTicked());
    auto* ear = scene.CreateObject("Ear")->AddComponent<TimerEar>();
    const int64_t start = scene.clock().frame_count;
    core::TimerMgr::StartTimer({ear, &TimerEar::Ring}, 0.1f);
    driver.Run(20);
    // Taken in at the next step, 0.1 s is exceeded at the sixth.
    EXPECT_EQ(ear->fired, (std::vector<int64_t>{start + 6}));
}

}  // namespace
}  // namespace app_test
