/*
 * Drives the window manager through opening, covering, reopening and closing windows, and checks
 * the open-window list, widget lookup and stack that go with it. The fixture writes small window
 * templates to a temporary folder, and the manager builds windows from them by id. Each traced
 * window appends what is done to it to one global list, which the tests compare with the expected
 * order of calls. Destroys and some notices come later than the call that causes them, so many
 * tests run the driver before looking at the result.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/events/messenger.h"
#include "core/windows/qx_stack.h"
#include "core/windows/qx_ui_window_mgr.h"
#include "core/windows/qx_window_pointer.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/resources.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget_collider.h"
#include "engine/virtual_clock_driver.h"
#include "tests/support/unique_temp_dir.h"

namespace {

using core::QxBaseWindow;
using core::QxUIWindowMgr;
using core::QxWindowArgs;
using core::QxWindowID;
using core::QxWindowMsgType;

// Windows are created from templates and get no reference to the fixture, so they report through
// this global. The fixture clears it for each test, and some tests clear it again midway to look
// at later steps alone.
std::vector<std::string> g_trace;

// A window that writes what the manager does to it, and whose "CloseBtn" child closes it.
class TraceWindow : public QxBaseWindow {
  public:
    // In the tests below, a new window gets 1 and 3 before Open, a window covered by a new one
    // gets 4 before Close, a destroyed one gets 5, and one uncovered by a close gets 3 again.
    void MsgProc(int msgID, engine::SceneObject*) override {
        g_trace.push_back(Tag() + ".Msg" + std::to_string(msgID));
    }
    void Open(const QxWindowArgs& args) override {
        g_trace.push_back(Tag() + ".Open" + std::to_string(args.size()));
    }
    void Close() override { g_trace.push_back(Tag() + ".Close"); }

  private:
    // The id is read at call time. It has to be set before the first message, or the trace would
    // not start with "250.Msg1".
    std::string Tag() const { return std::to_string(m_wndID); }
    // The templates leave the sprite fields empty, so the size is set here. The buttons sit at x =
    // -200 and x = 200 and are 100 wide, so they do not overlap. A button found by name must carry
    // a Sprite, because the pointer is used without a check.
    void Awake() override {
        for (const char* name : {"CloseBtn", "HomeBtn"}) {
            if (engine::SceneObject* btn = object().FindChild(name)) {
                auto* sprite = btn->GetComponent<engine::ui::Sprite>();
                sprite->width = 100;
                sprite->height = 50;
            }
        }
        if (engine::SceneObject* close = object().FindChild("CloseBtn")) {
            engine::ui::ClickListener::Get(*close)->on_click = {
                this, [this](engine::SceneObject& go) {
                    // The line after this call still uses the window. That works because closing
                    // marks the object for destruction and leaves the removal to the end of the
                    // frame, so the trace reads "alive=0" while the handler is still running.
                    OnCloseBtnEvent(&go);
                    g_trace.push_back("handler done, window alive=" +
                                      std::to_string(!object().IsDestroying() ? 1 : 0));
                }};
        }
        if (engine::SceneObject* home = object().FindChild("HomeBtn")) {
            engine::ui::ClickListener::Get(*home)->on_click = {
                this, [this](engine::SceneObject& go) {
                    OnBackToCityBtnEvent(&go);
                    // The window is still there for its running handler, but already hidden.
                    g_trace.push_back("close-all handler done, active=" +
                                      std::to_string(object().active_in_hierarchy()));
                }};
        }
    }
};

// Counts the broadcasts sent when closing a window empties the normal stack. The listener is a
// plain function, so adding and removing it can name the same callback.
int g_empty_broadcasts = 0;
void CountEmpty() {
    ++g_empty_broadcasts;
}

// The parent folder is made first, since an output stream does not create folders. The stream
// closes at the end of its statement, which leaves the file complete on return.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Builds a template with a close and a home button. With with_window false the component list is
// empty, so the manager has to supply the window component itself. The name goes in unescaped and
// must not contain quotes or backslashes.
std::string WindowJson(const std::string& name, bool with_window = true) {
    std::string components = with_window ? R"([{"type": "TraceWindow", "fields": {}}])" : "[]";
    return R"({"name": ")" + name + R"(", "components": )" + components + R"(, "children": [
        {"name": "CloseBtn", "position": [-200, 0, 0],
         "components": [{"type": "Sprite", "fields": {}}, {"type": "WidgetCollider", "fields": {}}]},
        {"name": "HomeBtn", "position": [200, 0, 0],
         "components": [{"type": "Sprite", "fields": {}}, {"type": "WidgetCollider", "fields": {}}]}
    ]})";
}

class WindowMgrTest : public ::testing::Test {
  protected:
    WindowMgrTest() {
        // Both globals outlive a fixture, so what the previous test left in them has to go before
        // any window is created.
        g_trace.clear();
        g_empty_broadcasts = 0;
        registry.Register<TraceWindow>("TraceWindow");
        registry.Register<engine::ui::Sprite>("Sprite");
        registry.Register<engine::ui::WidgetCollider>("WidgetCollider");
        Write(root / "Windows/MainWindow.json", WindowJson("MainWindow"));
        Write(root / "Windows/MainGameWindow.json", WindowJson("MainGameWindow"));
        Write(root / "Windows/ShopWindow.json", WindowJson("ShopWindow"));
        // This template has no window component. No LoginWindow template is written at all, and
        // the test of failing ids depends on that absence.
        Write(root / "Windows/LoadingWindow.json", WindowJson("LoadingWindow", false));
        mgr = QxUIWindowMgr::CreateUIRoot(scene);
        // The manager needs the resources before the first window is created, because the
        // templates are loaded through them.
        mgr->SetResources(&resources);
        core::Messenger::AddListener<core::QxMacro::CST_UIWINDOW_EMPTY_BY_CLOSE>(
            core::Callback<>(&CountEmpty));
    }
    ~WindowMgrTest() override {
        // Listeners are registered through static calls and not held by the fixture, so this one
        // would stay in place for the next test if it were not removed.
        core::Messenger::RemoveListener<core::QxMacro::CST_UIWINDOW_EMPTY_BY_CLOSE>(
            core::Callback<>(&CountEmpty));
        std::filesystem::remove_all(root);
    }

    std::vector<std::string> Trace(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : g_trace) {
            // Searching backwards from position 0 can match only at the start of the entry, which
            // makes this a prefix test. The dot in a prefix such as "250." keeps longer ids that
            // begin with the same digits out.
            if (e.rfind(prefix, 0) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }

    std::filesystem::path root = test_support::UniqueTempDir("qx_window_mgr_");
    engine::ComponentRegistry registry;
    engine::Resources resources{root, registry};
    // Declared after the resources and the registry, so the scene and its windows are destroyed
    // while both still exist.
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    // Not owned: the manager lives on an object in the scene. The pointer dangles once that object
    // is destroyed, and the fixture's destructor does not touch it.
    QxUIWindowMgr* mgr = nullptr;
};

constexpr QxWindowID kMain = QxWindowID::E_WINDOW_ID_MAIN_WINDOW;       // 250
constexpr QxWindowID kGame = QxWindowID::E_WINDOW_ID_MAIN_GAME_WINDOW;  // 251
constexpr QxWindowID kShop = QxWindowID::E_WINDOW_ID_SHOP_WINDOW;       // 10006

TEST_F(WindowMgrTest, OpeningLayeringAndClosingByIdAcrossTheLayers) {
    QxBaseWindow* main = QxUIWindowMgr::CreateWindow(kMain);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->object().parent(), mgr->normalRoot());
    QxBaseWindow* game = QxUIWindowMgr::CreateWindow(kGame, QxWindowArgs{1, 2});
    ASSERT_NE(game, nullptr);
    // Opening a second normal window hides the first but keeps its object and its place in the
    // stack, so it can come back later without being built again.
    EXPECT_FALSE(main->object().active_self());
    EXPECT_EQ(Trace("250."), (std::vector<std::string>{"250.Msg1", "250.Msg3", "250.Open0",
                                                       "250.Msg4", "250.Close"}));
    EXPECT_EQ(Trace("251."), (std::vector<std::string>{"251.Msg1", "251.Msg3", "251.Open2"}));
    EXPECT_EQ(mgr->GetCurrWindowId(), kGame);

    // The high layer leaves the stack and the current id alone.
    QxBaseWindow* shop = QxUIWindowMgr::CreateHighPriorityWindow(kShop);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->object().parent(), mgr->highRoot());
    EXPECT_EQ(shop->m_priorityType, QxBaseWindow::PriorityType::E_HIGH);
    EXPECT_EQ(mgr->GetCurrWindowId(), kGame);
    EXPECT_EQ(mgr->NormalWindows().size(), 2u);
    EXPECT_TRUE(mgr->IsExistHighPriorityWindowActive());

    g_trace.clear();
    // The window below comes back with message 3 alone. It had been sent Close when it was
    // covered, but gets no second Open.
    QxUIWindowMgr::CloseWindow(kGame);
    driver.Run(1);
    EXPECT_TRUE(main->object().active_self());
    EXPECT_EQ(mgr->GetCurrWindowId(), kMain);
    EXPECT_EQ(Trace("250."), (std::vector<std::string>{"250.Msg3"}));  // focus, no Open
    EXPECT_EQ(Trace("251."), (std::vector<std::string>{"251.Msg5", "251.Close"}));
    EXPECT_EQ(mgr->GetWindow(251), nullptr);

    // Closing in the high layer only hides the window, so the next create returns the same object
    // and calls Open on it. The trace was cleared before this point and ends up with that Open
    // alone, so hiding sent neither a message nor Close.
    QxUIWindowMgr::CloseHightPriorityWindow(kShop);
    EXPECT_FALSE(shop->object().active_self());
    EXPECT_FALSE(mgr->IsExistHighPriorityWindowActive());
    EXPECT_EQ(QxUIWindowMgr::CreateHighPriorityWindow(kShop, QxWindowArgs{7}), shop);
    EXPECT_TRUE(shop->object().active_self());
    EXPECT_EQ(Trace("10006."), (std::vector<std::string>{"10006.Open1"}));  // Open again

    // The last normal window goes, so the current id falls back to the MAX value and the normal
    // root is switched off. The shop in the high layer is shown at this point, and still the
    // manager counts as empty.
    QxUIWindowMgr::CloseWindow(kMain);
    EXPECT_EQ(mgr->GetCurrWindowId(), QxWindowID::E_WINDOW_ID_MAX);
    EXPECT_FALSE(mgr->normalRoot()->active_self());
    EXPECT_EQ(g_empty_broadcasts, 0);
    driver.Run(1);
    EXPECT_EQ(g_empty_broadcasts, 1);  // 0.001 s later
    EXPECT_TRUE(mgr->IsEmpty());
}

// Keeps the order in which the windows are listed, because the tests compare the order as well as
// the contents.
std::vector<int> OpenIds() {
    std::vector<int> ids;
    for (QxBaseWindow* w : core::QxOpenWindows()) {
        ids.push_back(w->m_wndID);
    }
    return ids;
}

// What a player can see or uncover, top first: shown high-layer windows, the normal stack from
// its top (covered ones too), shown low-layer windows; closed and hidden ones are not open.
// The delayed deactivation waits for the next frame, and an object gone by then is left alone.
TEST_F(WindowMgrTest, DelayedDeactivationComesOneFrameLater) {
    engine::SceneObject* panel = scene.CreateObject("Panel");
    engine::SceneObject* gone = scene.CreateObject("Gone");
    mgr->DelayDeactiveTopWin(panel);
    mgr->DelayDeactiveTopWin(gone);
    mgr->DelayDeactiveTopWin(nullptr);
    // Destroyed between the request and the frame that carries it out, so the pending deactivation
    // meets an object that no longer exists.
    scene.DestroyImmediate(gone);
    EXPECT_TRUE(panel->active_self());  // not at once
    driver.Step();
    EXPECT_FALSE(panel->active_self());
}

TEST_F(WindowMgrTest, OpenWindowsAreListedTopFirst) {
    EXPECT_TRUE(OpenIds().empty());
    QxUIWindowMgr::CreateWindow(kMain);
    QxUIWindowMgr::CreateWindow(kGame);
    QxUIWindowMgr::CreateHighPriorityWindow(kShop);
    // The shop comes first although it is in no stack, because the high layer lies above the
    // normal one.
    EXPECT_EQ(OpenIds(), (std::vector<int>{10006, 251, 250}));
    EXPECT_NE(core::QxOpenWindow(250), nullptr);  // covered, still open

    QxUIWindowMgr::CloseHightPriorityWindow(kShop);
    EXPECT_EQ(OpenIds(), (std::vector<int>{251, 250}));
    QxUIWindowMgr::CloseWindow(kGame);  // its object goes at the end of the frame
    // No frame has run since the close, so the window has to leave the list at the call itself and
    // not when its object is destroyed.
    EXPECT_EQ(OpenIds(), (std::vector<int>{250}));
    EXPECT_EQ(core::QxOpenWindow(251), nullptr);
    EXPECT_EQ(core::QxOpenWindow(10006), nullptr);
}

TEST(WindowWidgetLookup, PathsOrBareNamesFirstShownDepthFirst) {
    engine::Scene scene;
    engine::SceneObject* window = scene.CreateObject("SettlementWindow");
    engine::SceneObject* hidden_group = scene.CreateObject("Chest", window);
    // The button itself stays active and only its group is switched off, so being shown is judged
    // through the parents too. The group is also created first, so a plain depth-first search
    // would meet this button before the shown one.
    engine::SceneObject* hidden = scene.CreateObject("ClaimBtn", hidden_group);
    hidden_group->SetActive(false);
    engine::SceneObject* buttons = scene.CreateObject("Buttons", window);
    engine::SceneObject* shown = scene.CreateObject("ClaimBtn", buttons);
    engine::SceneObject* only_hidden = scene.CreateObject("AdBtn", hidden_group);

    EXPECT_EQ(core::QxFindWidgetBelow(*window, "ClaimBtn"), shown);
    EXPECT_EQ(core::QxFindWidgetBelow(*window, "Buttons/ClaimBtn"), shown);
    // A path leads to the exact widget even when it is hidden; the preference for shown widgets
    // matters when a bare name has several matches.
    EXPECT_EQ(core::QxFindWidgetBelow(*window, "Chest/ClaimBtn"), hidden);
    // With no shown match, a bare name falls back to the hidden widget.
    EXPECT_EQ(core::QxFindWidgetBelow(*window, "AdBtn"), only_hidden);
    EXPECT_EQ(core::QxFindWidgetBelow(*window, "Buttons"), buttons);
    EXPECT_EQ(core::QxFindWidgetBelow(*window, "Missing"), nullptr);
    EXPECT_EQ(core::QxFindWidgetBelow(*window, "Buttons/Missing"), nullptr);
    EXPECT_EQ(core::QxFindWidgetBelow(*window, ""), nullptr);
    EXPECT_EQ(core::QxFindWidgetBelow(*window, "SettlementWindow"), nullptr);  // below only
}

TEST_F(WindowMgrTest, ReopeningACoveredWindowBringsItBackOnTop) {
    QxBaseWindow* main = QxUIWindowMgr::CreateWindow(kMain);
    QxBaseWindow* game = QxUIWindowMgr::CreateWindow(kGame);
    g_trace.clear();
    EXPECT_EQ(QxUIWindowMgr::CreateWindow(kMain), main);
    // This is the whole trace, so reopening sends no messages, unlike a first opening. The covered
    // window gets Close without a 4 before it.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"251.Close", "250.Open0"}));
    EXPECT_FALSE(game->object().active_self());
    EXPECT_TRUE(main->object().active_self());
    // The entry is moved to the top and not pushed a second time, so the count stays at 2.
    ASSERT_EQ(mgr->NormalWindows().size(), 2u);
    EXPECT_EQ(mgr->NormalWindows().back(), main);

    // Closing the covered one leaves the top alone.
    QxUIWindowMgr::CloseWindow(kGame);
    EXPECT_EQ(mgr->GetCurrWindowId(), kMain);
    EXPECT_TRUE(main->object().active_self());
}

TEST_F(WindowMgrTest, WindowClosedFromItsOwnButtonHandlerGoesAtTheEndOfTheFrame) {
    QxBaseWindow* main = QxUIWindowMgr::CreateWindow(kMain);
    // The window is destroyed during the test, after which the raw pointer must not be used. The
    // handle can still be asked whether its target is gone.
    auto handle = engine::HandleOf(main);
    ASSERT_TRUE(core::QxTapWindowWidget(kMain, "CloseBtn"));
    driver.Run(1);
    EXPECT_TRUE(handle.IsGone());
    EXPECT_EQ(Trace("handler"), (std::vector<std::string>{"handler done, window alive=0"}));
    EXPECT_EQ(mgr->GetCurrWindowId(), QxWindowID::E_WINDOW_ID_MAX);
    EXPECT_FALSE(core::QxTapWindowWidget(kMain, "CloseBtn"));  // no such window any more
}

TEST_F(WindowMgrTest, CloseAllHidesAtOnceAndDefersTheDestroys) {
    // The main window is opened last and lies on top, so its home button can be tapped, while the
    // covered one shows that closing all reaches the whole stack.
    auto game = engine::HandleOf(QxUIWindowMgr::CreateWindow(kGame));
    auto main = engine::HandleOf(QxUIWindowMgr::CreateWindow(kMain));
    g_trace.clear();
    ASSERT_TRUE(core::QxTapWindowWidget(kMain, "HomeBtn"));
    driver.Run(1);
    EXPECT_EQ(Trace("close-all"), (std::vector<std::string>{"close-all handler done, active=0"}));
    EXPECT_EQ(Trace("250."), (std::vector<std::string>{"250.Msg5"}));  // no Close() on CloseAll
    EXPECT_TRUE(main.IsGone());
    EXPECT_TRUE(game.IsGone());
    EXPECT_TRUE(mgr->IsEmpty());
    EXPECT_EQ(mgr->GetCurrWindowId(), QxWindowID::E_WINDOW_ID_MAX);
    // Closing all windows sends no empty broadcast even after the driver has run, whereas closing
    // the last window by id does.
    EXPECT_EQ(g_empty_broadcasts, 0);
}

TEST_F(WindowMgrTest, TemplatesAndIdsThatGiveNoWindow) {
    // A template without a window component gets a plain one.
    QxBaseWindow* loading = QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_LOAD_WINDOW);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->m_wndID, 10014);
    // No template path, a path whose file is missing (both reported), a low-layer id without
    // a bundle.
    engine::log::Capture log;
    EXPECT_EQ(QxUIWindowMgr::CreateWindow(static_cast<QxWindowID>(999)), nullptr);
    EXPECT_TRUE(
        log.Contains(engine::log::Level::Error, "no window template is named for window id 999"));
    EXPECT_EQ(QxUIWindowMgr::CreateWindow(QxWindowID::E_WINDOW_ID_LOGIN), nullptr);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error,
                             "window id 225: the template \"Windows/LoginWindow\" is missing"));
    EXPECT_EQ(QxUIWindowMgr::CreateHighPriorityWindow(QxWindowID::E_WINDOW_ID_WAITING), nullptr);
    EXPECT_EQ(QxUIWindowMgr::CreateLowPriorityWindow(QxWindowID::E_WINDOW_ID_MAIN_WINDOW), nullptr);
    // None of the four failed calls above moved the current id or left an entry behind; the count
    // below is still 1.
    EXPECT_EQ(mgr->GetCurrWindowId(), QxWindowID::E_WINDOW_ID_LOAD_WINDOW);
    // Closing an id with no window changes nothing in the stack.
    QxUIWindowMgr::CloseWindow(kGame);
    EXPECT_EQ(mgr->NormalWindows().size(), 1u);
}

TEST_F(WindowMgrTest, WithoutAManagerEveryCallGivesNothing) {
    // Takes the manager away at once, without waiting for a frame. From here the static calls have
    // no instance to work on: creating gives null and closing does nothing.
    scene.DestroyImmediate(&mgr->object());
    EXPECT_EQ(QxUIWindowMgr::SharedInstance(), nullptr);
    EXPECT_EQ(QxUIWindowMgr::CreateWindow(kMain), nullptr);
    EXPECT_EQ(QxUIWindowMgr::CreateHighPriorityWindow(kShop), nullptr);
    EXPECT_EQ(QxUIWindowMgr::CreateLowPriorityWindow(QxWindowID::E_WINDOW_ID_CITY), nullptr);
    QxUIWindowMgr::CloseWindow(kMain);
    EXPECT_FALSE(core::QxTapWindowWidget(kMain, "CloseBtn"));
}

TEST_F(WindowMgrTest, HideCurrencyBarIds) {
    EXPECT_TRUE(QxUIWindowMgr::IsHideCurrencyBar(QxWindowID::E_WINDOW_ID_CHATTING));
    // MAX is also the current id when the normal stack is empty, so the bar is hidden then too.
    EXPECT_TRUE(QxUIWindowMgr::IsHideCurrencyBar(QxWindowID::E_WINDOW_ID_MAX));
    EXPECT_FALSE(QxUIWindowMgr::IsHideCurrencyBar(kMain));
}

TEST(QxStackTest, EdgesOfRemoveSwapAndTop) {
    core::QxStack<int> stack;
    // The inner handler checks the message and then rethrows, since the outer check has to see the
    // exception leave the block.
    EXPECT_THROW(
        {
            try {
                stack.GetTop();
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "the stack is empty");
                throw;
            }
        },
        std::out_of_range);
    EXPECT_THROW(stack.Pop(), std::out_of_range);
    stack.Push(1);
    stack.Push(2);
    stack.Push(3);
    // Three items have the indexes 0 to 2, so 3 is out of range. Bad indexes give false here, and
    // so does swapping an item with itself, while an empty stack throws.
    EXPECT_FALSE(stack.RemoveAt(3));
    EXPECT_FALSE(stack.Swap(1, 1));
    EXPECT_FALSE(stack.Swap(0, 3));
    EXPECT_TRUE(stack.Swap(0, 2));
    EXPECT_EQ(stack.GetDataList(), (std::vector<int>{3, 2, 1}));
    // Index 0 is the bottom and the end of the list is the top. Moving 3 turns {3, 2, 1} into {2,
    // 1, 3}, and the 9 then lands after it.
    stack.MoveToTop(3);
    stack.MoveToTop(9);  // pushed although absent
    EXPECT_EQ(stack.GetDataList(), (std::vector<int>{2, 1, 3, 9}));
    EXPECT_EQ(stack.Pop(), 9);
    EXPECT_EQ(stack.GetStackSize(), 3);
}

}  // namespace
