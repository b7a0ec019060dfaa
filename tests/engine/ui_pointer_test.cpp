/*
 * Scripts a finger over a small UI and checks which widget it reaches and which handlers run. The
 * fixture builds a scene, a camera and a panel window, and tests put touchable sprites under that
 * window. Taps, drags and presses are queued on the camera's pointer and reach the handlers when
 * the virtual clock driver runs frames, while a raycast answers at once. Handlers are pairs of an
 * owner and a callable, and they mostly capture locals of the test by reference. The default click
 * sound is shared by all listeners, so a test that sets it clears it again at its end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget_collider.h"
#include "engine/virtual_clock_driver.h"
#include "test_support.h"

namespace {

using engine::SceneObject;
using namespace engine::ui;

// A UI with a camera of 720 x 1280 pixels where one world unit is one pixel.
class PointerTest : public ::testing::Test {
  protected:
    PointerTest() {
        camera = scene.CreateObject("UICamera")->AddComponent<UiCamera>();
        // Half of the 1280 pixel height, which is what makes a unit a pixel. World (0, 0) lies at
        // the middle of the screen, pixel (360, 640).
        camera->ortho_size = 640;
        window = scene.CreateObject("Window");
        window->AddComponent<Panel>();
    }

    // A touchable sprite of 100 x 50 at (x, y) under `parent`.
    SceneObject* Button(const std::string& name, SceneObject* parent, float x, float y,
                        int depth = 0) {
        SceneObject* b = scene.CreateObject(name, parent);
        b->transform().SetLocalPosition({x, y, 0});
        auto* sprite = b->AddComponent<Sprite>();
        sprite->width = 100;
        sprite->height = 50;
        sprite->depth = depth;
        // Gets no size of its own here: the touchable area follows the sprite, centred on the
        // object. A button at x 10 is hit from x -40 to 60.
        b->AddComponent<WidgetCollider>();
        return b;
    }

    // The screen point of world (x, y).
    glm::vec2 Screen(float x, float y) {
        glm::vec3 s = camera->WorldToScreenPoint({x, y, 0});
        return {s.x, s.y};
    }

    engine_test::Trace trace;  // made before the scene: probes record into it until the scene ends
    engine::Scene scene;
    // Holds on to the scene, so it is declared after it and goes away before it.
    engine::VirtualClockDriver driver{scene};
    // Set in the constructor body, once the scene exists. The scene made this object and the
    // window, and the fixture does not delete them.
    UiCamera* camera = nullptr;
    SceneObject* window = nullptr;
};

// Both handlers write into one list, so the comparison checks the order, sound before click, as
// well as the counts.
TEST_F(PointerTest, TapOnAWidgetFoundByPathClicksItOnceAfterTheClickSound) {
    SceneObject* group = scene.CreateObject("Buttons", window);
    SceneObject* ok = Button("OkBtn", group, 0, 0);
    std::vector<std::string> calls;
    // The lambda refers to a local of this test, so the shared slot must be emptied before the
    // test returns.
    ClickListener::DefaultClickSound() = {this, [&] { calls.push_back("sound"); }};
    ClickListener::Get(*ok)->on_click = {this,
                                         [&](SceneObject& go) { calls.push_back(go.name()); }};

    // The path starts below the window: its own name is left out, and a slash separates parent
    // from child.
    SceneObject* found = window->FindChild("Buttons/OkBtn");
    ASSERT_EQ(found, ok);
    ASSERT_TRUE(camera->TapObject(*found));
    // More frames than the tap needs, so that a click delivered a second time would show up in the
    // list.
    driver.Run(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "OkBtn"}));
    ClickListener::DefaultClickSound() = nullptr;
}

TEST_F(PointerTest, MutedListenerClicksWithoutSound) {
    SceneObject* ok = Button("OkBtn", window, 0, 0);
    int sounds = 0;
    int clicks = 0;
    ClickListener::DefaultClickSound() = {this, [&] { ++sounds; }};
    auto* listener = ClickListener::Get(*ok);
    // Mutes this one listener. The default sound stays set, so a count of 0 shows that the mute
    // was respected.
    listener->MuteAudio = true;
    listener->on_click = {this, [&](SceneObject&) { ++clicks; }};
    camera->TapObject(*ok);
    driver.Run(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, 0);
    ClickListener::DefaultClickSound() = nullptr;
}

TEST_F(PointerTest, AClickWhoseHandlerOwnerIsGoneDoesNothing) {
    SceneObject* ok = Button("OkBtn", window, 0, 0);
    SceneObject* dialog = scene.CreateObject("Dialog");
    int sounds = 0;
    int clicks = 0;
    ClickListener::DefaultClickSound() = {this, [&] { ++sounds; }};
    // The owner is the dialog and not the button, so the handler's life is tied to an object other
    // than the one tapped.
    ClickListener::Get(*ok)->on_click = {dialog, [&](SceneObject&) { ++clicks; }};
    // The button and its listener stay and can still be tapped. With the owner gone the handler is
    // skipped, and so is the sound that would announce it.
    scene.Destroy(dialog);
    camera->TapObject(*ok);
    driver.Run(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(sounds, 0);
    ClickListener::DefaultClickSound() = nullptr;
}

TEST_F(PointerTest, PressAndReleaseReachPressHandlerAndDisabledColliderTakesNothing) {
    SceneObject* ok = Button("OkBtn", window, 0, 0);
    std::vector<bool> presses;
    int clicks = 0;
    auto* listener = ClickListener::Get(*ok);
    listener->on_press = {this, [&](SceneObject&, bool down) { presses.push_back(down); }};
    listener->on_click = {this, [&](SceneObject&) { ++clicks; }};
    camera->pointer().Tap(Screen(0, 0));
    driver.Run(1);
    // A tap presses and releases within a single frame, yet both reports arrive, in order.
    EXPECT_EQ(presses, (std::vector<bool>{true, false}));

    ok->GetComponent<WidgetCollider>()->SetEnabled(false);
    // Refused up front, because a raycast at the button's centre no longer finds it. The raw tap
    // below goes to the same pixel and bypasses that check.
    EXPECT_FALSE(camera->TapObject(*ok));
    camera->pointer().Tap(Screen(0, 0));
    driver.Run(1);
    // Still the one click of the first tap.
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, TheWidgetOnTopTakesTheTouch) {
    // Spans x -50 to 50 at depth 1. The other spans -40 to 60 at depth 5, so they overlap from -40
    // to 50, and x -45 belongs to this one alone.
    SceneObject* below = Button("Below", window, 0, 0, 1);
    SceneObject* above = Button("Above", window, 10, 0, 5);
    EXPECT_EQ(camera->Raycast(Screen(0, 0)), above);
    EXPECT_FALSE(camera->TapObject(*below));  // covered at its centre
    EXPECT_EQ(camera->Raycast(Screen(-45, 0)), below);
    EXPECT_EQ(camera->Raycast(Screen(300, 300)), nullptr);
}

// A touch finds the colliders switched on at that moment: as they are switched off and on, their
// objects deactivated and activated, destroyed or added.
struct ColliderChangeCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture. What they need comes
    // in as arguments.
    void (*change)(engine::Scene& scene, SceneObject& window, SceneObject& above);
    const char* expected;  // the object the touch finds
};

class ColliderChangeTest : public PointerTest,
                           public ::testing::WithParamInterface<ColliderChangeCase> {};

// Asks the same point before and after the change with no frame run in between, so the change has
// to count immediately. The first raycast also establishes that Above was the one on top.
TEST_P(ColliderChangeTest, TheTouchFindsTheCollidersOnNow) {
    Button("Below", window, 0, 0, 1);
    SceneObject* above = Button("Above", window, 10, 0, 5);
    ASSERT_EQ(camera->Raycast(Screen(0, 0)), above);

    GetParam().change(scene, *window, *above);

    SceneObject* hit = camera->Raycast(Screen(0, 0));
    // A touch that finds nothing is turned into the empty name, which is how the table writes that
    // outcome.
    EXPECT_EQ(hit != nullptr ? hit->name() : "", GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderChangeTest,
    ::testing::Values(
        ColliderChangeCase{"SwitchedOff",
                           [](engine::Scene&, SceneObject&, SceneObject& above) {
                               above.GetComponent<WidgetCollider>()->SetEnabled(false);
                           },
                           "Below"},
        ColliderChangeCase{"SwitchedOffAndOnAgain",
                           [](engine::Scene&, SceneObject&, SceneObject& above) {
                               // Off and on within one call: the collider must be found again,
                               // although no frame passed between the two.
                               above.GetComponent<WidgetCollider>()->SetEnabled(false);
                               above.GetComponent<WidgetCollider>()->SetEnabled(true);
                           },
                           "Above"},
        ColliderChangeCase{
            "ObjectDeactivated",
            [](engine::Scene&, SceneObject&, SceneObject& above) { above.SetActive(false); },
            "Below"},
        ColliderChangeCase{
            "WindowDeactivated",
            [](engine::Scene&, SceneObject& window, SceneObject&) { window.SetActive(false); }, ""},
        ColliderChangeCase{"WindowDeactivatedAndActivatedAgain",
                           [](engine::Scene&, SceneObject& window, SceneObject&) {
                               // Both buttons are children of the window, so this takes them both
                               // out and the next line brings both back, with Above on top as
                               // before.
                               window.SetActive(false);
                               window.SetActive(true);
                           },
                           "Above"},
        ColliderChangeCase{"ColliderDestroyed",
                           [](engine::Scene& scene, SceneObject&, SceneObject& above) {
                               // Destroys the component alone. The object and its sprite stay, but
                               // the touch goes through to Below.
                               scene.Destroy(above.GetComponent<WidgetCollider>());
                           },
                           "Below"},
        ColliderChangeCase{"ColliderAddedOnTop",
                           [](engine::Scene& scene, SceneObject& window, SceneObject&) {
                               // Built by hand because a lambda without captures cannot reach the
                               // fixture's Button. It stays at the window's origin, under the
                               // probed point, and depth 9 beats the 5 of Above.
                               SceneObject* top = scene.CreateObject("Top", &window);
                               auto* sprite = top->AddComponent<Sprite>();
                               sprite->width = 100;
                               sprite->height = 50;
                               sprite->depth = 9;
                               top->AddComponent<WidgetCollider>();
                           },
                           "Top"}),
    [](const auto& info) { return std::string(info.param.name); });

// A collider whose destruction was asked for during a frame takes no touch for the rest of it.
TEST_F(PointerTest, AColliderBeingDestroyedTakesNoTouch) {
    Button("Below", window, 0, 0, 1);
    SceneObject* above = Button("Above", window, 10, 0, 5);
    // Starts as the wrong answer, so the test fails if the probe's update never runs.
    SceneObject* hit = above;
    auto* probe = scene.CreateObject("Probe")->AddComponent<engine_test::Probe>(trace, "probe");
    // The raycast must happen inside the frame, right after the request, while the collider is
    // still waiting to be destroyed.
    probe->On("Update", [&](engine_test::Probe&) {
        scene.Destroy(above->GetComponent<WidgetCollider>());
        hit = camera->Raycast(Screen(0, 0));
    });

    driver.Step();

    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Below");
}

// At the same depths the later in hierarchy order is drawn on top, and takes the touch, however
// the two were created: the second button made is moved before the first.
TEST_F(PointerTest, AtEqualDepthsTheWidgetDrawnLaterInTheHierarchyTakesTheTouch) {
    SceneObject* first = Button("First", window, 0, 0, 3);
    SceneObject* second = Button("Second", window, 0, 0, 3);
    EXPECT_EQ(camera->Raycast(Screen(0, 0)), second);
    // Takes the first button's place, which pushes that one behind it. The order is now Second,
    // First, so First is drawn later and wins.
    second->SetSiblingIndex(first->SiblingIndex());
    EXPECT_EQ(camera->Raycast(Screen(0, 0)), first);
    EXPECT_TRUE(DrawnLaterInHierarchy(*first, *second));
    EXPECT_FALSE(DrawnLaterInHierarchy(*second, *first));
    EXPECT_TRUE(DrawnLaterInHierarchy(*first, *window));  // a child after its parent
    EXPECT_FALSE(DrawnLaterInHierarchy(*window, *first));
    // An object is not later than itself, as a strict order requires.
    EXPECT_FALSE(DrawnLaterInHierarchy(*first, *first));
}

TEST_F(PointerTest, ClippingPanelHidesWidgetsOutsideItsRegion) {
    auto* panel = window->GetComponent<Panel>();
    panel->clipping = Clipping::SoftClip;
    // 200 units high, while the second button spans y 275 to 325 and so lies wholly beyond it.
    panel->clip_region = {0, 0, 200, 200};
    SceneObject* inside = Button("Inside", window, 0, 0);
    SceneObject* outside = Button("Outside", window, 0, 300);
    EXPECT_EQ(camera->Raycast(Screen(0, 0)), inside);
    // The button is active and its collider is on. Clipping alone keeps the touch away, and
    // TapObject obeys the same rule.
    EXPECT_EQ(camera->Raycast(Screen(0, 300)), nullptr);
    EXPECT_FALSE(camera->TapObject(*outside));
}

TEST_F(PointerTest, DragPastTheThresholdDragsAndDoesNotClick) {
    SceneObject* ok = Button("OkBtn", window, 0, 0);
    int clicks = 0;
    int starts = 0;
    int ends = 0;
    glm::vec2 moved{0.0f};
    auto* listener = ClickListener::Get(*ok);
    listener->on_click = {this, [&](SceneObject&) { ++clicks; }};
    listener->on_drag_start = {this, [&](SceneObject&) { ++starts; }};
    listener->on_drag = {this, [&](SceneObject&, glm::vec2 d) { moved += d; }};
    listener->on_drag_end = {this, [&](SceneObject&) { ++ends; }};
    // Moves the finger up by 120 units in 4 steps. The 8 frames run below leave room for the press
    // and the release.
    ASSERT_TRUE(camera->DragObject(*ok, {0, 120}, 4));
    driver.Run(8);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    // The reported moves add up to the whole way, so the distance covered before the threshold was
    // passed is not lost.
    EXPECT_FLOAT_EQ(moved.y, 120);
    // Idle once the script has been played to its end and the finger is up.
    EXPECT_TRUE(camera->pointer().Idle());
}

TEST_F(PointerTest, ReleaseAwayFromThePressedWidgetIsNoClick) {
    SceneObject* ok = Button("OkBtn", window, 0, 0);
    int clicks = 0;
    ClickListener::Get(*ok)->on_click = {this, [&](SceneObject&) { ++clicks; }};
    camera->drag_threshold = 1000;  // a move, never a drag
    camera->pointer().Press(Screen(0, 0));
    // The button ends at x 50, so the release at 200 is off it. With dragging ruled out by the
    // threshold, the place of the release is the reason there is no click.
    camera->pointer().MoveTo(Screen(200, 0));
    camera->pointer().Release();
    driver.Run(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, LongPressFiresOnceAndSuppressesTheClick) {
    SceneObject* ok = Button("OkBtn", window, 0, 0);
    int clicks = 0;
    int long_presses = 0;
    auto* listener = ClickListener::Get(*ok);
    listener->on_click = {this, [&](SceneObject&) { ++clicks; }};
    listener->on_long_press = {this, [&](SceneObject&) { ++long_presses; }};
    camera->pointer().Press(Screen(0, 0));
    camera->pointer().Wait(40);  // 0.8 s
    camera->pointer().Release();
    // Covers the 40 frames of holding and the release after them. The hold goes on past the moment
    // the long press fires, so a repeat would be counted.
    driver.Run(45);
    EXPECT_EQ(long_presses, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, ClickHandlerDestroyingItsOwnObjectIsSafe) {
    SceneObject* ok = Button("OkBtn", window, 0, 0);
    // Taken beforehand, because the plain pointer must not be used once the object has been
    // destroyed. The handle can still be asked.
    auto handle = ok->handle();
    // The object goes away while its own listener is in the middle of the call, so the click code
    // must not rely on it afterwards.
    ClickListener::Get(*ok)->on_click = {this, [&](SceneObject& go) { scene.Destroy(&go); }};
    camera->TapObject(*ok);
    driver.Run(1);
    EXPECT_TRUE(handle.IsGone());
}

// A group keeps one toggle on; with an on sprite each shows whether it is the one.
TEST_F(PointerTest, ToggleGroupKeepsOneOn) {
    SceneObject* a = Button("A", window, -200, 0);
    SceneObject* b = Button("B", window, 200, 0);
    auto* ta = a->AddComponent<Toggle>();
    auto* tb = b->AddComponent<Toggle>();
    ta->group = tb->group = 1;
    for (SceneObject* o : {a, b}) {
        // Must come before the toggle is switched on: this is the name the sprite goes back to
        // when the toggle goes off.
        o->GetComponent<Sprite>()->SetSpriteName("off");
        o->GetComponent<Toggle>()->on_sprite = "on";
    }
    // Set from code, the sprite changes at once without a frame.
    ta->SetValue(true);
    EXPECT_EQ(a->GetComponent<Sprite>()->spriteName(), "on");
    EXPECT_EQ(b->GetComponent<Sprite>()->spriteName(), "off");
    // Switching B on switches A off through the shared group number, and both sprites follow.
    camera->TapObject(*b);
    driver.Run(1);
    EXPECT_FALSE(ta->value());
    EXPECT_TRUE(tb->value());
    EXPECT_EQ(a->GetComponent<Sprite>()->spriteName(), "off");
    EXPECT_EQ(b->GetComponent<Sprite>()->spriteName(), "on");
    camera->TapObject(*b);  // the on toggle of a group stays on
    driver.Run(1);
    EXPECT_TRUE(tb->value());
    EXPECT_EQ(b->GetComponent<Sprite>()->spriteName(), "on");
}

// Polls the main UI camera's pointer in every frame update, as the player's steering does.
class PointerPoller : public engine::Component {
  public:
    // Where the lines go. Not owned, and it must be set before the first frame, as the update uses
    // it without a check.
    std::vector<std::string>* frames = nullptr;

  private:
    void Update() override {
        PointerState p = UiCamera::MainPointer();
        // Builds lines such as "held pressed 360,640". The casts drop fractions of a pixel, so the
        // text can be compared exactly.
        frames->push_back(std::string(p.held ? "held" : "up") +
                          (p.pressed_this_frame ? " pressed" : "") +
                          (p.released_this_frame ? " released" : "") + " " +
                          std::to_string(static_cast<int>(p.position.x)) + "," +
                          std::to_string(static_cast<int>(p.position.y)));
    }
};

// One scripted finger presses a widget and steers: the widget gets its press and drag, the
// game sees the same finger frame by frame; press and release within one frame leave it up.
TEST_F(PointerTest, GameCodePollsTheSameFingerThatTouchesTheWidgets) {
    SceneObject* pad = Button("Pad", window, 0, 0);
    std::vector<bool> presses;
    ClickListener::Get(*pad)->on_press = {
        this, [&](SceneObject&, bool down) { presses.push_back(down); }};
    std::vector<std::string> frames;
    scene.CreateObject("Game")->AddComponent<PointerPoller>()->frames = &frames;
    glm::vec2 at = Screen(0, 0);  // (360, 640)

    // A wait ends a frame, and what is queued between two waits happens in the same one. That
    // gives: press, hold, move, release, tap, and a sixth frame with no input.
    camera->pointer().Press(at);
    camera->pointer().Wait();
    camera->pointer().Wait();  // held still for a frame
    // Pixel 400 is still on the pad, which reaches to 410.
    camera->pointer().MoveTo(at + glm::vec2(40, 0));
    camera->pointer().Wait();
    camera->pointer().Release();
    camera->pointer().Wait();
    camera->pointer().Tap({10, 20});  // on nothing
    camera->pointer().Wait();
    driver.Run(6);

    // After the release the position stays where the finger last was. The tap shows both flags in
    // a single line, with the finger already up.
    EXPECT_EQ(frames, (std::vector<std::string>{"held pressed 360,640", "held 360,640",
                                                "held 400,640", "up released 400,640",
                                                "up pressed released 10,20", "up 10,20"}));
    // The later tap on empty screen adds nothing here, although the poller saw it.
    EXPECT_EQ(presses, (std::vector<bool>{true, false}));
}

// Uses no fixture, because the fixture would create a camera. Polling without one must give a
// pointer with no flag set.
TEST(PointerWithoutCamera, IsIdle) {
    engine::Scene scene;
    PointerState p = UiCamera::MainPointer();
    EXPECT_FALSE(p.held || p.pressed_this_frame || p.released_this_frame);
}

}  // namespace
