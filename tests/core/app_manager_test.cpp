#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/framework/mono_singleton.h"
#include "core/framework/qx_app_manager.h"
#include "core/framework/qx_debugger.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"

namespace core_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

std::vector<std::string> g_woken;

template <class Self>
class RecordingMgr : public core::MonoSingleton<Self> {
  private:
    void Awake() override { g_woken.push_back(std::string(Self::kTypeName)); }
};
class FirstMgr : public RecordingMgr<FirstMgr> {
  public:
    static constexpr std::string_view kTypeName = "FirstMgr";
};
class SecondMgr : public RecordingMgr<SecondMgr> {
  public:
    static constexpr std::string_view kTypeName = "SecondMgr";
};

std::vector<std::string> RootNames(const engine::Scene& scene) {
    std::vector<std::string> names;
    for (const engine::SceneObject* root : scene.roots()) {
        names.push_back(root->name());
    }
    return names;
}

// Collects the debugger's lines while it lives.
struct DebuggerLines {
    DebuggerLines() {
        previous = core::QxDebugger::SetSink(
            [this](const core::QxDebugger::Line& line) { lines.push_back(line); });
    }
    ~DebuggerLines() { core::QxDebugger::SetSink(std::move(previous)); }
    std::vector<core::QxDebugger::Line> lines;
    core::QxDebugger::Sink previous;
};

TEST(QxAppManagerTest, WakingMakesTheManagersInOrderAndKeepsThemAcrossSceneLoads) {
    g_woken.clear();
    engine::Scene scene;
    scene.LoadScene("first", [](engine::Scene& s) {
        s.CreateObject("QxAppManager")
            ->AddComponent<core::QxAppManager>(
                std::vector<core::QxStartupStep>{core::StartupStepOf<SecondMgr>(),
                                                 core::StartupStepOf<FirstMgr>()},
                "/data");
        s.CreateObject("level object");
    });
    EXPECT_THAT(g_woken, ElementsAre("SecondMgr", "FirstMgr"));

    scene.LoadScene("second", nullptr);
    EXPECT_THAT(RootNames(scene), ElementsAre("QxAppManager", "SecondMgr", "FirstMgr"));
}

TEST(QxAppManagerTest, StartHandsTheDataFolderToTheSilentLog) {
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    scene.CreateObject("QxAppManager")
        ->AddComponent<core::QxAppManager>(std::vector<core::QxStartupStep>{}, "/data/qx");
    DebuggerLines lines;
    driver.Step();

    std::vector<std::string> texts;
    for (const auto& line : lines.lines) {
        texts.push_back(line.text);
    }
    EXPECT_THAT(texts, ElementsAre("AppMananger, start, dataPath=/data/qx",
                                   "AppMananger, start, persistentDataPath=/data/qx"));
}

TEST(QxDebuggerTest, FormatsOnlyForACaptureAndKeepsUnknownPlaceholders) {
    core::QxDebugger::LogFormat("dropped {0}", 1);  // no sink: nothing to see anywhere
    DebuggerLines capture;
    core::QxDebugger::LogErrorFormat("{1} of {0}, {2}, {x}", 3, 2.5, "two");
    core::QxDebugger::LogWarningFormat("only {0} and {5}", "one");
    core::QxDebugger::Log("plain");

    const std::vector<core::QxDebugger::Line>& lines = capture.lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, core::QxDebugger::Level::Error);
    EXPECT_EQ(lines[0].text, "2.5 of 3, two, {x}");
    EXPECT_EQ(lines[1].level, core::QxDebugger::Level::Warning);
    EXPECT_EQ(lines[1].text, "only one and {5}");
    EXPECT_EQ(lines[2].level, core::QxDebugger::Level::Log);
    EXPECT_EQ(lines[2].text, "plain");
}

}  // namespace
}  // namespace core_test
