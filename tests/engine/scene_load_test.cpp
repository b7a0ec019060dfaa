/*
 * Checks how loading a scene replaces its objects: which ones survive, when the swap happens and
 * what a throwing builder leaves behind. Each test passes LoadScene a builder callback or null,
 * and probes record their hooks in the shared trace, so the order of teardown and construction can
 * be compared. Outside a frame the load completes within the call; during one it waits for the
 * end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "test_support.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SceneLoadTest : public SceneTest {};

TEST_F(SceneLoadTest, KeptObjectsSurviveAndTheRestIsReplaced) {
    scene.LoadScene("first", [&](engine::Scene& s) {
        auto* kept = s.CreateObject("kept");
        kept->AddComponent<Probe>(trace, "kept");
        s.CreateObject("kept-child", kept);
        s.DontDestroyOnLoad(kept);
        s.CreateObject("level")->AddComponent<Probe>(trace, "level");
    });
    EXPECT_EQ(scene.name(), "first");
    // Runs the first frame now, so that the Start entries of these probes do not mix with the
    // trace of the second load.
    driver.Step();
    trace.clear();

    scene.LoadScene("second", [&](engine::Scene& s) {
        s.CreateObject("fresh")->AddComponent<Probe>(trace, "fresh");
    });
    EXPECT_EQ(scene.name(), "second");
    EXPECT_NE(scene.Find("kept"), nullptr);
    EXPECT_NE(scene.Find("kept/kept-child"), nullptr);
    EXPECT_EQ(scene.Find("level"), nullptr);
    // The old level is torn down before the builder creates anything, and the kept probe gets no
    // hook call from the load.
    EXPECT_THAT(trace,
                ElementsAre("level.OnDisable", "level.OnDestroy", "fresh.Awake", "fresh.OnEnable"));
    trace.clear();
    driver.Step();
    EXPECT_THAT(Only(trace, "kept.Update"), ElementsAre("kept.Update"));
    EXPECT_THAT(Only(trace, "fresh.Start"), ElementsAre("fresh.Start"));
}

TEST_F(SceneLoadTest, KeepingAChildKeepsItsWholeRoot) {
    auto* root = scene.CreateObject("root");
    scene.DontDestroyOnLoad(scene.CreateObject("child", root));
    // A null builder is accepted and simply adds nothing to the new scene.
    scene.LoadScene("next", nullptr);
    EXPECT_NE(scene.Find("root/child"), nullptr);
}

TEST_F(SceneLoadTest, LoadRequestedDuringAFrameHappensAtItsEnd) {
    auto* old = scene.CreateObject("old")->AddComponent<Probe>(trace, "old");
    old->On("Update", [&](Probe& p) {
        p.On("Update", nullptr);
        p.scene().LoadScene("next", [&](engine::Scene& s) {
            // Runs after the Update hook has returned, so it may use only what outlives that call,
            // here the fixture's trace.
            trace.push_back("building");
            s.CreateObject("new");
        });
        // Still the old, empty name, because the load is only queued at this point.
        EXPECT_EQ(p.scene().name(), "");
    });
    trace.clear();
    driver.Step();
    // The old object completes its frame, LateUpdate included, before it is torn down and the
    // builder runs.
    EXPECT_THAT(trace, ElementsAre("old.Start", "old.FixedUpdate", "old.Update", "old.LateUpdate",
                                   "old.OnDisable", "old.OnDestroy", "building"));
    EXPECT_EQ(scene.name(), "next");
    EXPECT_NE(scene.Find("new"), nullptr);
    EXPECT_EQ(scene.Find("old"), nullptr);
}

TEST_F(SceneLoadTest, AFailingBuilderIsLoggedAndKeepsWhatItBuilt) {
    engine::log::Capture log;
    scene.LoadScene("broken", [&](engine::Scene& s) {
        s.CreateObject("built")->AddComponent<Probe>(trace, "built");
        throw std::runtime_error("missing template");
    });
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "missing template"));
    // The exception does not leave LoadScene, and with no OnDisable or OnDestroy entry the object
    // built before the throw stays in place.
    EXPECT_THAT(trace, ElementsAre("built.Awake", "built.OnEnable"));
}

}  // namespace
}  // namespace engine_test
