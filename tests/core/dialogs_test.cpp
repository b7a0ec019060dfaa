/*
 * Opens the shared dialogs through the calls the game uses and checks their texts, answers and
 * timing on a virtual clock. Show calls go to the window manager, which makes the window from its
 * shipped template; taps and elapsed time then move it on, and the answers land in a log. Windows
 * are looked up by id and widgets by path, so the tests also pin down the object names in the
 * templates. The last part tests the pop-up animations without a window manager.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dialogs/qx_dialog_components.h"
#include "core/dialogs/qx_lock_screen_window.h"
#include "core/dialogs/qx_popup_window.h"
#include "core/dialogs/qx_query_window.h"
#include "core/dialogs/qx_tips_window.h"
#include "core/dialogs/qx_ui_popup_anim.h"
#include "core/dialogs/qx_waiting_window.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "core/windows/qx_window_pointer.h"
#include "engine/app_paths.h"
#include "engine/register_components.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel.h"
#include "engine/ui/toggle.h"
#include "engine/virtual_clock_driver.h"
#include "tests/support/window_test_helpers.h"

namespace {

using core::Callback;
using core::QxUIWindowMgr;
using core::QxWindowID;

// Short names for the ids under which the manager keeps these windows.
constexpr QxWindowID kQuery = QxWindowID::E_WINDOW_ID_QUERY;
constexpr QxWindowID kPopup = QxWindowID::E_WINDOWS_ID_POPUP;
constexpr QxWindowID kWaiting = QxWindowID::E_WINDOW_ID_WAITING;
constexpr QxWindowID kTips = QxWindowID::E_WINDOW_TIPS_WINDOW;
constexpr QxWindowID kLock = QxWindowID::E_WINDOW_ID_LOCK_SCREEN;

// Owns the answers a dialog gives (callbacks bind to a component and a method).
class Answers : public engine::Component {
  public:
    void Confirm() { log.push_back("confirm"); }
    void Cancel() { log.push_back("cancel"); }
    void Check(bool on) { log.push_back(on ? "checked" : "unchecked"); }
    void Finished() { log.push_back("finished"); }
    // Answers are kept in the order they arrive, so comparing the whole list catches one that is
    // missing, doubled or out of place.
    std::vector<std::string> log;
};

std::filesystem::path ShippedResources() {
    return engine::app_paths::ResourcesPath();
}

// The UI root with the shipped dialog templates, an English table and the virtual clock.
class DialogTest : public ::testing::Test {
  protected:
    // The types are registered and the language is chosen before a test opens a dialog, because
    // the templates need the types and the default captions come from the table.
    DialogTest() {
        core::RegisterDialogComponents(registry);
        engine::RegisterUiComponents(registry);
        engine::ui::Localization::Set("English",
                                      {{"TIPS", "Tips"}, {"CONFIRM", "OK"}, {"CANCEL", "Cancel"}});
        engine::ui::Localization::SetLanguage("English");
        mgr = QxUIWindowMgr::CreateUIRoot(scene);
        mgr->SetResources(&resources);
        answers = scene.CreateObject("Caller")->AddComponent<Answers>();
    }
    // The localisation table is static and would carry this English table into later tests.
    ~DialogTest() override { engine::ui::Localization::Reset(); }

    // Dialogs are looked up among the manager's high-priority windows, so a plain window with the
    // same id would not be found here.
    core::QxBaseWindow* High(QxWindowID id) const { return mgr->GetHighPriorityWindow(id); }
    bool Shown(QxWindowID id) const { return window_test::Shown(*mgr, id); }
    std::string Text(QxWindowID id, const char* path) const { return window_test::Text(id, path); }
    bool Tap(QxWindowID id, const char* path) { return window_test::Tap(driver, id, path); }
    void RunSeconds(double s) { window_test::RunSeconds(driver, s); }

    // A callback binds to a component and a method, which is why the answers live on an object in
    // the scene.
    Callback<> Confirm() { return Callback<>(answers, &Answers::Confirm); }
    Callback<> Cancel() { return Callback<>(answers, &Answers::Cancel); }

    // Declared in order of use: resources need the registry and the driver needs the scene. The
    // two pointers are filled in the constructor body.
    engine::ComponentRegistry registry;
    engine::Resources resources{ShippedResources(), registry};
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    QxUIWindowMgr* mgr = nullptr;
    Answers* answers = nullptr;
};

// The right button confirms and the left one cancels.
constexpr const char* kRight = "PanelRoot/BtnGrid/RightBtn";
constexpr const char* kLeft = "PanelRoot/BtnGrid/LeftBtn";

TEST_F(DialogTest, TwoButtonQueryAnswersEachButtonOnceAfterItsPopUp) {
    core::QxQueryWindow::ShowQueryWindow("Quit", "Leave the game?", "Yes", "No", Confirm(),
                                         Cancel());
    ASSERT_TRUE(Shown(kQuery));
    EXPECT_EQ(Text(kQuery, "PanelRoot/Title"), "Quit");
    EXPECT_EQ(Text(kQuery, "PanelRoot/Content"), "Leave the game?");
    EXPECT_EQ(Text(kQuery, "PanelRoot/BtnGrid/RightBtn/Label"), "Yes");
    EXPECT_EQ(Text(kQuery, "PanelRoot/BtnGrid/LeftBtn/Label"), "No");
    EXPECT_FALSE(core::QxFindWindowWidget(kQuery, "PanelRoot/CheckBox")->active_self());

    driver.Step();
    // Tap returns true although the dialog ignores it: the result says that the button was hit,
    // not that an answer was given. The empty log shows the difference.
    ASSERT_TRUE(Tap(kQuery, kRight));  // during the pop-up: ignored
    EXPECT_TRUE(answers->log.empty());

    // Long enough for the pop-up to end at full size, from which point the buttons answer.
    RunSeconds(0.5);
    EXPECT_EQ(core::QxFindWindowWidget(kQuery, "PanelRoot")->transform().local_scale(),
              glm::vec3(1));
    ASSERT_TRUE(Tap(kQuery, kRight));
    EXPECT_EQ(answers->log, (std::vector<std::string>{"confirm"}));
    ASSERT_TRUE(Tap(kQuery, kRight));  // while it shrinks: answers no more
    // The result is not checked, since only the log matters here: once an answer is given, neither
    // button may add another.
    Tap(kQuery, kLeft);
    EXPECT_EQ(answers->log, (std::vector<std::string>{"confirm"}));
    // The window stays visible while it shrinks after an answer, so the test waits before it
    // expects it to be gone.
    RunSeconds(0.2);
    EXPECT_FALSE(Shown(kQuery));

    // The cached window comes back for the next question; the left button cancels.
    core::QxQueryWindow::ShowQueryWindow("", "Again?", "", "", Confirm(), Cancel());
    ASSERT_TRUE(Shown(kQuery));
    // The cached window pops up again and ignores taps meanwhile, so the wait is needed a second
    // time. The answer then proves that its earlier "answered" state was cleared.
    RunSeconds(0.5);
    ASSERT_TRUE(Tap(kQuery, kLeft));
    EXPECT_EQ(answers->log, (std::vector<std::string>{"confirm", "cancel"}));
    RunSeconds(0.2);
    EXPECT_FALSE(Shown(kQuery));
}

TEST_F(DialogTest, OneButtonQueryShowsOnlyTheLocalisedConfirmButton) {
    // The last argument asks for the one-button form. A cancel callback is passed as well, but no
    // button is left to call it.
    core::QxQueryWindow::ShowQueryWindow("", "Network error", "", "", Confirm(), Cancel(), true);
    // "Tips" and "OK" are the fixture's entries for TIPS and CONFIRM, so the title and the caption
    // came from the localisation table.
    EXPECT_EQ(Text(kQuery, "PanelRoot/Title"), "Tips");
    EXPECT_EQ(Text(kQuery, "PanelRoot/BtnGrid/RightBtn/Label"), "OK");
    EXPECT_FALSE(core::QxFindWindowWidget(kQuery, kLeft)->active_self());
    RunSeconds(0.5);
    // The pop-up is over by now, so the tap fails because the left button is inactive and not
    // because it came too early.
    EXPECT_FALSE(core::QxTapWindowWidget(kQuery, kLeft));
    ASSERT_TRUE(Tap(kQuery, kRight));
    EXPECT_EQ(answers->log, (std::vector<std::string>{"confirm"}));
}

TEST_F(DialogTest, QueryWithCheckBoxReportsTheToggleAndSkipsMissingCallbacks) {
    core::QxQueryWindow::ShowQueryWindow("Title", "Text", "", "", "Don't ask again", {}, {},
                                         Callback<bool>(answers, &Answers::Check), true, false);
    EXPECT_TRUE(core::QxFindWindowWidget(kQuery, "PanelRoot/CheckBox")->active_self());
    EXPECT_EQ(Text(kQuery, "PanelRoot/CheckBox/Label"), "Don't ask again");
    RunSeconds(0.5);
    // The toggle is set directly, without a tap. Its change must reach the callback at once, as no
    // step follows before the log is read.
    core::QxFindWindowWidget(kQuery, "PanelRoot/CheckBox")
        ->GetComponent<engine::ui::Toggle>()
        ->SetValue(true);
    // A single entry also shows that the toggle's starting state was not reported when the dialog
    // opened.
    EXPECT_EQ(answers->log, (std::vector<std::string>{"checked"}));
    ASSERT_TRUE(Tap(kQuery, kRight));  // no confirm callback: just hides
    RunSeconds(0.2);
    EXPECT_FALSE(Shown(kQuery));
}

TEST_F(DialogTest, ToastScalesInFadesAndHidesAndANewOneRestartsIt) {
    core::QxPopupWindow::ShowPopupWindow("Saved");
    ASSERT_TRUE(Shown(kPopup));
    engine::SceneObject& toast = High(kPopup)->object();
    EXPECT_EQ(Text(kPopup, "PanelRoot/Content"), "Saved");
    // The toast starts at a fifth of its size as soon as it is shown, before the clock has moved.
    EXPECT_EQ(toast.transform().local_scale(), glm::vec3(0.2f));
    RunSeconds(0.5);
    EXPECT_EQ(toast.transform().local_scale(), glm::vec3(1));

    core::QxPopupWindow::ShowPopupWindow("Saved again");  // 0.5 s after the first
    EXPECT_EQ(Text(kPopup, "PanelRoot/Content"), "Saved again");
    // Back at the starting scale: the second call reuses the visible toast and runs its animation
    // from the beginning.
    EXPECT_EQ(toast.transform().local_scale(), glm::vec3(0.2f));
    // The second toast is now 2.0 s old. Its fade has begun, but the hide planned for the first
    // toast must not have cut it short.
    RunSeconds(2.0);  // 2.5 s after the first: still up, fading
    ASSERT_TRUE(Shown(kPopup));
    auto* panel = core::QxFindWindowWidget(kPopup, "PanelRoot")->GetComponent<engine::ui::Panel>();
    EXPECT_LT(panel->alpha(), 1.0f);
    // Together with the check before, this places the end of a toast between 2.0 and 2.4 s after
    // it was shown.
    RunSeconds(0.4);  // 2.4 s after the second
    EXPECT_FALSE(Shown(kPopup));
    // The panel can still be read because the hidden window is kept. Opacity and scale are back to
    // full, so the next toast does not begin faded.
    EXPECT_EQ(panel->alpha(), 1.0f);
    EXPECT_EQ(toast.transform().local_scale(), glm::vec3(1));
}

TEST_F(DialogTest, WaitingOverlayShowsItsPanelLateAndMayHideItself) {
    core::QxWaitingWindow::ShowWaitingWindow(0);
    ASSERT_TRUE(Shown(kWaiting));
    auto* panel = core::QxFindWindowWidget(kWaiting, "Panel")->GetComponent<engine::ui::Panel>();
    // The overlay is up at once, but its panel stays invisible at first, so a short wait does not
    // flash on the screen.
    EXPECT_EQ(panel->alpha(), 0.0f);
    RunSeconds(0.4);
    EXPECT_FLOAT_EQ(panel->alpha(), 0.95f);
    // Ten seconds stand for "no limit" here; a time of 0 must not be taken as "hide at once".
    RunSeconds(10);
    EXPECT_TRUE(Shown(kWaiting));  // no time given: until hidden
    core::QxWaitingWindow::HideWaitingWindow();
    EXPECT_FALSE(Shown(kWaiting));

    core::QxWaitingWindow::ShowWaitingWindow(1.0f);
    // 0.9 s is just before the limit of one second, and the next 0.2 s lead to 1.1 s, just past
    // it.
    RunSeconds(0.9);
    EXPECT_TRUE(Shown(kWaiting));
    RunSeconds(0.2);
    EXPECT_FALSE(Shown(kWaiting));
}

TEST_F(DialogTest, LockScreenStaysUntilHiddenOrItsTimeIsUp) {
    core::QxLockScreenWindow::Create(0);
    // A time of 0 sets no release, so even a full minute leaves the lock in place.
    RunSeconds(60);
    EXPECT_TRUE(Shown(kLock));
    core::QxLockScreenWindow::Hide();
    EXPECT_FALSE(Shown(kLock));

    core::QxLockScreenWindow::Create(50);
    // The checks sit at 49.9 s and 50.1 s, close on either side of the 50 s limit.
    RunSeconds(49.9);
    EXPECT_TRUE(Shown(kLock));
    RunSeconds(0.2);
    EXPECT_FALSE(Shown(kLock));

    // A timed lock hidden early, then an open-ended one: the old release does not end it.
    core::QxLockScreenWindow::Create(1);
    core::QxLockScreenWindow::Hide();
    core::QxLockScreenWindow::Create(0);
    // The first lock's release would have come after one second. Two seconds pass that moment, so
    // a release that was not cancelled would have removed the second lock.
    RunSeconds(2);
    EXPECT_TRUE(Shown(kLock));
}

TEST_F(DialogTest, TipsShowTheirTextAndCloseByTheirButton) {
    // The text travels as the first entry of the window's argument list.
    QxUIWindowMgr::CreateHighPriorityWindow(kTips, {std::string("Invite three friends")});
    ASSERT_TRUE(Shown(kTips));
    EXPECT_EQ(Text(kTips, "ContentLabel"), "Invite three friends");
    ASSERT_TRUE(Tap(kTips, "CloseBtn"));
    // No step lies between the tap and this check, so the tips window closes at once, unlike the
    // query, which shrinks first.
    EXPECT_FALSE(Shown(kTips));
    QxUIWindowMgr::CreateHighPriorityWindow(kTips, {std::string("Code redeemed")});
    // Opening the window again has to replace the old text with the new argument.
    EXPECT_EQ(Text(kTips, "ContentLabel"), "Code redeemed");
}

TEST_F(DialogTest, EveryDialogHasATemplate) {
    for (QxWindowID id : {kQuery, kPopup, kWaiting, kTips, kLock}) {
        // The windows are created without arguments, so this also requires each dialog to cope
        // with an empty argument list.
        EXPECT_NE(QxUIWindowMgr::CreateHighPriorityWindow(id), nullptr) << static_cast<int>(id);
    }
}

// A plain test without the fixture, because the fixture would create the very manager whose
// absence is tested.
TEST(DialogsWithoutManager, ShowNothing) {
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    // Checks the starting condition: the managers of earlier tests must have gone with their
    // scenes, or the calls below would open real windows.
    ASSERT_EQ(QxUIWindowMgr::SharedInstance(), nullptr);
    core::QxQueryWindow::ShowQueryWindow("t", "c", "", "", {}, {});
    core::QxPopupWindow::ShowPopupWindow("x");
    core::QxWaitingWindow::ShowWaitingWindow(1);
    core::QxLockScreenWindow::Create(1);
    core::QxQueryWindow::HideWindowProc();
    EXPECT_EQ(QxUIWindowMgr::CreateHighPriorityWindow(kTips), nullptr);
    driver.Run(100);  // no delayed hide or release is left behind to run
    // An empty scene shows that the calls created nothing, not even a helper object for a timer.
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_EQ(QxUIWindowMgr::SharedInstance(), nullptr);
}

class PopupAnimTest : public ::testing::Test {
  protected:
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    // Initialised from the scene, so it has to be declared after it.
    Answers* answers = scene.CreateObject("Caller")->AddComponent<Answers>();
};

TEST_F(PopupAnimTest, PanelPopsPastFullSizeSettlesAndReportsOnce) {
    auto* panel = scene.CreateObject("Panel")->AddComponent<engine::ui::Panel>();
    core::QxUIPopupAnim::Create(panel, Callback<>(answers, &Answers::Finished));
    // Create puts the panel into its starting state itself: invisible and small, so it cannot
    // appear at full size for one frame.
    EXPECT_EQ(panel->alpha(), 0.0f);
    EXPECT_EQ(panel->transform().local_scale(), glm::vec3(0.2f, 0.2f, 1));
    driver.Step();
    EXPECT_EQ(panel->alpha(), 1.0f);
    float widest = 0;
    // Thirty steps of 0.02 s make 0.6 s, enough for growth, overshoot and settling. The largest
    // scale is collected because the peak falls on a step that the test does not know.
    for (int i = 0; i < 30; ++i) {
        driver.Step();
        widest = std::max(widest, panel->transform().local_scale().x);
    }
    // The peak is met exactly, so the growth is capped at 1.05 and does not overshoot by the rest
    // of a step.
    EXPECT_FLOAT_EQ(widest, 1.05f);
    EXPECT_EQ(panel->transform().local_scale(), glm::vec3(1));
    EXPECT_EQ(answers->log, (std::vector<std::string>{"finished"}));
}

TEST_F(PopupAnimTest, ObjectAnimationRunsFromTheStartGivenToCreate) {
    auto* go = scene.CreateObject("Badge");
    core::QxUIPopupAnimation::Create(go, {0.5f, 0.5f, 1}, {1.2f, 1.2f, 1},
                                     Callback<>(answers, &Answers::Finished));
    EXPECT_EQ(go->transform().local_scale(), glm::vec3(0.5f, 0.5f, 1));
    driver.Step();
    // One step of 0.02 s at 3 per second from the start given, not from the default 0.2.
    EXPECT_NEAR(go->transform().local_scale().x, 0.56f, 1e-4f);
    float widest = 0;
    for (int i = 0; i < 100; ++i) {
        driver.Step();
        widest = std::max(widest, go->transform().local_scale().x);
    }
    // The second vector given to Create is the peak: the object grows to 1.2 and then settles at
    // 1.
    EXPECT_FLOAT_EQ(widest, 1.2f);
    EXPECT_EQ(go->transform().local_scale(), glm::vec3(1));
    // The loop runs on long after the object has settled, so a report sent on each later step
    // would show up as extra entries.
    EXPECT_EQ(answers->log, (std::vector<std::string>{"finished"}));
}

}  // namespace
