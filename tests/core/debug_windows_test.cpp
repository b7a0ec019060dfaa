/*
 * Drives the debug windows and the loading window on a virtual clock, with the UI root and the
 * shipped templates in place. Most loading tests build a small object tree by hand, add the
 * loading component last and then step the clock to watch labels, bar and finish broadcast. The
 * loading window takes its scene name, loader and running flag from static members, and the data
 * path, screen aspect and review flag are static too. Tests that change such a value set it again
 * before they end, or it would leak into the next test.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/debug/async_loading_scene.h"
#include "core/debug/qx_debug_window.h"
#include "core/debug/scene_template_loader.h"
#include "core/debug/test_window_a.h"
#include "core/events/messenger.h"
#include "core/framework/core_components.h"
#include "core/framework/qx_app_manager.h"
#include "core/utils/qx_random.h"
#include "core/utils/qx_utils.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "core/windows/qx_window_pointer.h"
#include "engine/app_paths.h"
#include "engine/log.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_widget.h"
#include "engine/ui/ui_camera.h"
#include "engine/virtual_clock_driver.h"
#include "tests/support/unique_temp_dir.h"
#include "tests/support/window_test_helpers.h"

namespace {

using core::QxUIWindowMgr;
using core::QxWindowID;

std::filesystem::path ShippedResources() {
    return engine::app_paths::ResourcesPath();
}

class DebugWindowsTest : public ::testing::Test {
  protected:
    // The resources object has already been given the registry while it was empty. Filling it here
    // is early enough, because templates are only needed once a test opens a window.
    DebugWindowsTest() {
        core::RegisterCoreComponents(registry);
        engine::RegisterUiComponents(registry);
        mgr = QxUIWindowMgr::CreateUIRoot(scene);
        mgr->SetResources(&resources);
    }
    bool Shown(QxWindowID id) const { return window_test::Shown(*mgr, id); }
    std::string Text(QxWindowID id, const char* path) const { return window_test::Text(id, path); }
    bool Tap(QxWindowID id, const char* path) { return window_test::Tap(driver, id, path); }
    void RunSeconds(double s) { window_test::RunSeconds(driver, s); }

    // The order of these members matters: the resources are built from the registry and the driver
    // from the scene, so each must follow what it uses. Destruction then runs the other way round,
    // users first.
    engine::ComponentRegistry registry;
    engine::Resources resources{ShippedResources(), registry};
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    QxUIWindowMgr* mgr = nullptr;
};

TEST_F(DebugWindowsTest, TestCaseOpensWindowAWhoseButtonLeadsToTheWaitingWindow) {
    scene.CreateObject("TestCase")->AddComponent<core::TestCase_Window>();
    // The test case opens window A only when the clock moves, so the window is looked up after a
    // step and not straight after AddComponent.
    driver.Step();
    ASSERT_NE(mgr->GetWindow(static_cast<int>(QxWindowID::E_WINDOW_ID_TEST_A)), nullptr);
    driver.Step();  // window A starts and binds its button
    ASSERT_TRUE(Tap(QxWindowID::E_WINDOW_ID_TEST_A, "TestBtn"));
    EXPECT_EQ(Text(QxWindowID::E_WINDOW_ID_QUERY, "PanelRoot/Content"), "WindowA");
    // An inactive left button means that the query was opened in its one-button form.
    EXPECT_FALSE(
        core::QxFindWindowWidget(QxWindowID::E_WINDOW_ID_QUERY, "PanelRoot/BtnGrid/LeftBtn")
            ->active_self());
    EXPECT_FALSE(Shown(QxWindowID::E_WINDOW_ID_WAITING));
    // The query ignores taps while it pops up. Half a second is enough for that animation to end,
    // so the tap on the right button counts.
    RunSeconds(0.5);
    ASSERT_TRUE(Tap(QxWindowID::E_WINDOW_ID_QUERY, "PanelRoot/BtnGrid/RightBtn"));
    EXPECT_TRUE(Shown(QxWindowID::E_WINDOW_ID_WAITING));
}

TEST_F(DebugWindowsTest, DebugWindowLogsBusMessagesUntilDestroyed) {
    engine::SceneObject* root = scene.CreateObject("DebugWindow");
    engine::SceneObject* panel = scene.CreateObject("LogPanel", root);
    engine::SceneObject* line = scene.CreateObject("LogLabel", panel);
    auto* label = line->AddComponent<engine::ui::Label>();
    scene.CreateObject("HideLogBtn", root);
    scene.CreateObject("ShowLogBtn", root);
    // Added after its child objects, so that the panel, the label and both buttons are there for
    // it to find.
    auto* window = root->AddComponent<core::QxDebugWindow>();

    core::Messenger::Broadcast<core::QxMacro::ADD_LOG_MSG>(std::string("first"));
    core::Messenger::Broadcast<core::QxMacro::ADD_LOG_MSG>(std::string("second"));
    // Each message is appended with its own line break, so the text also ends in one.
    EXPECT_EQ(label->text(), "first\nsecond\n");

    // The handlers are called directly, without a tap through the camera, so this checks what the
    // buttons do and not whether they can be hit.
    engine::ui::ClickListener::Get(*root->FindChild("HideLogBtn"))->on_click(*root);
    EXPECT_FALSE(panel->active_self());
    engine::ui::ClickListener::Get(*root->FindChild("ShowLogBtn"))->on_click(*root);
    EXPECT_TRUE(panel->active_self());

    // Only the component is destroyed, while its object stays. The step lets the destruction take
    // effect before the listener is looked for; a listener left behind would be called on a dead
    // component.
    scene.Destroy(window);
    driver.Step();
    EXPECT_FALSE(core::Messenger::HasListeners(core::QxMacro::ADD_LOG_MSG));
}

// Records the finish broadcasts.
class FinishProbe : public engine::Component {
  public:
    // A count instead of a flag, so that a finish broadcast sent twice is noticed.
    int finished = 0;
    void OnFinish() { ++finished; }
};

TEST_F(DebugWindowsTest, LoadingWindowShowsProgressAndBroadcastsTheFinish) {
    // The loader below reads this variable through a reference, so the test moves the load forward
    // by assigning to it. Half a percent is the first value, chosen below one whole percent.
    float progress = 0.005f;
    std::string loaded;
    core::AsyncLoadingScene::m_staSceneLoader = [&](const std::string& name) {
        loaded = name;
        return core::AsyncLoadingScene::LoadProgress([&progress] { return progress; });
    };
    auto* probe = scene.CreateObject("Probe")->AddComponent<FinishProbe>();
    core::Messenger::AddListener<core::QxMacro::CST_SWITCH_SCENE_FINISH>(probe,
                                                                         &FinishProbe::OnFinish);
    // The name is read from this static member, so it must be set before the loading component
    // starts its work.
    core::AsyncLoadingScene::m_staSceneName = "Level2";
    engine::SceneObject* root = scene.CreateObject("Loading");
    auto* percent = scene.CreateObject("PercentLabel", root)->AddComponent<engine::ui::Label>();
    auto* bar = scene.CreateObject("ProgressBar", root)->AddComponent<engine::ui::ProgressBar>();
    root->AddComponent<core::AsyncLoadingScene>();

    // No second load while this one runs; the first name stays.
    EXPECT_EQ(core::AsyncLoadingScene::LoadingScene("Other", false), nullptr);
    EXPECT_EQ(core::AsyncLoadingScene::m_staSceneName, "Level2");

    driver.Run(3);
    EXPECT_EQ(loaded, "Level2");
    // A progress of 0.005 is half a percent, yet the label shows 1% and the bar 0.01: the display
    // starts at one percent and not at zero.
    EXPECT_EQ(percent->text(), "1%");
    EXPECT_FLOAT_EQ(bar->value(), 0.01f);
    progress = 0.999f;
    driver.Step();
    // 99.9 percent is shown as 99% and not rounded up, so 100% appears only when the load is
    // really done. The finish broadcast waits for the same moment.
    EXPECT_EQ(percent->text(), "99%");
    EXPECT_EQ(probe->finished, 0);
    progress = 1;
    driver.Step();
    EXPECT_EQ(percent->text(), "100%");
    EXPECT_EQ(probe->finished, 1);
    // The window is still alive and progress stays at 1 during this time, so a broadcast repeated
    // on each step would raise the count.
    RunSeconds(0.2);
    EXPECT_EQ(probe->finished, 1);  // once
    scene.Destroy(root);
    driver.Step();
    // The running flag has to fall with the window. While it is set, LoadingScene refuses to start
    // another load and returns null.
    EXPECT_FALSE(core::AsyncLoadingScene::mStaIsLoadingNow);
    core::AsyncLoadingScene::m_staSceneLoader = nullptr;
}

// The loader of scene templates, through the loading window: the objects not kept give way to
// the parts of "Scenes/NAME", the window (kept) finishes at 100 % and the cached assets nobody
// holds are let go; a name without a template loads nothing, says so, and does not hang.
TEST_F(DebugWindowsTest, LoadingWindowLoadsASceneTemplate) {
    const std::filesystem::path folder = test_support::UniqueTempDir("qx_scene_loader_");
    std::filesystem::create_directories(folder / "Scenes");
    std::ofstream(folder / "Scenes/Arena.json") << R"({"name": "Arena", "children": [
        {"name": "Floor", "components": [{"type": "Label", "fields": {"text": "floor"}}]},
        {"name": "Gate", "children": [{"name": "Door"}]}]})";
    engine::Resources scenes(folder, registry);
    // The loader works on this test's scene and folder, both locals or fixture members, so it too
    // is removed from the static member at the end.
    core::AsyncLoadingScene::m_staSceneLoader = core::SceneTemplateLoader(scene, scenes);
    auto* probe = scene.CreateObject("Probe")->AddComponent<FinishProbe>();
    // The probe must outlive the change of scene, or there would be nobody left to count the
    // finish of either load.
    scene.DontDestroyOnLoad(&probe->object());
    core::Messenger::AddListener<core::QxMacro::CST_SWITCH_SCENE_FINISH>(probe,
                                                                         &FinishProbe::OnFinish);
    scene.CreateObject("OldLevel");
    { engine::Resources::Global().LoadTexture("Atlases/Reward"); }  // cached, held by nobody
    // Taken while the texture is cached but no longer held. The count after the Arena load must be
    // lower, which shows that unheld assets were dropped.
    const size_t cached = engine::Resources::Global().CachedCount();
    ASSERT_GT(cached, 0u);

    // The order matters: Arena comes first, so the pass with the missing template can check that
    // Arena's Floor is still there.
    for (const char* name : {"Arena", "Nowhere"}) {
        SCOPED_TRACE(name);
        // A fresh capture for each name, so the error found in the second pass cannot come from
        // the first.
        engine::log::Capture log;
        core::AsyncLoadingScene::m_staSceneName = name;
        engine::SceneObject* root = scene.CreateObject("Loading");
        scene.DontDestroyOnLoad(root);
        root->AddComponent<core::AsyncLoadingScene>();
        // The probe counts over both passes, so each pass compares with the count at its own
        // start.
        const int before = probe->finished;
        // Stops at the finish or after 20 steps. The limit turns a load that never finishes into a
        // failed expectation instead of a test that hangs.
        for (int i = 0; i < 20 && probe->finished == before; ++i) {
            driver.Step();
        }
        // A missing template still has to send exactly one finish, because those who wait for the
        // broadcast would otherwise wait for ever.
        EXPECT_EQ(probe->finished, before + 1);
        scene.Destroy(root);
        driver.Step();
        if (std::string(name) == "Arena") {
            EXPECT_EQ(scene.name(), "Arena");
            EXPECT_EQ(scene.Find("OldLevel"), nullptr);
            ASSERT_NE(scene.Find("Floor"), nullptr);
            EXPECT_EQ(scene.Find("Floor")->parent(), nullptr);  // a root of the scene
            EXPECT_EQ(scene.Find("Floor")->GetComponent<engine::ui::Label>()->text(), "floor");
            // The path is looked up from a root object, so Gate must have become a root of the
            // scene and kept Door as its child.
            EXPECT_NE(scene.Find("Gate/Door"), nullptr);
            EXPECT_NE(scene.Find("Probe"), nullptr);  // kept
            EXPECT_LT(engine::Resources::Global().CachedCount(), cached);
        } else {
            EXPECT_TRUE(log.Contains(engine::log::Level::Error, "no template Scenes/Nowhere"));
            EXPECT_NE(scene.Find("Floor"), nullptr);  // nothing changed
        }
    }
    core::AsyncLoadingScene::m_staSceneLoader = nullptr;
    std::filesystem::remove_all(folder);
}

TEST_F(DebugWindowsTest, LoadingWindowShowsOneOfTheFourTips) {
    engine::ui::Localization::Set("English", {{"LOADING_SCENE_TIP_1", "one"},
                                              {"LOADING_SCENE_TIP_2", "two"},
                                              {"LOADING_SCENE_TIP_3", "three"},
                                              {"LOADING_SCENE_TIP_4", "four"}});
    engine::ui::Localization::SetLanguage("English");
    // A fixed seed makes the sequence of tips the same on each run, so the test cannot fail by
    // chance.
    core::QxRandom::GetInstance().SetSeed(19);
    std::set<std::string> shown;
    // With four equally likely tips, the chance that 200 draws miss a given one is 0.75 to the
    // power of 200, which is practically nil.
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject* root = scene.CreateObject("Loading");
        auto* tip = scene.CreateObject("TipLabel", root)->AddComponent<engine::ui::Label>();
        root->AddComponent<core::AsyncLoadingScene>();
        // The step starts the new window, which sets its tip, before the label is read.
        driver.Step();
        shown.insert(tip->text());
        scene.Destroy(root);
    }
    driver.Step();
    // Comparing whole sets proves two things: each tip turned up, and no other text did, such as
    // an untranslated key or an empty label.
    EXPECT_EQ(shown, (std::set<std::string>{"four", "one", "three", "two"}));
    engine::ui::Localization::Reset();
}

TEST_F(DebugWindowsTest, LoadingWindowTakesItsPictureAndFitsItsCamera) {
    const std::filesystem::path data = test_support::UniqueTempDir("qx_loading_");
    std::filesystem::create_directories(data / "AssetBundles/Textures");
    // A JPEG of 48 x 16 pixels (the start-of-frame marker is all the reader needs).
    std::ofstream(data / "AssetBundles/Textures/loading_bg", std::ios::binary)
        << std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x00\x10\x00\x30", 17);
    // The data path is process-wide, so it is set again below before the folder it points to is
    // removed.
    engine::app_paths::SetDataPath(data);
    core::QxUtils::m_staScreenAspect = core::ScreenAspect::E_4_3;

    engine::SceneObject* root = scene.CreateObject("Loading");
    auto* bg = scene.CreateObject("Background", root)->AddComponent<engine::ui::TextureWidget>();
    auto* camera = scene.CreateObject("Camera", root)->AddComponent<engine::ui::UiCamera>();
    root->AddComponent<core::AsyncLoadingScene>();
    // No step has run yet, so the picture was loaded inside AddComponent. The data path, the
    // aspect and the child objects therefore have to be ready before that call.
    ASSERT_NE(bg->main_texture, nullptr);
    EXPECT_EQ(bg->main_texture->width, 48);
    EXPECT_EQ(bg->main_texture->format, engine::TextureFormat::RGB24);
    EXPECT_FLOAT_EQ(camera->aspect, 1.777778f);
    // A 16:9 picture on a 4:3 screen fills 1.3333 / 1.7778 = 0.75 of the height. The remaining
    // 0.25 is split into equal bars, so the view starts at 0.125.
    EXPECT_FLOAT_EQ(camera->rect.y, 0.125f);

    core::QxUtils::m_staScreenAspect = core::ScreenAspect::E_16_9;
    engine::app_paths::SetDataPath({});
    std::filesystem::remove_all(data);
    scene.Destroy(root);
    driver.Step();
}

TEST_F(DebugWindowsTest, LoadingWindowInReviewModeHidesItsPictureTipAndBar) {
    // The flag is raised only around AddComponent. The expectations still hold after it is
    // lowered, so the window reads it while it is being added.
    core::QxAppManager::m_staIsForApCheck = true;
    engine::SceneObject* root = scene.CreateObject("Loading");
    engine::SceneObject* bg = scene.CreateObject("Background", root);
    auto* tip = scene.CreateObject("TipLabel", root)->AddComponent<engine::ui::Label>();
    auto* bar = scene.CreateObject("ProgressBar", root)->AddComponent<engine::ui::ProgressBar>();
    root->AddComponent<core::AsyncLoadingScene>();
    core::QxAppManager::m_staIsForApCheck = false;
    EXPECT_FALSE(bg->active_self());
    // The tip is hidden by switching off its label component, while the picture and the bar are
    // hidden by deactivating their objects. That is why the checks differ.
    EXPECT_FALSE(tip->enabled());
    EXPECT_FALSE(bar->object().active_self());
    scene.Destroy(root);
    driver.Step();
}

// Shown again in review mode (not a fake model), the window hides its tip and bar once more.
TEST_F(DebugWindowsTest, LoadingWindowReEnabledInReviewModeHidesItsTipAndBar) {
    engine::SceneObject* root = scene.CreateObject("Loading");
    auto* tip = scene.CreateObject("TipLabel", root)->AddComponent<engine::ui::Label>();
    auto* bar = scene.CreateObject("ProgressBar", root)->AddComponent<engine::ui::ProgressBar>();
    root->AddComponent<core::AsyncLoadingScene>();
    EXPECT_TRUE(tip->enabled());
    // Deactivating the window ends its claim on the running flag, and activating it takes the
    // claim up again, as the two checks of mStaIsLoadingNow show.
    root->SetActive(false);
    EXPECT_FALSE(core::AsyncLoadingScene::mStaIsLoadingNow);
    core::QxAppManager::m_staIsForApCheck = true;
    // The review flag was down when the window was first enabled, so the tip could only be hidden
    // by this second enabling.
    root->SetActive(true);
    core::QxAppManager::m_staIsForApCheck = false;
    EXPECT_TRUE(core::AsyncLoadingScene::mStaIsLoadingNow);
    EXPECT_FALSE(tip->enabled());
    EXPECT_FALSE(bar->object().active_self());
    scene.Destroy(root);
    driver.Step();
}

}  // namespace
