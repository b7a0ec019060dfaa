#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "display/gl_renderer.h"
#include "display/screen.h"
#include "engine/application.h"
#include "engine/camera/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture_widget.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget_collider.h"
#include "engine/virtual_clock_driver.h"
#include "tests/display/pixels.h"
#include "tests/support/unique_temp_dir.h"

namespace {

using engine::SceneObject;
using pixels::Rect;

constexpr int kWidth = 405;  // the UI's 720 x 1280 at 0.5625
constexpr int kHeight = 720;
constexpr float kScale = 405.0f / 720.0f;

const glm::vec4 kButtonColour{0.10f, 0.30f, 0.90f, 1};
const glm::vec4 kBannerColour{0.10f, 0.10f, 0.10f, 1};
const glm::vec4 kTitleColour{1.00f, 0.85f, 0.00f, 1};
const glm::vec4 kStripColour{0.90f, 0.10f, 0.10f, 1};
const glm::vec4 kBoxColour{0.10f, 0.80f, 0.20f, 1};
const glm::vec4 kBallColour{0.85f, 0.20f, 0.85f, 1};
const glm::vec4 kPictureTint{1.00f, 0.50f, 0.25f, 1};

// A UI point (one unit per UI pixel, origin at the screen's centre) in screenshot pixels.
glm::vec2 UiToPixel(glm::vec2 ui) {
    return {(ui.x + 360) * kScale, (640 - ui.y) * kScale};
}

Rect UiRect(glm::vec2 centre, glm::vec2 size) {
    glm::vec2 a = UiToPixel(centre + glm::vec2(-size.x, size.y) / 2.0f);
    glm::vec2 b = UiToPixel(centre + glm::vec2(size.x, -size.y) / 2.0f);
    return {static_cast<int>(std::ceil(a.x)), static_cast<int>(std::ceil(a.y)),
            static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(b.y))};
}

// True when the pixel is the colour lit at some strength between 0.5 and 1.
bool ShadeOf(glm::u8vec4 pixel, glm::vec4 colour) {
    glm::vec3 p = glm::vec3(pixel) / 255.0f;
    glm::vec3 c(colour);
    float k = glm::dot(p, c) / glm::dot(c, c);
    return k >= 0.5f && k <= 1.02f && glm::length(p - k * c) < 0.05f;
}

// A scene of every kind of thing the screen draws, at known places.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        screen = display::Screen::Open({kWidth, kHeight, false, true, "screen test"}, &why);
        ASSERT_NE(screen, nullptr) << why;

        SceneObject* ui = scene.CreateObject("UIRoot");
        auto* camera = scene.CreateObject("UICamera", ui)->AddComponent<engine::ui::UiCamera>();
        camera->ortho_size = camera->screen_height / 2;

        button = AddSprite(ui, "Button", {0, -560}, {240, 100}, kButtonColour);
        button->AddComponent<engine::ui::WidgetCollider>();
        engine::ui::ClickListener::Get(*button)->on_click = {this,
                                                             [this](SceneObject&) { ++clicks; }};

        AddSprite(ui, "Banner", {0, 450}, {600, 140}, kBannerColour);
        SceneObject* title = scene.CreateObject("Title", ui);
        title->transform().SetLocalPosition({0, 450, 0});
        auto* label = title->AddComponent<engine::ui::Label>();
        label->SetText("LEVEL 1");
        label->font_size = 72;
        label->width = 560;
        label->height = 100;
        label->depth = 1;
        label->color = kTitleColour;

        // A strip wider than the clipping panel that holds it.
        SceneObject* clip = scene.CreateObject("Clip", ui);
        clip->transform().SetLocalPosition({0, 250, 0});
        auto* panel = clip->AddComponent<engine::ui::Panel>();
        panel->depth = 2;
        panel->clipping = engine::ui::Clipping::SoftClip;
        panel->clip_region = {0, 0, 300, 120};
        AddSprite(clip, "Strip", {0, 0}, {600, 60}, kStripColour);

        // White at half strength through its panel, over the sky.
        SceneObject* faded = scene.CreateObject("Faded", ui);
        faded->AddComponent<engine::ui::Panel>()->SetAlpha(0.5f);
        AddSprite(faded, "Veil", {250, -100}, {120, 120}, glm::vec4(1));

        // A sprite of an atlas whose texture is red on the left and green on the right, showing
        // its right part; and a texture widget showing a texture of the resources folder.
        display::Image halves(16, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                halves.Set(x, y,
                           x < 8 ? glm::u8vec4(200, 40, 40, 255) : glm::u8vec4(40, 200, 90, 255));
            }
        }
        dir = test_support::UniqueTempDir("qx_screen_");
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(display::SavePng(halves, dir / "halves.png", &why)) << why;
        std::ifstream png(dir / "halves.png", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(png)),
                                   std::istreambuf_iterator<char>());
        auto texture = std::make_shared<engine::Texture>();
        ASSERT_TRUE(texture->LoadImage(bytes));
        auto atlas = std::make_shared<engine::ui::Atlas>();
        atlas->name = "Halves";
        atlas->texture = texture;
        atlas->sprites["left"] = {"left", 8, 8, 0, 0};
        atlas->sprites["right"] = {"right", 8, 8, 8, 0};
        auto* badge = AddSprite(ui, "Badge", {250, 150}, {80, 80}, glm::vec4(1))
                          ->GetComponent<engine::ui::Sprite>();
        badge->SetAtlas(atlas);
        badge->SetSpriteName("right");
        SceneObject* picture = scene.CreateObject("Picture", ui);
        picture->transform().SetLocalPosition({-250, 150, 0});
        auto* texture_widget = picture->AddComponent<engine::ui::TextureWidget>();
        texture_widget->width = texture_widget->height = 100;
        texture_widget->texture = "Facade/Skins/1001_0";
        texture_widget->color = kPictureTint;

        SceneObject* eye = scene.CreateObject("Camera");
        eye->transform().SetPosition({0, 0, -10});
        camera3d = eye->AddComponent<engine::Camera>();
        AddMesh("Meshes/Box", {-2, -2.5f, 0}, kBoxColour);
        AddMesh("Meshes/Sphere", {2, -2.5f, 0}, kBallColour);
        SceneObject* sign = scene.CreateObject("Sign");
        sign->transform().SetPosition({0, 0.5f, 0});
        auto* text = sign->AddComponent<engine::TextLabel>();
        text->text = "x2";
        text->color = glm::vec4(1);

        SceneObject* burst = scene.CreateObject("Burst");
        burst->transform().SetPosition(kBurstAt);
        particles = burst->AddComponent<engine::ParticleSystem>();
        particles->duration = 10;
        particles->Play();
    }

    SceneObject* AddSprite(SceneObject* parent, const std::string& name, glm::vec2 at,
                           glm::vec2 size, glm::vec4 colour) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->transform().SetLocalPosition({at, 0});
        auto* s = o->AddComponent<engine::ui::Sprite>();
        s->width = size.x;
        s->height = size.y;
        s->color = colour;
        return o;
    }

    void AddMesh(const std::string& mesh, glm::vec3 at, glm::vec4 colour) {
        SceneObject* o = scene.CreateObject(mesh);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->material().SetMainColor(colour);
    }

    // A finger event at a screenshot pixel, as SDL reports touches (window fractions).
    void PushFinger(Uint32 type, SDL_FingerID finger, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = at.x / kWidth;
        e.tfinger.y = at.y / kHeight;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    void PushMouse(Uint32 type, glm::vec2 at, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(at.y);
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::unique_ptr<display::Screen> screen;
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    // Where the level camera projects a world point, in screenshot pixels (rows from the top).
    glm::vec2 WorldToPixel(glm::vec3 p) const {
        glm::vec3 screen = camera3d->WorldToScreenPoint(p);
        return {screen.x * kScale, (camera3d->screen_height - screen.y) * kScale};
    }

    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    static constexpr glm::vec3 kBurstAt{-2, -0.8f, 0};
    SceneObject* button = nullptr;
    engine::Camera* camera3d = nullptr;
    engine::ParticleSystem* particles = nullptr;
    int clicks = 0;
};

TEST_F(ScreenTest, DrawsWidgetsInTheirColoursAndPlaces) {
    driver.Run(2);
    display::Image shot = screen->Capture(scene);
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    EXPECT_FALSE(pixels::Blank(shot));

    const glm::ivec3 sky = pixels::Rgb(display::GlRenderer::kSkyColour);
    EXPECT_GT(pixels::Share(shot, UiRect({0, -560}, {230, 90}), pixels::Rgb(kButtonColour)), 0.99);
    EXPECT_GT(pixels::Share(shot, {0, 0, 40, 40}, sky), 0.99);  // a corner with nothing on it

    // The strip shows only inside its panel's clip region.
    EXPECT_GT(pixels::Share(shot, UiRect({0, 250}, {280, 50}), pixels::Rgb(kStripColour)), 0.99);
    for (float x : {-250.0f, 250.0f}) {
        EXPECT_GT(pixels::Share(shot, UiRect({x, 250}, {80, 50}), sky), 0.99) << x;
    }

    // White at half alpha over the sky.
    glm::ivec3 half = (sky + glm::ivec3(255)) / 2;
    EXPECT_GT(pixels::Share(shot, UiRect({250, -100}, {100, 100}), half, 3), 0.99);

    // The sprite shows the right (green) half of its atlas texture, none of the left.
    Rect badge = UiRect({250, 150}, {70, 70});
    EXPECT_GT(pixels::Share(shot, badge, {40, 200, 90}, 6), 0.99);
    EXPECT_EQ(pixels::Count(shot, badge, {200, 40, 40}, 40), 0);
    // The texture widget: the resources' image, tinted by the widget's colour.
    std::string why;
    std::optional<display::Image> common = display::LoadImageFile(
        std::string(QX_SOURCE_DIR) + "/assets/Resources/Facade/Skins/1001_0.png", &why);
    ASSERT_TRUE(common) << why;
    glm::ivec3 tinted = glm::ivec3(glm::vec3(common->At(4, 4)) * glm::vec3(kPictureTint) + 0.5f);
    EXPECT_GT(pixels::Share(shot, UiRect({-250, 150}, {90, 90}), tinted, 3), 0.99);
}

TEST_F(ScreenTest, WritesLabelsWithTheFontInTheLabelsColour) {
    driver.Run(1);
    display::Image shot = screen->Capture(scene);
    const glm::ivec3 title = pixels::Rgb(kTitleColour);
    Rect banner = UiRect({0, 450}, {600, 140});
    int inked = pixels::Count(shot, banner, title, 12);
    // "LEVEL 1" at 72 UI units is about 40 screen pixels high and 170 wide: many glyph pixels,
    // but far from the whole banner, and the banner's colour between them.
    EXPECT_GT(inked, 800);
    EXPECT_LT(inked, pixels::Area(shot, banner) / 3);
    EXPECT_GT(pixels::Count(shot, banner, pixels::Rgb(kBannerColour)),
              pixels::Area(shot, banner) / 2);
    // Text is centred: the banner's far ends hold none.
    EXPECT_EQ(pixels::Count(shot, UiRect({-270, 450}, {50, 130}), title, 60), 0);
    EXPECT_EQ(pixels::Count(shot, UiRect({270, 450}, {50, 130}), title, 60), 0);
    // Nowhere else.
    EXPECT_EQ(pixels::Count(shot, {0, banner.y1 + 2, kWidth, kHeight}, title, 30), 0);

    // A new text is drawn anew.
    scene.Find("UIRoot/Title")->GetComponent<engine::ui::Label>()->SetText("1");
    EXPECT_LT(pixels::Count(screen->Capture(scene), banner, title, 12), inked / 3);
}

TEST_F(ScreenTest, DrawsMeshesAndWorldTextWhereTheCameraProjectsThem) {
    driver.Run(1);
    display::Image shot = screen->Capture(scene);
    glm::vec2 box = WorldToPixel({-2, -2.5f, -0.5f});  // the box's face towards the camera
    glm::vec2 ball = WorldToPixel({2, -2.5f, 0});
    for (auto [at, colour] : {std::pair{box, kBoxColour}, std::pair{ball, kBallColour}}) {
        Rect core = pixels::Around(at, 4);
        for (int y = core.y0; y < core.y1; ++y) {
            for (int x = core.x0; x < core.x1; ++x) {
                ASSERT_TRUE(ShadeOf(shot.At(x, y), colour))
                    << "at " << x << "," << y << ": " << glm::ivec4(shot.At(x, y)).r << " "
                    << glm::ivec4(shot.At(x, y)).g << " " << glm::ivec4(shot.At(x, y)).b;
            }
        }
    }
    // Between and beside them only the sky.
    const glm::ivec3 sky = pixels::Rgb(display::GlRenderer::kSkyColour);
    EXPECT_EQ(pixels::Share(shot, pixels::Around((box + ball) / 2.0f, 8), sky), 1.0);
    EXPECT_EQ(pixels::Share(shot, pixels::Around(WorldToPixel({-3.1f, -2.5f, 0}), 6), sky), 1.0);
    // The world text's white glyphs around its place.
    EXPECT_GT(
        pixels::Count(shot, pixels::Around(WorldToPixel({0, 0.5f, 0}), 40), glm::ivec3(255), 20),
        100);

    // The camera turned left: the box moves right on the screen, to where the camera now
    // projects it.
    scene.Find("Camera")->transform().SetRotation(
        glm::angleAxis(glm::radians(-8.0f), glm::vec3(0, 1, 0)));
    display::Image turned = screen->Capture(scene);
    glm::vec2 now = WorldToPixel({-2, -2.5f, -0.5f});
    ASSERT_GT(now.x, box.x + 30);
    EXPECT_TRUE(ShadeOf(turned.At(static_cast<int>(now.x), static_cast<int>(now.y)), kBoxColour));
    EXPECT_EQ(pixels::Share(turned, pixels::Around(box, 4), sky), 1.0);
}

// A playing particle system shows white sprites where it is (it has no renderer for a
// colour); once it stops they are gone.
TEST_F(ScreenTest, DrawsParticlesWhileTheyPlay) {
    driver.Run(1);
    Rect around = pixels::Around(WorldToPixel(kBurstAt), 14);
    EXPECT_GT(pixels::Count(screen->Capture(scene), around, glm::ivec3(255), 24), 60);
    particles->Stop();
    EXPECT_EQ(
        pixels::Share(screen->Capture(scene), around, pixels::Rgb(display::GlRenderer::kSkyColour)),
        1.0);
}

TEST_F(ScreenTest, TheMouseIsTheUiCamerasFinger) {
    glm::vec2 at = UiToPixel({0, -560});
    // Without pointer input (a scripted run) the mouse changes nothing.
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);
    EXPECT_TRUE(screen->PumpEvents(scene, false));
    driver.Run(2);
    EXPECT_EQ(clicks, 0);

    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);
    EXPECT_TRUE(screen->PumpEvents(scene, true));
    driver.Run(2);
    EXPECT_EQ(clicks, 1);

    // Pressed on the button, dragged off it and let go: no click.
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEMOTION, at + glm::vec2(0, -200));
    PushMouse(SDL_MOUSEBUTTONUP, at + glm::vec2(0, -200));
    screen->PumpEvents(scene, true);
    driver.Run(2);
    EXPECT_EQ(clicks, 1);
}

// A touch is the finger too, and only once: the mouse events SDL makes of it are no second
// finger, and a second finger put down meanwhile is ignored.
TEST_F(ScreenTest, OneTouchIsTheFingerAndItsMouseCopiesAreNot) {
    using Kind = engine::ui::Pointer::StepKind;
    engine::ui::Pointer& pointer = scene.FindComponent<engine::ui::UiCamera>()->pointer();
    const glm::vec2 at = UiToPixel({0, -560});
    const glm::vec2 elsewhere = at + glm::vec2(0, -200);
    PushFinger(SDL_FINGERDOWN, 7, at);
    PushMouse(SDL_MOUSEBUTTONDOWN, at, SDL_TOUCH_MOUSEID);
    PushFinger(SDL_FINGERDOWN, 8, elsewhere);
    PushFinger(SDL_FINGERUP, 8, elsewhere);
    EXPECT_TRUE(screen->PumpEvents(scene, true));
    std::deque<engine::ui::Pointer::Step> steps = pointer.TakeDueSteps();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, Kind::Press);
    // The button's centre in the game's screen pixels (720 x 1280, from the bottom-left).
    EXPECT_NEAR(steps[0].position.x, 360, 2);
    EXPECT_NEAR(steps[0].position.y, 80, 2);

    PushFinger(SDL_FINGERMOTION, 8, elsewhere);
    PushFinger(SDL_FINGERMOTION, 7, elsewhere);
    PushMouse(SDL_MOUSEMOTION, elsewhere, SDL_TOUCH_MOUSEID);
    PushFinger(SDL_FINGERUP, 7, elsewhere);
    PushMouse(SDL_MOUSEBUTTONUP, elsewhere, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(screen->PumpEvents(scene, true));
    steps = pointer.TakeDueSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, Kind::Move);
    EXPECT_NEAR(steps[0].position.y, 80 + 200 / kScale, 2);  // 200 pixels higher
    EXPECT_EQ(steps[1].kind, Kind::Release);

    // A tap on the button clicks it; in a scripted run a tap changes nothing.
    for (bool pointer_input : {true, false}) {
        PushFinger(SDL_FINGERDOWN, 9, at);
        PushFinger(SDL_FINGERUP, 9, at);
        screen->PumpEvents(scene, pointer_input);
        driver.Run(2);
        EXPECT_EQ(clicks, 1) << pointer_input;
    }
}

TEST_F(ScreenTest, ClosingTheWindowIsReportedAndStays) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(screen->PumpEvents(scene, true));
    EXPECT_FALSE(screen->PumpEvents(scene, true));
}

// The window's focus goes to the program when the window drives the run; a scripted run, which
// must stay repeatable, does not hear it.
TEST_F(ScreenTest, TheWindowsFocusIsToldToTheProgram) {
    std::vector<bool> told;
    engine::application::SetFocusListener([&told](bool focus) { told.push_back(focus); });
    auto push = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(screen->PumpEvents(scene, false));
    EXPECT_TRUE(told.empty());

    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(screen->PumpEvents(scene, true));
    engine::application::SetFocusListener({});
    // The window may have had its own focus change waiting; the pushed ones come last.
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[told.size() - 2], false);
    EXPECT_EQ(told.back(), true);
}

TEST_F(ScreenTest, ScreenshotIsThePngOfTheFrame) {
    driver.Run(1);
    std::string why;
    ASSERT_TRUE(screen->SaveScreenshot(scene, dir / "frame.png", &why)) << why;
    std::optional<display::Image> back = display::LoadImageFile(dir / "frame.png", &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->rgba, screen->Capture(scene).rgba);
    EXPECT_FALSE(screen->SaveScreenshot(scene, dir / "missing" / "frame.png", &why));
}

struct FacingCase {
    const char* mesh;
    glm::vec3 scale;
    glm::quat rotation;
};

// Solid shapes show the side facing the camera, lit from the light over the eye, and never the
// unlit inside of their far side, mirrored or not; a flat shape seen from behind still shows.
TEST_F(ScreenTest, ShapesShowTheSideFacingTheCamera) {
    const glm::quat none(1, 0, 0, 0);
    const glm::quat turned = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    const FacingCase cases[] = {
        {"Meshes/Box", glm::vec3(1), none},
        {"Meshes/Box", {-1, 1, 1}, none},
        {"Meshes/Sphere", glm::vec3(1), none},
        {"Meshes/Sphere", {1, 1, -1}, turned},
        {"Meshes/Capsule", glm::vec3(0.6f), none},
        {"Meshes/Capsule", {-0.6f, 0.6f, 0.6f}, none},
        {"Meshes/Cylinder", glm::vec3(0.6f), turned},
        {"Meshes/Cylinder", {0.6f, -0.6f, 0.6f}, none},
    };
    const glm::ivec2 middle(kWidth / 2, kHeight / 2);
    auto drawn = [&](const std::string& mesh, glm::vec3 scale, glm::quat rotation) {
        engine::Scene shapes;
        shapes.CreateObject("Camera")->AddComponent<engine::Camera>();
        SceneObject* o = shapes.CreateObject(mesh);
        o->transform().SetPosition({0, 0, 4});
        o->transform().SetRotation(rotation);
        o->transform().SetLocalScale(scale);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->material().SetMainColor(glm::vec4(1));
        return screen->Capture(shapes);
    };
    for (const FacingCase& c : cases) {
        display::Image shot = drawn(c.mesh, c.scale, c.rotation);
        for (glm::ivec2 at : {middle, middle + glm::ivec2(-4, 3), middle + glm::ivec2(4, -3)}) {
            glm::u8vec4 p = shot.At(at.x, at.y);
            // Lit: 0.55 of the colour plus a share of 0.45; the far side's inside gets 0.55.
            EXPECT_GT(p.r, 175) << c.mesh << " scaled " << c.scale.x << "," << c.scale.y << ","
                                << c.scale.z << " at " << at.x << "," << at.y;
            EXPECT_LT(p.r, 215) << c.mesh;
            EXPECT_EQ(p.r, p.b) << c.mesh;
        }
    }
    // A plane turned to face away from the camera shows its back, dark.
    display::Image back = drawn("Meshes/Plane", glm::vec3(2),
                                glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    glm::u8vec4 p = back.At(middle.x, middle.y);
    EXPECT_NEAR(p.r, 140, 4);
    EXPECT_FALSE(pixels::Near(p, pixels::Rgb(display::GlRenderer::kSkyColour), 8));
}

// Spheres alike but for their colour and place are drawn together, each still where the camera
// projects it and in its own colour; a see-through one over them is drawn alone.
TEST_F(ScreenTest, RepeatedShapesKeepTheirOwnPlaceAndColour) {
    const glm::vec4 colours[] = {
        {0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.9f, 0.1f, 1}, {0.1f, 0.1f, 0.9f, 1}};
    engine::Scene row;
    auto* eye = row.CreateObject("Camera")->AddComponent<engine::Camera>();
    std::vector<glm::vec3> places;
    for (int i = 0; i < 3; ++i) {
        places.push_back({-1.5f + 1.5f * static_cast<float>(i), 0, 6});
        SceneObject* o = row.CreateObject("Ball");
        o->transform().SetPosition(places.back());
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = "Meshes/Sphere";
        r->material().SetMainColor(colours[i]);
    }
    display::Image shot = screen->Capture(row);
    EXPECT_EQ(screen->last_frame_counts().draws, 1);
    for (int i = 0; i < 3; ++i) {
        glm::vec3 at = eye->WorldToScreenPoint(places[static_cast<size_t>(i)]);
        glm::u8vec4 p = shot.At(static_cast<int>(at.x * kScale),
                                static_cast<int>((eye->screen_height - at.y) * kScale));
        EXPECT_TRUE(ShadeOf(p, colours[i]))
            << "ball " << i << ": " << int{p.r} << " " << int{p.g} << " " << int{p.b};
    }
    // Half-white glass in front of the middle ball: lighter than the ball, not hiding it.
    SceneObject* glass = row.CreateObject("Glass");
    glass->transform().SetPosition({0, 0, 4});
    glass->transform().SetLocalScale({1, 1, 0.1f});
    auto* r = glass->AddComponent<engine::MeshRenderer>();
    r->mesh = "Meshes/Box";
    r->material().SetMainColor({1, 1, 1, 0.5f});
    shot = screen->Capture(row);
    EXPECT_EQ(screen->last_frame_counts().draws, 2);
    glm::u8vec4 p = shot.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(p.r, 60);
    EXPECT_GT(p.g, p.r + 30) << int{p.r} << " " << int{p.g} << " " << int{p.b};
}

}  // namespace
