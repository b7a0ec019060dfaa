#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/first_scene.h"
#include "core/framework/qx_app_manager.h"
#include "core/timers/qx_timer_mgr.h"
#include "engine/scene.h"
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

TEST(FirstSceneTest, StartUpObjectMakesTheManagersThatOutliveSceneLoads) {
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    scene.LoadScene(app::kFirstSceneName, [](engine::Scene& s) {
        app::BuildFirstScene(s, app::AppContext{"/tmp/qx-first-scene"});
    });
    driver.Run(3);

    ASSERT_NE(scene.Find("QxAppManager"), nullptr);
    EXPECT_NE(scene.Find("QxAppManager")->GetComponent<core::QxAppManager>(), nullptr);
    EXPECT_NE(core::QxTimerMgr::GetInstance(nullptr), nullptr);
    EXPECT_THAT(RootNames(scene), ElementsAre("QxAppManager", "QxTimerMgr"));

    scene.LoadScene("another", nullptr);
    driver.Run(1);
    EXPECT_THAT(RootNames(scene), ElementsAre("QxAppManager", "QxTimerMgr"));
}

}  // namespace
}  // namespace app_test
