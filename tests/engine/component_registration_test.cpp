/*
 * Checks that the engine's component types can be built from JSON templates and that field values
 * reach the live components. The fixture fills a registry, writes a small package of data files
 * and adds an atlas to the global library. Each parameterised case is then parsed, instantiated
 * into a scene and handed to its own check function. Two further tests cover values of the wrong
 * shape, which stop at parsing, and data paths that cannot be used, which still give an object.
 * Parsing and instantiation have to use the same registry, and the package must exist before
 * templates that name its files are instantiated.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/legacy_animation.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/impulse_source.h"
#include "engine/camera/target_group.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/register_components.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/object_template.h"
#include "engine/timeline/timeline_director.h"
#include "engine/ui/atlas.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/localize.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture_widget.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget_tween.h"
#include "engine/ui/wrap_content.h"

namespace {

namespace fs = std::filesystem;
using engine::SceneObject;
using nlohmann::json;

// One area's template: the components of one object, and what the instance must show.
struct AreaCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    const char* components;  // JSON array of {"type", "fields"}
    // Runs on the finished object. An ASSERT that fails in here leaves only this function, not the
    // test that called it.
    std::function<void(SceneObject&)> check;
};

// Finds a component that the check needs, or throws. An ASSERT macro cannot be used here because
// it needs a function that returns void. GoogleTest reports the exception as a failure of the
// running test, so a missing component does not lead to a null dereference.
template <class T>
T& Get(SceneObject& o) {
    T* c = o.GetComponent<T>();
    if (c == nullptr) {
        throw std::runtime_error("component missing");
    }
    return *c;
}

// The engine's registrations, and a package folder whose resources hold a controller and a
// timeline that templates name by path.
class RegistrationTest : public testing::TestWithParam<AreaCase> {
  protected:
    // Runs once for each suite built on this fixture. The parameterised tests and the TEST_F tests
    // form separate suites, so in a full run this happens twice in one process. The registry lives
    // on between them, and registering a name again replaces its entry. The folder and the atlas
    // are made anew.
    static void SetUpTestSuite() {
        engine::RegisterEngineComponents(registry());
        // Clears what an earlier run with the same process id may have left, so that old files
        // cannot satisfy a look-up.
        fs::remove_all(package());
        // An ofstream does not create missing folders, so this has to come before the files are
        // written.
        fs::create_directories(package() / "Resources/Data");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a test reads it. The two clips have different lengths, which lets a
        // check tell which one was found.
        std::ofstream(package() / "Resources/Data/RunnerController.json")
            << R"({"clips": [{"name": "Run", "length": 0.8, "loop": true},
                             {"name": "Jump", "length": 0.5}]})";
        std::ofstream(package() / "Resources/Data/Intro.json")
            << R"({"duration": 3, "signals": [{"time": 1, "name": "go"}]})";
        // Points the resource look-up at the package, replacing any value already set. setenv
        // copies the string, so the temporary path may go away afterwards.
        setenv("QX_ASSETS_DIR", package().c_str(), 1);
        auto atlas = std::make_shared<engine::ui::Atlas>();
        atlas->name = "Common";
        // The map key and the name inside the entry are the same text, and the Sprite case refers
        // to the entry by it.
        atlas->sprites["btn_ok"] = {"btn_ok", 64, 32};
        engine::ui::AtlasLibrary::Global().Add(atlas);
    }
    // The environment variable and the atlas library are shared by the whole process, so both are
    // reset to keep later suites from seeing this data.
    static void TearDownTestSuite() {
        unsetenv("QX_ASSETS_DIR");
        fs::remove_all(package());
        engine::ui::AtlasLibrary::Global().Clear();
    }
    // Built on first use and kept until the process ends. Setup, parsing and instantiation all
    // reach the same object through this function.
    static engine::ComponentRegistry& registry() {
        static engine::ComponentRegistry r;
        return r;
    }
    // The process id keeps test processes running side by side out of each other's folders. Within
    // one process each call gives the same path, so setup and teardown agree on it.
    static fs::path package() {
        return fs::temp_directory_path() / ("qx_registration_" + std::to_string(::getpid()));
    }

    // GoogleTest builds a new fixture for each test, so objects made by one case are not seen by
    // the next.
    engine::Scene scene;
};

// Takes one area through the whole path: JSON text to document, document to template, template to
// object. Each stage is asserted before its result is used, so a parse error is printed instead of
// being followed by a null template.
TEST_P(RegistrationTest, TemplateInstantiatesWithItsFieldValues) {
    const AreaCase& area = GetParam();
    json document = {{"name", "Thing"}, {"components", json::parse(area.components)}};
    std::string error;
    auto parsed = engine::ParseObjectTemplate(document, registry(), &error);
    ASSERT_TRUE(parsed) << error;
    SceneObject* made = engine::Instantiate(*parsed, scene, nullptr, registry());
    ASSERT_NE(made, nullptr);
    // Instantiating adds "(Clone)" to the template's name, so "Thing" becomes "Thing(Clone)".
    EXPECT_EQ(made->name(), "Thing(Clone)");
    area.check(*made);
}

// Enum fields are given as plain numbers in these templates, and the checks name the enumerator
// each number must become. Renumbering one of those enums would therefore change what existing
// templates mean.
const AreaCase kAreas[] = {
    {"Sprite",
     R"([{"type": "Sprite", "fields": {"atlas": "Common", "spriteName": "btn_ok", "width": 10,
         "depth": 3, "m_isAutoSnap": true}}])",
     [](SceneObject& o) {
         auto& s = Get<engine::ui::Sprite>(o);
         // The template gives only the atlas's name. A non-null pointer shows that the name was
         // looked up in the global library filled during setup.
         ASSERT_NE(s.atlas(), nullptr);
         EXPECT_EQ(s.atlas()->name, "Common");
         EXPECT_EQ(s.spriteName(), "btn_ok");
         EXPECT_EQ(s.depth, 3);
         EXPECT_TRUE(s.m_isAutoSnap);
     }},
    {"LabelTextureLocalize",
     R"([{"type": "Label", "fields": {"text": "Hello", "font_size": 30, "color": [1, 0, 0, 1],
                                      "effect_style": 3, "effect_color": [0, 0, 1, 1],
                                      "effect_distance": [2, 3]}},
         {"type": "Texture", "fields": {"texture": "Textures/Bg"}},
         {"type": "Localize", "fields": {"key": "OK"}}])",
     [](SceneObject& o) {
         EXPECT_EQ(Get<engine::ui::Label>(o).font_size, 30);
         EXPECT_EQ(Get<engine::ui::Label>(o).color, glm::vec4(1, 0, 0, 1));
         // The number 3 in the template has to arrive as Outline8.
         EXPECT_EQ(Get<engine::ui::Label>(o).effect_style, engine::ui::Label::Effect::Outline8);
         EXPECT_EQ(Get<engine::ui::Label>(o).effect_color, glm::vec4(0, 0, 1, 1));
         EXPECT_EQ(Get<engine::ui::Label>(o).effect_distance, glm::vec2(2, 3));
         EXPECT_EQ(Get<engine::ui::TextureWidget>(o).texture, "Textures/Bg");
         EXPECT_EQ(Get<engine::ui::Localize>(o).key, "OK");
     }},
    {"PanelScrollWrap",
     R"([{"type": "Panel", "fields": {"depth": 4, "alpha": 0.5, "clipping": 1,
                                      "clip_region": [0, 0, 360, 200]}},
         {"type": "ScrollView", "fields": {"movement": 0}},
         {"type": "WrapContent", "fields": {"item_size": 120, "min_index": -5}},
         {"type": "Grid", "fields": {"cell_width": 50, "max_per_line": 3}}])",
     [](SceneObject& o) {
         auto& p = Get<engine::ui::Panel>(o);
         EXPECT_EQ(p.depth, 4);
         // Alpha is read through an accessor while depth is a plain member, so this case covers
         // both kinds of field.
         EXPECT_FLOAT_EQ(p.alpha(), 0.5f);
         EXPECT_EQ(p.clipping, engine::ui::Clipping::SoftClip);
         EXPECT_EQ(p.clip_region, glm::vec4(0, 0, 360, 200));
         // Zero has to mean Horizontal here, while the panel's clipping of 1 means SoftClip.
         EXPECT_EQ(Get<engine::ui::ScrollView>(o).movement,
                   engine::ui::ScrollView::Movement::Horizontal);
         EXPECT_EQ(Get<engine::ui::WrapContent>(o).item_size, 120);
         EXPECT_EQ(Get<engine::ui::WrapContent>(o).min_index, -5);
         EXPECT_EQ(Get<engine::ui::Grid>(o).max_per_line, 3);
     }},
    {"BarsTogglesInput",
     R"([{"type": "Slider", "fields": {"value": 0.25, "number_of_steps": 5}},
         {"type": "Toggle", "fields": {"group": 2, "value": true}},
         {"type": "InputField", "fields": {"character_limit": 8, "value": "abc"}},
         {"type": "ClickListener", "fields": {"MuteAudio": true}}])",
     [](SceneObject& o) {
         EXPECT_FLOAT_EQ(Get<engine::ui::Slider>(o).value(), 0.25f);
         EXPECT_EQ(Get<engine::ui::Slider>(o).number_of_steps, 5);
         EXPECT_EQ(Get<engine::ui::Toggle>(o).group, 2);
         EXPECT_TRUE(Get<engine::ui::Toggle>(o).value());
         EXPECT_EQ(Get<engine::ui::InputField>(o).character_limit, 8);
         // Three characters fit within the limit of eight set in the same template, so the text is
         // expected back whole.
         EXPECT_EQ(Get<engine::ui::InputField>(o).value(), "abc");
         EXPECT_TRUE(Get<engine::ui::ClickListener>(o).MuteAudio);
     }},
    {"TweensAndUiCamera",
     R"([{"type": "TweenScale", "fields": {"duration": 0.3, "from": [0, 0, 0], "to": [2, 2, 2],
                                           "style": 2}},
         {"type": "UiCamera", "fields": {"screen_width": 1080, "screen_height": 1920}}])",
     [](SceneObject& o) {
         auto& t = Get<engine::ui::TweenScale>(o);
         EXPECT_FLOAT_EQ(t.duration, 0.3f);
         EXPECT_EQ(t.to, glm::vec3(2));
         // Style 2 has to arrive as PingPong.
         EXPECT_EQ(t.style, engine::ui::WidgetTween::Style::PingPong);
         EXPECT_EQ(Get<engine::ui::UiCamera>(o).screen_height, 1920);
     }},
    {"Physics",
     R"([{"type": "CapsuleCollider", "fields": {"is_trigger": true, "radius": 0.3, "height": 1.8,
                                                "center": [0, 0.9, 0]}},
         {"type": "RigidBody", "fields": {"use_gravity": false, "is_kinematic": true,
                                          "mass": 2}}])",
     [](SceneObject& o) {
         auto& c = Get<engine::CapsuleCollider>(o);
         EXPECT_TRUE(c.is_trigger);
         EXPECT_FLOAT_EQ(c.height, 1.8f);
         // This comparison is exact, so the JSON number 0.9 must end up as the same float as the
         // literal 0.9f.
         EXPECT_EQ(c.center, glm::vec3(0, 0.9f, 0));
         EXPECT_FALSE(Get<engine::RigidBody>(o).use_gravity);
         EXPECT_TRUE(Get<engine::RigidBody>(o).is_kinematic);
         EXPECT_FLOAT_EQ(Get<engine::RigidBody>(o).mass, 2.0f);
     }},
    {"AnimatorAndLegacyClips",
     R"([{"type": "Animator", "fields": {"controller": "Data/RunnerController"}},
         {"type": "LegacyAnimation", "fields": {"clips": [{"name": "Spin", "length": 1.5}],
                                                "default_clip": "Spin"}}])",
     [](SceneObject& o) {
         auto& a = Get<engine::Animator>(o);
         // "Data/RunnerController" is relative to the package's Resources folder and leaves out
         // the .json ending. A non-null controller shows that the file was found and read.
         ASSERT_NE(a.controller(), nullptr);
         // The controller's other clip, Run, is 0.8 long, so 0.5 shows that the clip was found by
         // its name.
         EXPECT_FLOAT_EQ(a.ClipLength("Jump"), 0.5f);
         auto& l = Get<engine::LegacyAnimation>(o);
         // Asserted before indexing, because reading clips[0] of an empty list would be undefined.
         ASSERT_EQ(l.clips.size(), 1u);
         EXPECT_EQ(l.clips[0].name, "Spin");
         EXPECT_FLOAT_EQ(l.clips[0].length, 1.5f);
         EXPECT_EQ(l.default_clip, "Spin");
     }},
    {"TimelineDirector", R"([{"type": "TimelineDirector", "fields": {"timeline": "Data/Intro"}}])",
     [](SceneObject& o) {
         auto& d = Get<engine::TimelineDirector>(o);
         // Both the loaded timeline and the path it came from are kept on the component.
         ASSERT_NE(d.asset(), nullptr);
         EXPECT_EQ(d.timeline_path, "Data/Intro");
     }},
    {"CameraRig",
     R"([{"type": "VirtualCamera", "fields": {"priority": 20, "follow_offset": [0, 3, -6]}},
         {"type": "CameraBrain", "fields": {"update_mode": 0, "default_blend_duration": 0.5}},
         {"type": "ImpulseSource", "fields": {"frequency": 8}},
         {"type": "TargetGroup"},
         {"type": "Camera", "fields": {"field_of_view": 40, "far_clip": 300, "screen_width": 1080}}])",
     [](SceneObject& o) {
         EXPECT_EQ(Get<engine::VirtualCamera>(o).priority, 20);
         EXPECT_EQ(Get<engine::VirtualCamera>(o).follow_offset, glm::vec3(0, 3, -6));
         // Zero has to arrive as FixedStep.
         EXPECT_EQ(Get<engine::CameraBrain>(o).update_mode, engine::CameraUpdateMode::FixedStep);
         // The template's flat default_blend_duration field sets a member inside the nested
         // default_blend value.
         EXPECT_FLOAT_EQ(Get<engine::CameraBrain>(o).default_blend.duration, 0.5f);
         EXPECT_FLOAT_EQ(Get<engine::ImpulseSource>(o).frequency, 8.0f);
         // This entry has no "fields" at all, which is allowed: the component is still added.
         EXPECT_NE(o.GetComponent<engine::TargetGroup>(), nullptr);
         EXPECT_FLOAT_EQ(Get<engine::Camera>(o).field_of_view, 40.0f);
         EXPECT_FLOAT_EQ(Get<engine::Camera>(o).far_clip, 300.0f);
         EXPECT_FLOAT_EQ(Get<engine::Camera>(o).screen_width, 1080.0f);
     }},
    {"Render",
     R"([{"type": "MeshRenderer", "fields": {"mesh": "Meshes/Coin", "material":
          {"shader": "Standard", "main_texture": "Textures/Coin", "floats": {"_Glow": 0.7}}}},
         {"type": "TextLabel", "fields": {"text": "x2", "font_size": 6}},
         {"type": "ParticleSystem", "fields": {"duration": 2, "loop": true}}])",
     [](SceneObject& o) {
         auto& r = Get<engine::MeshRenderer>(o);
         EXPECT_EQ(r.mesh, "Meshes/Coin");
         // The template writes the material as a nested object, and it must become a real material
         // before its shader, texture and floats can be read.
         ASSERT_NE(r.shared_material(), nullptr);
         EXPECT_EQ(r.shared_material()->shader(), "Standard");
         EXPECT_EQ(r.shared_material()->main_texture(), "Textures/Coin");
         EXPECT_FLOAT_EQ(r.shared_material()->GetFloat("_Glow"), 0.7f);
         EXPECT_EQ(Get<engine::TextLabel>(o).text, "x2");
         EXPECT_TRUE(Get<engine::ParticleSystem>(o).loop);
     }},
};

// Makes one test for each table row and names it after the row, so a failure shows the area
// instead of an index.
INSTANTIATE_TEST_SUITE_P(EngineAreas, RegistrationTest, testing::ValuesIn(kAreas),
                         [](const auto& info) { return std::string(info.param.name); });

// Values of the wrong shape are refused when the template is read, so the object is never
// built half-set.
TEST_F(RegistrationTest, MalformedValuesRefuseTheTemplate) {
    // Each entry has one fault: a clip without a name, a number where a material object belongs,
    // text for a width, and two numbers for a three-part vector.
    const char* bad[] = {
        R"([{"type": "LegacyAnimation", "fields": {"clips": [{"length": 1}]}}])",
        R"([{"type": "MeshRenderer", "fields": {"material": 3}}])",
        R"([{"type": "Sprite", "fields": {"width": "wide"}}])",
        R"([{"type": "CapsuleCollider", "fields": {"center": [0, 1]}}])",
    };
    for (const char* components : bad) {
        json document = {{"name", "Bad"}, {"components", json::parse(components)}};
        std::string error;
        // The JSON itself is valid, so json::parse succeeds and the refusal comes from the
        // template parser. The text is printed to show which entry was wrongly accepted.
        EXPECT_FALSE(engine::ParseObjectTemplate(document, registry(), &error)) << components;
        EXPECT_FALSE(error.empty());
    }
}

// A controller or timeline path that names nothing, or leaves the resources folder, leaves
// the component without one and does not fail the object.
TEST_F(RegistrationTest, MissingOrUnsafeDataPathsLeaveTheComponentEmpty) {
    // The braces matter here. A list whose items are all pairs starting with a string becomes a
    // JSON object, and any other list becomes an array. So "components" is an array of two
    // objects.
    json document = {
        {"name", "Runner"},
        {"components",
         {{{"type", "Animator"}, {"fields", {{"controller", "Data/Nothing"}}}},
          {{"type", "TimelineDirector"}, {"fields", {{"timeline", "../../etc/passwd"}}}}}}};
    std::string error;
    auto parsed = engine::ParseObjectTemplate(document, registry(), &error);
    // Parsing succeeds because both paths are strings, which is the right shape.
    ASSERT_TRUE(parsed) << error;
    SceneObject* made = engine::Instantiate(*parsed, scene, nullptr, registry());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Get<engine::Animator>(*made).controller(), nullptr);
    EXPECT_EQ(Get<engine::TimelineDirector>(*made).asset(), nullptr);
}

}  // namespace
