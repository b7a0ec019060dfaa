#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/first_scene.h"
#include "core/framework/qx_app_manager.h"
#include "core/pool/qx_object_pool_mgr.h"
#include "core/resources/qx_resource_mgr.h"
#include "core/timers/qx_timer_mgr.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/ui/atlas.h"
#include "engine/ui/ui_camera.h"
#include "engine/virtual_clock_driver.h"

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

class FirstSceneTest : public ::testing::Test {
  protected:
    FirstSceneTest() {
        scene.LoadScene(app::kFirstSceneName, [](engine::Scene& s) {
            app::BuildFirstScene(s, app::AppContext{"/tmp/qx-first-scene"});
        });
        driver.Run(3);
    }
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

// The managers appear as roots in the order the start-up object makes them, after the objects
// the scene places, and all of them outlive scene loads.
TEST_F(FirstSceneTest, StartUpMakesTheManagersInOrderAndTheyOutliveSceneLoads) {
    ASSERT_NE(scene.Find("QxAppManager"), nullptr);
    EXPECT_NE(scene.Find("QxAppManager")->GetComponent<core::QxAppManager>(), nullptr);
    const std::vector<std::string> kept = {"QxAppManager",    "UIRoot",     "QxResourceMgr",
                                           "QxObjectPoolMgr", "QxTimerMgr", "QxPlatformFuncWrapMgr",
                                           "HttpMgr"};
    std::vector<std::string> placed = kept;
    placed.insert(placed.begin() + 1, {"QxSdkMgr", "QxAdMobMgr"});
    placed.insert(placed.begin() + 4, "QxSoundMgr");  // lives with the first scene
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

}  // namespace
}  // namespace app_test
