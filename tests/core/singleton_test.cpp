/*
 * Checks the lifetimes of three kinds of single-instance base: one made on first use and released
 * by hand, one that makes its own scene object, and one placed in a scene where the newest to wake
 * replaces the older. The first kind lives outside any test, so its test resets the counters it
 * reads. The other two depend on a live scene, and their tests follow destruction through handles,
 * object counts and a shared trace.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/framework/mono_singleton.h"
#include "core/framework/singleton.h"
#include "core/framework/singleton_mono_mgr.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"

namespace core_test {
namespace {

using ::testing::ElementsAre;

class CountedData : public core::Singleton<CountedData> {
  public:
    // The counters are static so that they outlast the instance they count, while value belongs to
    // the instance and so shows whether a fresh one was made.
    static inline int creates = 0;
    static inline int removes = 0;
    int value = 0;

  private:
    // The constructor is private, so the base needs friendship to make the instance.
    friend class core::Singleton<CountedData>;
    CountedData() = default;
    void OnCreate() override { ++creates; }
    void OnRemove() override { ++removes; }
};

TEST(SingletonTest, FirstGetInstanceMakesTheOneInstanceAndRunsOnCreateOnce) {
    CountedData::creates = 0;
    CountedData& first = CountedData::GetInstance();
    first.value = 42;
    CountedData& second = CountedData::GetInstance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.value, 42);
    EXPECT_EQ(CountedData::creates, 1);

    CountedData::removes = 0;
    CountedData::Release();
    EXPECT_EQ(CountedData::removes, 1);
    // The 42 written earlier is gone and creates goes from 1 to 2, so a call after Release starts
    // a new life instead of returning the old state.
    EXPECT_EQ(CountedData::GetInstance().value, 0);
    EXPECT_EQ(CountedData::creates, 2);
}

class PoolLikeMgr : public core::MonoSingleton<PoolLikeMgr> {
  public:
    // The made object takes this name, and the error logged when there is no scene contains it.
    static constexpr std::string_view kTypeName = "PoolLikeMgr";
    bool woke = false;

  private:
    void Awake() override { woke = true; }
};

TEST(MonoSingletonTest, GetInstanceMakesAKeptObjectNamedAfterTheTypeAndRemakesItWhenGone) {
    engine::Scene scene;
    PoolLikeMgr* made = PoolLikeMgr::GetInstance(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->woke);
    EXPECT_EQ(made->object().name(), "PoolLikeMgr");
    EXPECT_EQ(PoolLikeMgr::GetInstance(nullptr), made);
    EXPECT_EQ(scene.ObjectCount(), 1u);

    // The handle can still be asked about the object after its destruction, which a raw pointer
    // cannot. A remade object may also reuse the old address, so comparing pointers would prove
    // nothing.
    engine::Handle<PoolLikeMgr> handle = engine::HandleOf(made);
    scene.LoadScene("next", nullptr);
    EXPECT_FALSE(handle.IsGone());
    EXPECT_EQ(PoolLikeMgr::GetInstance(nullptr), made);

    scene.DestroyImmediate(&made->object());
    PoolLikeMgr* remade = PoolLikeMgr::GetInstance(nullptr);
    ASSERT_NE(remade, nullptr);
    EXPECT_TRUE(handle.IsGone());
    EXPECT_EQ(remade->object().name(), "PoolLikeMgr");
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST(MonoSingletonTest, GetInstanceWithoutASceneGivesNothing) {
    // The capture must exist before the call whose error it is to hold.
    engine::log::Capture log;
    EXPECT_EQ(PoolLikeMgr::GetInstance(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "PoolLikeMgr"));
}

// A scene-shape manager that records its wake and whether the one before it was gone by then.
class SceneMgr : public core::SingletonMonoMgr<SceneMgr> {
  public:
    explicit SceneMgr(std::vector<std::string>& trace) : trace_(trace) {}

  private:
    // Instance() already gives this manager here, so registration comes before the hook.
    void OnAwake() override {
        trace_.push_back(object().name() + " woke, registered " + Instance()->object().name());
    }
    void OnDestroy() override { trace_.push_back(object().name() + " destroyed"); }

    std::vector<std::string>& trace_;
};

class SingletonMonoMgrTest : public ::testing::Test {
  protected:
    SceneMgr* Place(const std::string& name) {
        return scene.CreateObject(name)->AddComponent<SceneMgr>(trace);
    }

    // Declared before the scene and so destroyed after it: managers hold a reference to this
    // vector and write to it from OnDestroy.
    std::vector<std::string> trace;
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
};

TEST_F(SingletonMonoMgrTest, NewestToWakeReplacesTheOlderAtOnce) {
    SceneMgr* first = Place("first");
    EXPECT_EQ(SceneMgr::Instance(), first);

    SceneMgr* second = Place("second");
    EXPECT_EQ(SceneMgr::Instance(), second);
    EXPECT_EQ(scene.Find("first"), nullptr);
    // The older one is gone before the newer one's own wake work runs.
    EXPECT_THAT(trace, ElementsAre("first woke, registered first", "first destroyed",
                                   "second woke, registered second"));

    // Destroying the registered manager empties the registration, so Instance() gives nullptr and
    // not a stale pointer.
    scene.DestroyImmediate(&second->object());
    EXPECT_EQ(SceneMgr::Instance(), nullptr);
}

TEST_F(SingletonMonoMgrTest, InASceneLoadTheLastToWakeWins) {
    scene.LoadScene("level", [&](engine::Scene&) {
        Place("placed first");
        Place("placed second");
    });
    ASSERT_NE(SceneMgr::Instance(), nullptr);
    EXPECT_EQ(SceneMgr::Instance()->object().name(), "placed second");
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(SingletonMonoMgrTest, OlderWhoseCodeIsRunningIsDestroyedAtTheEndOfTheFrame) {
    // The older manager makes its successor from inside its own frame update.
    struct Spawner : engine::Component {
        // A pointer, since Spawner is made without arguments. It must be set before the first
        // frame, because Update dereferences it.
        std::vector<std::string>* trace = nullptr;
        bool spawned = false;
        void Update() override {
            if (spawned) {
                return;
            }
            spawned = true;
            scene().CreateObject("newer")->AddComponent<SceneMgr>(*trace);
            // Its own object must still be there for the rest of this hook.
            trace->push_back(object().name() + " still running");
        }
    };
    SceneMgr* older = Place("older");
    auto* spawner = older->object().AddComponent<Spawner>();
    spawner->trace = &trace;
    // Taken before the step, since the older object no longer exists once the frame ends.
    engine::Handle<engine::SceneObject> older_object = older->object().handle();
    // Drops the line written when the older manager woke, leaving only what the step adds.
    trace.clear();

    engine::log::Capture log;
    driver.Step();

    EXPECT_TRUE(older_object.IsGone());
    EXPECT_EQ(SceneMgr::Instance()->object().name(), "newer");
    EXPECT_THAT(trace, ElementsAre("newer woke, registered newer", "older still running",
                                   "older destroyed"));
}

}  // namespace
}  // namespace core_test
