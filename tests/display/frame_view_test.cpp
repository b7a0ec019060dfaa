/*
 * Builds small scenes and checks the frames made from them, which are lists of what a renderer has
 * to draw. BuildUiFrame turns widgets into fills, images, texts and discs in screen order, and
 * BuildWorldFrame gathers the 3D camera, meshes, world texts and particles. Each of the two
 * fixtures supplies a scene with one camera, to which a test adds its objects. A frame is a
 * snapshot, so a test that changes the scene builds a new frame before it looks again. Where time
 * has to pass, a VirtualClockDriver steps the scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "display/frame_view.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/collider.h"
#include "engine/render/combined_mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/ui/atlas.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture_widget.h"
#include "engine/ui/ui_camera.h"
#include "engine/virtual_clock_driver.h"

namespace {

using display::PrimitiveShape;
using display::UiItemKind;
using engine::SceneObject;
using engine::ui::Label;
using engine::ui::Panel;
using engine::ui::Sprite;

// Holds a scene with a UI root and a UI camera below it. The camera's scale makes one unit equal
// one pixel, so tests can state expected corners and clip regions directly as the numbers they
// gave the widgets.
class UiFrameTest : public ::testing::Test {
  protected:
    UiFrameTest() {
        root = scene.CreateObject("UIRoot");
        camera = scene.CreateObject("UICamera", root)->AddComponent<engine::ui::UiCamera>();
        camera->ortho_size = camera->screen_height / 2;  // one UI unit per screen pixel
    }

    // Adds a sprite centred on `at` in the local space of `parent`, or of the UI root when
    // `parent` is null. Its depth keeps the default, so sprites made in a row under one parent are
    // ordered by the hierarchy unless the caller sets a depth.
    Sprite* AddSprite(const std::string& name, SceneObject* parent, glm::vec2 at, glm::vec2 size,
                      glm::vec4 colour = glm::vec4(1)) {
        SceneObject* o = scene.CreateObject(name, parent != nullptr ? parent : root);
        o->transform().SetLocalPosition({at, 0});
        auto* s = o->AddComponent<Sprite>();
        s->width = size.x;
        s->height = size.y;
        s->color = colour;
        return s;
    }

    // Reduces a frame to its item colours in drawing order. Giving each sprite its own colour lets
    // one comparison check which widgets are present, their order and their final alpha.
    std::vector<glm::vec4> Colours(const display::UiFrame& frame) {
        std::vector<glm::vec4> colours;
        for (const auto& item : frame.items) {
            colours.push_back(item.colour);
        }
        return colours;
    }

    engine::Scene scene;
    SceneObject* root = nullptr;
    engine::ui::UiCamera* camera = nullptr;
};

TEST_F(UiFrameTest, ShowsWhatTheUiCameraSees) {
    camera->transform().SetLocalPosition({100, 50, 0});
    display::UiFrame frame = display::BuildUiFrame(scene);
    ASSERT_TRUE(frame.view_rect);
    // The rectangle is left, bottom, right, top. The camera sees 720 x 1280 units around its own
    // position, so x runs from 100 - 360 = -260 to 100 + 360 = 460 and y from 50 - 640 = -590 to
    // 50 + 640 = 690.
    EXPECT_EQ(*frame.view_rect, glm::vec4(-260, -590, 460, 690));
    EXPECT_EQ(frame.screen_size, glm::vec2(720, 1280));

    camera->SetEnabled(false);
    EXPECT_FALSE(display::BuildUiFrame(scene).view_rect);
}

// Panels order first, then widget depth, then hierarchy order; hidden, disabled and fully
// transparent widgets are left out, and the alpha of every panel above multiplies in.
TEST_F(UiFrameTest, OrdersByPanelDepthThenDepthAndLeavesOutWhatIsHidden) {
    // Front is created before Back although it has to be drawn after it, so hierarchy order alone
    // would fail the test and the panel depths 5 and 1 must decide.
    SceneObject* front = scene.CreateObject("Front", root);
    front->AddComponent<Panel>()->depth = 5;
    front->GetComponent<Panel>()->SetAlpha(0.5f);
    SceneObject* back = scene.CreateObject("Back", root);
    back->AddComponent<Panel>()->depth = 1;

    // FrontLow keeps the default depth and so comes before FrontHigh at 3. BackA and BackB share a
    // depth, which leaves their order to the hierarchy.
    AddSprite("FrontLow", front, {}, {10, 10}, {1, 0, 0, 1});
    AddSprite("FrontHigh", front, {}, {10, 10}, {0, 1, 0, 1})->depth = 3;
    AddSprite("BackA", back, {}, {10, 10}, {0, 0, 1, 1});
    AddSprite("BackB", back, {}, {10, 10}, {1, 1, 0, 1});
    AddSprite("Inactive", back, {}, {10, 10})->object().SetActive(false);
    AddSprite("Disabled", back, {}, {10, 10})->SetEnabled(false);
    AddSprite("Clear", back, {}, {10, 10})->SetAlpha(0);

    display::UiFrame frame = display::BuildUiFrame(scene);
    // Items are listed from the bottom up, so the widgets of the lower panel come first. The front
    // sprites have alpha 1 themselves and end at 1 * 0.5 = 0.5 through their panel.
    EXPECT_THAT(Colours(frame),
                ::testing::ElementsAre(glm::vec4(0, 0, 1, 1), glm::vec4(1, 1, 0, 1),
                                       glm::vec4(1, 0, 0, 0.5f), glm::vec4(0, 1, 0, 0.5f)));
    for (const auto& item : frame.items) {
        EXPECT_EQ(item.kind, UiItemKind::Fill);
        EXPECT_FALSE(item.clip);
    }
}

// Position and scale of the parent both apply to a widget's corners. The centre lands at x = 100 +
// 2 * 10 = 120, y = 200, and the 40 x 20 sprite doubles to 80 x 40, which gives x from 80 to 160
// and y from 180 to 220. The corners run counter-clockwise from the bottom left.
TEST_F(UiFrameTest, CornersFollowTheTransform) {
    SceneObject* holder = scene.CreateObject("Holder", root);
    holder->transform().SetLocalPosition({100, 200, 0});
    holder->transform().SetLocalScale({2, 2, 1});
    AddSprite("S", holder, {10, 0}, {40, 20});
    display::UiFrame frame = display::BuildUiFrame(scene);
    ASSERT_EQ(frame.items.size(), 1u);
    const auto& c = frame.items[0].corners;
    EXPECT_EQ(c[0], glm::vec2(80, 180));  // bottom-left
    EXPECT_EQ(c[1], glm::vec2(160, 180));
    EXPECT_EQ(c[2], glm::vec2(160, 220));
    EXPECT_EQ(c[3], glm::vec2(80, 220));  // top-left
}

// Nested clipping panels clip to their common region; panels that do not overlap hide their
// widgets; a panel that does not clip adds nothing.
TEST_F(UiFrameTest, ClipsToEveryClippingPanelAbove) {
    SceneObject* outer = scene.CreateObject("Outer", root);
    auto* outer_panel = outer->AddComponent<Panel>();
    outer_panel->clipping = engine::ui::Clipping::SoftClip;
    // A clip region is centre x, centre y, width and height in the panel's own space. This one
    // covers x from -100 to 100 and y from -50 to 50. The inner one, moved right by 80, covers x
    // from 30 to 130 and y from -150 to 150, so the common part is 30 to 100 by -50 to 50.
    outer_panel->clip_region = {0, 0, 200, 100};
    SceneObject* inner = scene.CreateObject("Inner", outer);
    inner->transform().SetLocalPosition({80, 0, 0});
    auto* inner_panel = inner->AddComponent<Panel>();
    inner_panel->clipping = engine::ui::Clipping::SoftClip;
    inner_panel->clip_region = {0, 0, 100, 300};
    SceneObject* plain = scene.CreateObject("Plain", inner);
    plain->AddComponent<Panel>();
    AddSprite("Clipped", plain, {}, {500, 500});

    display::UiFrame frame = display::BuildUiFrame(scene);
    ASSERT_EQ(frame.items.size(), 1u);
    ASSERT_TRUE(frame.items[0].clip);
    EXPECT_EQ(*frame.items[0].clip, glm::vec4(30, -50, 100, 50));

    // Scrolled until the regions no longer overlap: nothing of it can show.
    inner_panel->clip_offset = {400, 0};
    // The shift of 400 is more than the 230 units the two regions span together, so nothing is
    // common to them. The sprite is then dropped from the frame instead of being kept with an
    // empty clip.
    EXPECT_TRUE(display::BuildUiFrame(scene).items.empty());
}

// The bar resizes its foreground sprite while the left edge stays in place. At full width the
// sprite spans x from -100 to 100; a value of 0.25 leaves 200 * 0.25 = 50 units, so the right edge
// moves to -100 + 50 = -50.
TEST_F(UiFrameTest, ProgressBarForegroundGrowsFromTheLeftEnd) {
    Sprite* fg = AddSprite("Foreground", nullptr, {0, 0}, {200, 20});
    auto* bar = scene.CreateObject("Bar", root)->AddComponent<engine::ui::ProgressBar>();
    // The cast selects the Widget base class as the type the handle is made for, as the bar works
    // on widgets in general and not on sprites alone.
    bar->foreground = engine::HandleOf(static_cast<engine::ui::Widget*>(fg));
    bar->full_width = 200;
    bar->SetValue(0.25f);
    display::UiFrame frame = display::BuildUiFrame(scene);
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_EQ(frame.items[0].corners[0], glm::vec2(-100, -10));
    EXPECT_EQ(frame.items[0].corners[2], glm::vec2(-50, 10));
}

// Filling cuts the rectangle and the texture part together, so the picture is cropped and not
// squeezed. The sprite spans x from -50 to 50, and a fill of 0.3 ends it at -50 + 30 = -20 with a
// texture width of 0.3.
TEST_F(UiFrameTest, SpriteFillShowsTheLeftPartAndGrayShowsGray) {
    auto atlas = std::make_shared<engine::ui::Atlas>();
    atlas->name = "Common";
    atlas->sprite_material = std::make_shared<engine::ui::Material>();
    Sprite* s = AddSprite("S", nullptr, {0, 0}, {100, 10});
    s->SetAtlas(atlas);
    s->SetFillAmount(0.3f);
    display::UiFrame frame = display::BuildUiFrame(scene);
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_FLOAT_EQ(frame.items[0].corners[1].x, -20);
    EXPECT_FLOAT_EQ(frame.items[0].uv.z, 0.3f);
    EXPECT_FALSE(frame.items[0].gray);
    s->SetGray();
    EXPECT_TRUE(display::BuildUiFrame(scene).items[0].gray);
    // This undoes SetGray, so the next frame must show the sprite in its normal colours again.
    s->ResetOriginAtlas();
    EXPECT_FALSE(display::BuildUiFrame(scene).items[0].gray);
}

// A sprite whose atlas has a texture shows its own part of it (texture space, y up); without
// the texture, or for a name the atlas lacks, it is a rectangle of its colour.
TEST_F(UiFrameTest, SpritesShowTheirPartOfTheAtlasTexture) {
    auto texture = std::make_shared<engine::Texture>();
    texture->width = 64;
    texture->height = 32;
    auto atlas = std::make_shared<engine::ui::Atlas>();
    atlas->name = "Common";
    // After the name come width 16, height 8, left edge 32 and top edge 4, in texels from the top
    // left of the texture. Texel centres therefore run from 32.5 to 47.5 across, 15 texels, and
    // from 4.5 to 11.5 down, 7 texels. Texture space has y up, so the lower edge at 11.5 becomes 1
    // - 11.5 / 32.
    atlas->sprites["badge"] = {"badge", 16, 8, 32, 4};
    Sprite* s = AddSprite("S", nullptr, {0, 0}, {16, 8}, {1, 1, 1, 0.5f});
    s->SetAtlas(atlas);
    s->SetSpriteName("badge");
    EXPECT_EQ(display::BuildUiFrame(scene).items[0].kind, UiItemKind::Fill);  // no texture

    // The sprite shares this atlas, so setting the texture here is enough: the next frame looks it
    // up again and the sprite turns from a fill into an image.
    atlas->texture = texture;
    display::UiFrame frame = display::BuildUiFrame(scene);
    ASSERT_EQ(frame.items.size(), 1u);
    EXPECT_EQ(frame.items[0].kind, UiItemKind::Image);
    EXPECT_EQ(frame.items[0].texture, texture);
    // The part from texel centre to texel centre, so filtering never takes in a neighbour.
    EXPECT_EQ(frame.items[0].uv, glm::vec4(32.5f / 64, 1 - 11.5f / 32, 15.0f / 64, 7.0f / 32));
    EXPECT_EQ(frame.items[0].colour, glm::vec4(1, 1, 1, 0.5f));

    s->SetSpriteName("missing");
    EXPECT_EQ(display::BuildUiFrame(scene).items[0].kind, UiItemKind::Fill);
}

// Widgets become items according to what they have to show. Five are created, but the label
// without text, the texture widget without a texture and the bare widget add nothing, which leaves
// two items.
TEST_F(UiFrameTest, LabelsAndTexturesBecomeTextAndImages) {
    SceneObject* big = scene.CreateObject("Big", root);
    big->transform().SetLocalScale({2, 3, 1});
    auto* label = scene.CreateObject("Title", big)->AddComponent<Label>();
    label->SetText("LEVEL 1");
    label->font_size = 30;
    label->width = 200;
    label->color = {1, 1, 0, 1};
    scene.CreateObject("Empty", root)->AddComponent<Label>();  // no text: nothing drawn
    auto* picture = scene.CreateObject("Picture", root)->AddComponent<engine::ui::TextureWidget>();
    picture->texture = "Textures/Splash";
    picture->uv_rect = {0, 0.5f, 1, 0.5f};
    scene.CreateObject("NoTexture", root)->AddComponent<engine::ui::TextureWidget>();
    scene.CreateObject("Layout", root)->AddComponent<engine::ui::Widget>();  // shows nothing

    display::UiFrame frame = display::BuildUiFrame(scene);
    ASSERT_EQ(frame.items.size(), 2u);
    EXPECT_EQ(frame.items[0].kind, UiItemKind::Text);
    EXPECT_EQ(frame.items[0].text, "LEVEL 1");
    // The font size follows the vertical scale, 30 * 3 = 90, and the wrap width the horizontal
    // one, 200 * 2 = 400. The unequal scale of 2 and 3 is what tells the two apart.
    EXPECT_FLOAT_EQ(frame.items[0].font_size, 90);
    EXPECT_FLOAT_EQ(frame.items[0].wrap_width, 400);
    EXPECT_EQ(frame.items[0].colour, glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(frame.items[1].kind, UiItemKind::Image);
    EXPECT_EQ(frame.items[1].image, "Textures/Splash");
    EXPECT_EQ(frame.items[1].uv, glm::vec4(0, 0.5f, 1, 0.5f));
}

// A label's shadow is one copy right and down, its outline four or eight copies around it, at
// its effect distance scaled with the label, in the effect colour faded as the label is.
TEST_F(UiFrameTest, LabelEffectsBecomeCopiesAroundTheText) {
    using Effect = Label::Effect;
    struct Case {
        Effect style;
        std::vector<glm::vec2> offsets;
    };
    // The effect distance of 2 and 1 under the scale of 2 and 3 gives 2 * 2 = 4 across and 1 * 3 =
    // 3 up or down; y points up, so the shadow's -3 is downwards. The vectors are compared element
    // by element, so the order of the copies counts as well.
    const Case cases[] = {
        {Effect::None, {}},
        {Effect::Shadow, {{4, -3}}},
        {Effect::Outline, {{4, 3}, {-4, 3}, {4, -3}, {-4, -3}}},
        {Effect::Outline8, {{4, 3}, {-4, 3}, {4, -3}, {-4, -3}, {4, 0}, {-4, 0}, {0, 3}, {0, -3}}},
    };
    SceneObject* big = scene.CreateObject("Big", root);
    big->transform().SetLocalScale({2, 3, 1});
    auto* label = scene.CreateObject("Caption", big)->AddComponent<Label>();
    label->SetText("GO");
    label->color = {1, 1, 1, 0.5f};
    label->effect_color = {0, 0, 0.2f, 1};
    label->effect_distance = {2, 1};
    for (const Case& c : cases) {
        label->effect_style = c.style;
        display::UiFrame frame = display::BuildUiFrame(scene);
        ASSERT_EQ(frame.items.size(), 1u);
        EXPECT_EQ(frame.items[0].effect_offsets, c.offsets) << static_cast<int>(c.style);
        // The effect's own alpha of 1 is multiplied by the label's 0.5. The colour is filled in
        // for Effect::None too, where there are no copies to use it.
        EXPECT_EQ(frame.items[0].effect_colour, glm::vec4(0, 0, 0.2f, 0.5f));
    }
}

// A burst playing below a button shows as discs around the button, drawn above it and fading;
// a stopped burst shows nothing.
TEST_F(UiFrameTest, AUiBurstShowsAsDiscsAboveItsWidget) {
    Sprite* button = AddSprite("Button", nullptr, {100, 50}, {200, 100});
    button->depth = 3;
    // The burst hangs below the button's object, and that is how it gets its place on the screen
    // and in the drawing order, as it has no widget of its own.
    SceneObject* effect = scene.CreateObject("ClickEff", &button->object());
    auto* burst = effect->AddComponent<engine::ParticleSystem>();
    burst->duration = 1;
    // It played on waking.
    burst->Stop();
    EXPECT_EQ(display::BuildUiFrame(scene).items.size(), 1u);  // stopped: only the button

    burst->Play();
    display::UiFrame frame = display::BuildUiFrame(scene);
    ASSERT_GT(frame.items.size(), 1u);
    EXPECT_EQ(frame.items[0].kind, UiItemKind::Fill);  // the button first, the burst above it
    for (size_t i = 1; i < frame.items.size(); ++i) {
        const display::UiItem& disc = frame.items[i];
        EXPECT_EQ(disc.kind, UiItemKind::Disc);
        glm::vec2 centre = (disc.corners[0] + disc.corners[2]) * 0.5f;
        // The corners of the 200 x 100 button are about 112 from its centre, so 130 keeps the
        // discs close around it with a little room to spare.
        EXPECT_LT(glm::distance(centre, glm::vec2(100, 50)), 130.0f) << i;
        EXPECT_GT(disc.colour.a, 0.0f);
    }
    burst->Stop();
    EXPECT_EQ(display::BuildUiFrame(scene).items.size(), 1u);
}

// Holds a scene with one camera at z = -10 that looks along +z without rotation, so objects placed
// near the origin are in front of it.
class WorldFrameTest : public ::testing::Test {
  protected:
    WorldFrameTest() {
        SceneObject* eye = scene.CreateObject("Camera");
        eye->transform().SetPosition({0, 0, -10});
        camera = eye->AddComponent<engine::Camera>();
    }

    // Adds an object with a mesh renderer at `at`, named after its mesh. Each call makes a new
    // shared material, so the colour of one mesh can't show up on another.
    engine::MeshRenderer* AddMesh(const std::string& mesh, glm::vec3 at, glm::vec4 colour) {
        SceneObject* o = scene.CreateObject(mesh);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        auto material = std::make_shared<engine::Material>("Standard");
        material->SetMainColor(colour);
        r->SetSharedMaterial(material);
        return r;
    }

    engine::Scene scene;
    engine::Camera* camera = nullptr;
};

// The view is the camera's: a point lands where the camera projects it, one behind the camera
// is clipped, and without an active camera there is no 3D view.
TEST_F(WorldFrameTest, TheViewIsTheCamerasProjection) {
    // The tilt makes the camera's rotation matter. With an unrotated camera a view that ignored
    // rotation would still pass.
    camera->transform().SetRotation(glm::angleAxis(glm::radians(15.0f), glm::vec3(1, 0, 0)));
    display::WorldFrame frame = display::BuildWorldFrame(scene);
    ASSERT_TRUE(frame.camera);
    glm::mat4 clip = frame.camera->projection * frame.camera->view;
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(2, -1, 5), glm::vec3(-3, 2, 20)}) {
        glm::vec4 c = clip * glm::vec4(p, 1);
        // Dividing by w gives coordinates from -1 to 1 across the visible area. (ndc + 1) / 2 maps
        // them to 0 to 1, so an ndc of 0 falls on the middle of the screen, and the result can be
        // compared with the camera's own pixel coordinates.
        glm::vec2 ndc = glm::vec2(c) / c.w;
        glm::vec3 expected = camera->WorldToScreenPoint(p);
        EXPECT_NEAR((ndc.x + 1) / 2 * camera->screen_width, expected.x, 1e-2) << p.x;
        EXPECT_NEAR((ndc.y + 1) / 2 * camera->screen_height, expected.y, 1e-2) << p.y;
    }
    EXPECT_LT((clip * glm::vec4(0, 0, -20, 1)).w, 0);  // behind the camera
    EXPECT_EQ(frame.camera->right, camera->transform().Right());

    camera->SetEnabled(false);
    EXPECT_FALSE(display::BuildWorldFrame(scene).camera);
}

// The camera rig's brain on the camera's object places the view: at the live virtual
// camera's pose, shaken off it while an impulse runs and back on it once the impulse is over.
TEST_F(WorldFrameTest, TheRigsBrainAndItsImpulseMoveTheView) {
    camera->object().AddComponent<engine::CameraBrain>();
    SceneObject* player = scene.CreateObject("Player");
    player->transform().SetPosition({0, 0, 20});
    auto* follow = scene.CreateObject("Follow")->AddComponent<engine::VirtualCamera>();
    follow->follow_offset = {0, 4, -8};
    follow->SetFollow(player);
    follow->SetLookAt(player);
    auto* shake = scene.CreateObject("Shake")->AddComponent<engine::ImpulseSource>();
    shake->velocity = {0, -0.5f, 0};
    shake->duration = 0.1f;
    engine::VirtualClockDriver driver(scene);
    // Returns where a world point lies relative to the camera, from a frame built at the time of
    // the call. ASSERT macros can't be used in a lambda that returns a value, so a missing camera
    // is reported by EXPECT and yields a zero vector.
    auto eye_of = [&](glm::vec3 world) {
        display::WorldFrame frame = display::BuildWorldFrame(scene);
        EXPECT_TRUE(frame.camera);
        return frame.camera ? glm::vec3(frame.camera->view * glm::vec4(world, 1)) : glm::vec3(0);
    };

    // The brain moves the camera while the scene runs, so one step must pass before the first
    // reading. The eye then stands at (0, 0, 20) + (0, 4, -8) = (0, 4, 12), about 8.94 from the
    // player.
    driver.Step();
    const glm::vec3 player_seen = eye_of({0, 0, 20});
    EXPECT_NEAR(player_seen.x, 0, 1e-4);  // straight ahead, as the follow camera looks
    EXPECT_NEAR(player_seen.y, 0, 1e-4);
    EXPECT_NEAR(player_seen.z, glm::length(glm::vec3(0, 4, -8)), 1e-3);  // +z is forward

    shake->GenerateImpulse();
    driver.Step();
    EXPECT_GT(glm::length(eye_of({0, 0, 20}) - player_seen), 0.05f);
    // A step is 0.02 seconds, so the impulse of 0.1 seconds covers five steps. These six and the
    // one above pass its end, and the view has to be back where it was.
    driver.Run(6);
    EXPECT_NEAR(glm::length(eye_of({0, 0, 20}) - player_seen), 0, 1e-4);
}

// A mesh name that stands for a basic shape decides first, then a collider on the same object, and
// a box is the fallback. The box gives one entry, the coin's capsule three, the crate one and the
// disabled renderer none, five in all.
TEST_F(WorldFrameTest, MeshesTakeTheirNamedShapeOrTheirColliderAndTheirMaterialColour) {
    engine::MeshRenderer* box = AddMesh("Meshes/Box", {1, 2, 3}, {1, 0, 0, 1});
    engine::MeshRenderer* coin = AddMesh("Meshes/Coin", {0, 0, 5}, {1, 1, 0, 1});
    auto* capsule = coin->object().AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->height = 2;
    AddMesh("Meshes/Crate", {0, 0, 0}, {0, 0, 1, 1});  // no shape, no collider: a box
    engine::MeshRenderer* hidden = AddMesh("Meshes/Box", {}, glm::vec4(1));
    hidden->SetEnabled(false);

    display::WorldFrame frame = display::BuildWorldFrame(scene);
    ASSERT_EQ(frame.meshes.size(), 5u);
    EXPECT_EQ(frame.meshes[0].shape, PrimitiveShape::Box);
    EXPECT_EQ(glm::vec3(frame.meshes[0].model[3]), glm::vec3(1, 2, 3));
    EXPECT_EQ(frame.meshes[0].colour, glm::vec4(1, 0, 0, 1));
    // The capsule collider: a cylinder between the cap centres and a sphere at each end.
    EXPECT_EQ(frame.meshes[1].shape, PrimitiveShape::Cylinder);
    // The cap centres are 2 - 2 * 0.25 = 1.5 apart. The cylinder's y axis has half that length,
    // 0.75, while the spheres' x axis is the full diameter of 0.5, so at scale 1 the cylinder
    // shape is 2 tall and the sphere 1 across.
    EXPECT_NEAR(glm::length(glm::vec3(frame.meshes[1].model[1])), 0.75f, 1e-5);
    EXPECT_EQ(frame.meshes[2].shape, PrimitiveShape::Sphere);
    EXPECT_EQ(frame.meshes[3].shape, PrimitiveShape::Sphere);
    EXPECT_NEAR(std::abs(frame.meshes[2].model[3].y - frame.meshes[3].model[3].y), 1.5f, 1e-5);
    EXPECT_NEAR(glm::length(glm::vec3(frame.meshes[2].model[0])), 0.5f, 1e-5);
    EXPECT_EQ(frame.meshes[3].colour, glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(frame.meshes[4].shape, PrimitiveShape::Box);
    EXPECT_EQ(frame.meshes[4].colour, glm::vec4(0, 0, 1, 1));

    // A renderer's own material, once made, is what it shows; reading never makes one.
    engine::MeshRenderer* plain = AddMesh("Sphere", {}, glm::vec4(1));
    display::BuildWorldFrame(scene);
    EXPECT_FALSE(plain->HasOwnMaterial());
    // Calling material() makes the box's own material, and the frame must now show its green in
    // place of the red of the shared one.
    box->material().SetMainColor({0, 1, 0, 1});
    EXPECT_EQ(display::BuildWorldFrame(scene).meshes[0].colour, glm::vec4(0, 1, 0, 1));
}

// A combined mesh draws each sub-mesh where it stood within the holder, which places them all,
// in the material of its index (the last one past the list), with its named shape or a box.
TEST_F(WorldFrameTest, ACombinedMeshDrawsEachSubMeshInItsMaterial) {
    SceneObject* holder = scene.CreateObject("road");
    holder->transform().SetPosition({0, 0, 10});
    auto* combined = holder->AddComponent<engine::CombinedMeshRenderer>();
    for (float z : {0.0f, 3.0f, 6.0f}) {
        // The scale is applied before the translation, so the offsets stay 0, 3 and 6 and are not
        // stretched. "Meshes/Slab" names no basic shape and tests the fallback to a box.
        combined->sub_meshes.push_back(
            {z == 3.0f ? "Meshes/Slab" : "box",
             glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, z}), {6, 0.2f, 3})});
    }
    // Two materials serve three sub-meshes: index 2 is past the end of the list and takes the last
    // material, so the third sub-mesh is green like the second.
    for (glm::vec4 colour : {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1)}) {
        combined->materials.push_back(std::make_shared<engine::Material>());
        combined->materials.back()->SetMainColor(colour);
    }

    display::WorldFrame frame = display::BuildWorldFrame(scene);
    ASSERT_EQ(frame.meshes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.meshes[i].shape, PrimitiveShape::Box);
        // The holder's position is added to each sub-mesh's offset, which gives z = 10, 13 and 16.
        EXPECT_EQ(glm::vec3(frame.meshes[i].model[3]), glm::vec3(0, 0, 10 + 3.0f * i));
        EXPECT_NEAR(glm::length(glm::vec3(frame.meshes[i].model[0])), 6, 1e-5);
    }
    EXPECT_EQ(frame.meshes[0].colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(frame.meshes[1].colour, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(frame.meshes[2].colour, glm::vec4(0, 1, 0, 1));

    holder->SetActive(false);
    EXPECT_TRUE(display::BuildWorldFrame(scene).meshes.empty());
}

// BuildWorldFrame passes over everything below the UI root, even a mesh two levels down, and keeps
// the texts and running particle systems of the world.
TEST_F(WorldFrameTest, TheUiIsLeftToTheUiAndWorldTextAndParticlesAreKept) {
    SceneObject* ui = scene.CreateObject("UIRoot");
    scene.CreateObject("UICamera", ui)->AddComponent<engine::ui::UiCamera>();
    SceneObject* in_ui = scene.CreateObject("Preview", scene.CreateObject("Window", ui));
    in_ui->AddComponent<engine::MeshRenderer>()->mesh = "Box";

    SceneObject* sign = scene.CreateObject("Sign");
    sign->transform().SetPosition({0, 1, 4});
    auto* text = sign->AddComponent<engine::TextLabel>();
    text->text = "x2";
    text->font_size = 8;
    text->color = {1, 0, 1, 1};
    sign->AddComponent<engine::TextLabel>();  // empty: nothing

    SceneObject* burst = scene.CreateObject("Burst");
    burst->transform().SetPosition({0, 0, 2});
    auto* particles = burst->AddComponent<engine::ParticleSystem>();
    particles->duration = 1;
    particles->Stop();

    display::WorldFrame frame = display::BuildWorldFrame(scene);
    EXPECT_TRUE(frame.meshes.empty());
    ASSERT_EQ(frame.texts.size(), 1u);
    EXPECT_EQ(frame.texts[0].text, "x2");
    EXPECT_FLOAT_EQ(frame.texts[0].line_height, 8 * display::kWorldTextLinePerFontSize);
    EXPECT_EQ(glm::vec3(frame.texts[0].model[3]), glm::vec3(0, 1, 4));
    EXPECT_TRUE(frame.particles.empty());  // not playing

    // Half-way through the burst the sprites are half faded and out from the centre.
    particles->Play();
    engine::VirtualClockDriver driver(scene);
    // 25 steps of 0.02 seconds make 0.5 of the burst's 1 second, so alpha has dropped to about
    // 0.5. The tolerance of 0.03 leaves room for one step more or less.
    driver.Run(25);
    frame = display::BuildWorldFrame(scene);
    ASSERT_EQ(frame.particles.size(), static_cast<size_t>(display::kParticlesPerSystem));
    for (const auto& p : frame.particles) {
        EXPECT_NEAR(p.colour.a, 0.5f, 0.03f);
        EXPECT_GT(glm::length(p.position - glm::vec3(0, 0, 2)), 0.2f);
    }
    // 25 + 30 steps make 1.1 seconds, past the duration, so the system ends by itself without a
    // call to Stop.
    driver.Run(30);
    EXPECT_TRUE(display::BuildWorldFrame(scene).particles.empty());  // over
}

}  // namespace
