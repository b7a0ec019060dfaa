/*
 * Checks the application manager, which creates other managers in a given order and holds static
 * settings for the prefab affix, the screen size and the camera viewports, and also the debugger's
 * text formatting. Many of these values are static and outlast a scene, so the tests that change
 * them set them again before they end. Log lines are caught by a sink that is installed for the
 * length of a scope. Two tiny managers record their own waking to make the creation order visible.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/framework/mono_singleton.h"
#include "core/framework/qx_app_manager.h"
#include "core/framework/qx_debugger.h"
#include "core/utils/qx_utils.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "engine/ui/ui_camera.h"
#include "engine/virtual_clock_driver.h"

namespace core_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// The startup steps create the managers, so a test has no chance to hand them a list; they write
// to this shared one instead. A test must clear it first.
std::vector<std::string> g_woken;

// Base for the recording managers. Each passes itself as Self, and Awake reads the name from it,
// which works because the body is only instantiated once Self is complete.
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
    // SetSink returns the sink that was there before, and it is kept for the destructor. The
    // lambda holds this pointer, so the object must not be copied or moved while it is installed.
    DebuggerLines() {
        previous = core::QxDebugger::SetSink(
            [this](const core::QxDebugger::Line& line) { lines.push_back(line); });
    }
    // Putting the old sink back also removes the lambda before the list it writes to is destroyed.
    ~DebuggerLines() { core::QxDebugger::SetSink(std::move(previous)); }
    std::vector<core::QxDebugger::Line> lines;
    core::QxDebugger::Sink previous;
};

TEST(QxAppManagerTest, WakingMakesTheManagersInOrderAndKeepsThemAcrossSceneLoads) {
    g_woken.clear();
    engine::Scene scene;
    // The steps name SecondMgr before FirstMgr, against the order of their declarations, so the
    // recorded order can only come from this list.
    scene.LoadScene("first", [](engine::Scene& s) {
        s.CreateObject("QxAppManager")
            ->AddComponent<core::QxAppManager>(
                std::vector<core::QxStartupStep>{core::StartupStepOf<SecondMgr>(),
                                                 core::StartupStepOf<FirstMgr>()},
                "/data");
        s.CreateObject("level object");
    });
    EXPECT_THAT(g_woken, ElementsAre("SecondMgr", "FirstMgr"));

    // The second load has no setup function. The plain level object disappears, while the manager
    // and the two it created remain as roots.
    scene.LoadScene("second", nullptr);
    EXPECT_THAT(RootNames(scene), ElementsAre("QxAppManager", "SecondMgr", "FirstMgr"));
}

TEST(QxAppManagerTest, StartHandsTheDataFolderToTheSilentLog) {
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    scene.CreateObject("QxAppManager")
        ->AddComponent<core::QxAppManager>(std::vector<core::QxStartupStep>{}, "/data/qx");
    // The capture has to be in place before the first step, because that step starts the component
    // and the lines are logged then.
    DebuggerLines lines;
    driver.Step();

    std::vector<std::string> texts;
    for (const auto& line : lines.lines) {
        texts.push_back(line.text);
    }
    // The component receives one folder and reports it in both lines.
    EXPECT_THAT(texts, ElementsAre("AppMananger, start, dataPath=/data/qx",
                                   "AppMananger, start, persistentDataPath=/data/qx"));
}

TEST(QxDebuggerTest, FormatsOnlyForACaptureAndKeepsUnknownPlaceholders) {
    core::QxDebugger::LogFormat("dropped {0}", 1);  // no sink: nothing to see anywhere
    DebuggerLines capture;
    // Placeholders go by number, not by position: {1} takes 2.5 and {0} takes 3. {x} is not a
    // number and stays as written.
    core::QxDebugger::LogErrorFormat("{1} of {0}, {2}, {x}", 3, 2.5, "two");
    // There is a single argument, so {5} has nothing to take and stays in the text.
    core::QxDebugger::LogWarningFormat("only {0} and {5}", "one");
    core::QxDebugger::Log("plain");

    const std::vector<core::QxDebugger::Line>& lines = capture.lines;
    // The line logged before the capture began is not delivered later, which leaves three.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, core::QxDebugger::Level::Error);
    EXPECT_EQ(lines[0].text, "2.5 of 3, two, {x}");
    EXPECT_EQ(lines[1].level, core::QxDebugger::Level::Warning);
    EXPECT_EQ(lines[1].text, "only one and {5}");
    EXPECT_EQ(lines[2].level, core::QxDebugger::Level::Log);
    EXPECT_EQ(lines[2].text, "plain");
}

TEST(QxDebuggerTest, LogStrStampsTheLocalTime) {
    const std::string line = core::QxDebugger::GetLogStr("saved");
    // The whole string must match, including the newline at its end. The milliseconds are not
    // padded, so one to three digits are accepted.
    EXPECT_TRUE(
        std::regex_match(line, std::regex("saved, time: \\d\\d:\\d\\d:\\d\\d, mill=\\d{1,3}\n")))
        << line;
}

// One row of the table: the mode flag, the two platform answers and the affix expected from them.
struct AffixCase {
    bool review;
    bool fake_model;
    int32_t review_ui_type;
    const char* affix;
};

TEST(QxAppManagerTest, ReviewAffixFollowsTheModeAndThePlatformSettings) {
    const AffixCase cases[] = {
        {false, false, 1, ""}, {false, true, 0, "_2"}, {true, false, 1, "_1"},
        {true, true, 2, "_2"}, {true, false, 0, ""},   {true, false, 7, ""},
    };
    for (const AffixCase& c : cases) {
        core::QxAppManager::SetForApCheck(c.review);
        // The lambdas refer to the current row, so every row installs its own pair. With the mode
        // off, the model flag alone decides and gives "_2"; with it on, types 0 and 7 give no
        // affix.
        core::QxAppManager::SetPlatformQueries(
            {[&c] { return c.fake_model; }, [&c] { return c.review_ui_type; }, {}});
        EXPECT_EQ(core::QxAppManager::GetPrefabReviewAffix(), c.affix)
            << c.review << c.fake_model << c.review_ui_type;
        EXPECT_EQ(core::QxAppManager::IsApCheck(), c.review);
    }
    core::QxAppManager::SetForApCheck(false);
    // Replaces the lambdas, which refer to a table local to this test and must not be called after
    // it.
    core::QxAppManager::SetPlatformQueries({});
    EXPECT_EQ(core::QxAppManager::GetPrefabReviewAffix(), "");
    EXPECT_EQ(core::QxAppManager::GetLoadingFileName(), "loading_bg");
}

// The first two numbers are the screen before the call; the rest is the state expected after it.
struct ScreenCase {
    int width, height;
    core::ScreenAspect aspect;
    float height_scale;
    int new_width, new_height;
};

TEST(QxAppManagerTest, ScreenResolutionClassifiesTheAspectAndPicksTheSize) {
    const ScreenCase cases[] = {
        {1920, 1080, core::ScreenAspect::E_16_9, 1, 1280, 720},
        {2560, 1440, core::ScreenAspect::E_16_9, 1, 1920, 1080},
        {1024, 768, core::ScreenAspect::E_4_3, 0.75f, 1024, 576},
        {960, 640, core::ScreenAspect::E_3_2, 0.846875f, 960, 542},
        {1216, 800, core::ScreenAspect::E_3_2, 0.846875f, 1216, 684},
        {1280, 800, core::ScreenAspect::E_16_10, 0.9f, 1280, 720},
        {2165, 1000, core::ScreenAspect::E_19_5__9, 0.9f, 1280, 720},
        {1136, 640, core::ScreenAspect::E_16_9, 1, 1136, 640},
        {720, 1280, core::ScreenAspect::E_16_9, 1, 1920, 1080},  // portrait: no class
        {800, 480, core::ScreenAspect::E_16_10, 0.9f, 848, 480},
    };
    for (const ScreenCase& c : cases) {
        // Without this reset, a scale left by the row before could pass for the result of this
        // one.
        core::QxAppManager::m_staScrHeightScale = 1;
        // Full screen is switched on here so that the last check of the loop shows the call
        // turning it off.
        ASSERT_TRUE(engine::Screen::SetResolution(c.width, c.height, true));
        core::QxAppManager::SetScreenResolution();
        // The classes allow some tolerance: 1216 x 800 is 1.52 and counts as 3:2, and 800 x 480 is
        // 1.67 and counts as 16:10.
        EXPECT_EQ(core::QxUtils::m_staScreenAspect, c.aspect) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(core::QxAppManager::m_staScrHeightScale, c.height_scale)
            << c.width << "x" << c.height;
        // For 1024 x 768 the width stays and the height becomes 1024 * 9 / 16 = 576.
        EXPECT_EQ(engine::Screen::width(), c.new_width) << c.width << "x" << c.height;
        EXPECT_EQ(engine::Screen::height(), c.new_height) << c.width << "x" << c.height;
        EXPECT_FALSE(engine::Screen::full_screen());
    }
    // Screen size, aspect class and scale are static, so fixed values are set for the tests that
    // follow; the camera test begins by expecting 16:9.
    engine::Screen::SetResolution(720, 1280, false);
    core::QxUtils::m_staScreenAspect = core::ScreenAspect::E_16_9;
    core::QxAppManager::m_staScrHeightScale = 1;
}

TEST(QxAppManagerTest, CameraViewportFitsTheAspectClass) {
    engine::Scene scene;
    engine::SceneObject* root = scene.CreateObject("Window");
    auto* shown = scene.CreateObject("Camera", root)->AddComponent<engine::ui::UiCamera>();
    engine::SceneObject* hidden_object = scene.CreateObject("Hidden", root);
    auto* hidden = hidden_object->AddComponent<engine::ui::UiCamera>();
    hidden_object->SetActive(false);

    // 16:9 changes nothing, whatever the camera.
    core::QxAppManager::SetCameraViewportRect(shown, 0.5f);
    EXPECT_EQ(shown->rect, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(shown->aspect, 0.0f);

    core::QxUtils::m_staScreenAspect = core::ScreenAspect::E_4_3;
    core::QxAppManager::m_staScrHeightScale = 0.75f;
    core::QxAppManager::SetCameraViewportRect(shown, 0.5f);
    // This is 16 / 9: the camera keeps the wide picture whatever the screen's shape.
    EXPECT_FLOAT_EQ(shown->aspect, 1.777778f);
    // The strip is 0.75 high, so (1 - 0.75) / 2 = 0.125 centres it. The given 0.5 is scaled by
    // 0.75 and added, which makes y 0.5.
    EXPECT_FLOAT_EQ(shown->rect.y, 0.75f * 0.5f + 0.125f);
    EXPECT_FLOAT_EQ(shown->rect.w, 0.75f);
    EXPECT_FLOAT_EQ(shown->rect.z, 1);  // the width is kept

    // The subtree form: inactive cameras only when asked for.
    core::QxAppManager::SetCameraViewportRect(root, false);
    // An aspect of 0 is the untouched default and shows that the inactive camera was passed over.
    EXPECT_EQ(hidden->aspect, 0.0f);
    core::QxAppManager::SetCameraViewportRect(root, true);
    EXPECT_FLOAT_EQ(hidden->rect.y, 0.125f);  // defaultY 0

    // 19.5:9 takes the aspect only.
    core::QxUtils::m_staScreenAspect = core::ScreenAspect::E_19_5__9;
    auto* wide = scene.CreateObject("Wide")->AddComponent<engine::ui::UiCamera>();
    // The list form skips null entries.
    core::QxAppManager::SetCameraViewportRect(std::vector<engine::ui::UiCamera*>{wide, nullptr});
    EXPECT_FLOAT_EQ(wide->aspect, 1.777778f);
    EXPECT_EQ(wide->rect, glm::vec4(0, 0, 1, 1));
    core::QxUtils::m_staScreenAspect = core::ScreenAspect::E_16_9;
    core::QxAppManager::m_staScrHeightScale = 1;
}

TEST(QxAppManagerTest, PlayTimeCountsWholeSecondsSinceTheLogin) {
    engine::Scene scene;
    engine::VirtualClockDriver driver(scene);
    driver.Run(260);  // 5.2 s
    EXPECT_EQ(core::QxAppManager::GetPlayGameTime(), 5);
    core::QxAppManager::PlayerLoginTime = 2.5f;
    // 5.2 - 2.5 = 2.7 s, cut to 2 and not rounded to 3.
    EXPECT_EQ(core::QxAppManager::GetPlayGameTime(), 2);
    // The login time is static too and would shift play times measured later.
    core::QxAppManager::PlayerLoginTime = 0;
    EXPECT_EQ(core::QxAppManager::GetLoginWindowSceneName(), "LoginWindow");
    EXPECT_EQ(core::QxAppManager::GetReviewPortrait(), "18");
}

}  // namespace
}  // namespace core_test
