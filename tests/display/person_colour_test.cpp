#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "data/qx_game_const.h"
#include "display/frame_view.h"
#include "display/image.h"
#include "display/screen.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "play/color_type.h"
#include "play/triggers/track_gate.h"
#include "play/triggers/track_pickups.h"
#include "tests/display/drawn_game.h"

// The persons on the road as a player sees them: the real game, in process, drawn by the
// window's renderer at 405 x 720. Each person's pixels are read where its body stands on the
// screen (its world position through the game's camera) and held against the colour its own
// colour number gives: its skin texture in that colour, under the characters' base colour.
namespace {

using play::ColorType;

constexpr int kWidth = 405;
constexpr int kHeight = 720;

// The lit, unshaded colour of a person of `colour` wearing `skin`: its skin texture's colour
// times the characters' base colour. A failed test and black when the texture is missing.
glm::vec3 PersonColour(const std::string& skin, ColorType colour) {
    const char* source = std::getenv("QX_SOURCE_DIR");
    const std::filesystem::path file = std::filesystem::path(source != nullptr ? source : ".") /
                                       "assets/Resources" /
                                       (std::string(data::QxGameConst::SKIN_RES_PATH) + skin + "_" +
                                        std::to_string(static_cast<int>(colour)) + ".png");
    std::string why;
    const std::optional<display::Image> texture = display::LoadImageFile(file, &why);
    if (!texture || texture->empty()) {
        ADD_FAILURE() << why;
        return glm::vec3(0);
    }
    const glm::u8vec4 texel = texture->At(texture->width / 2, texture->height / 2);
    return glm::vec3(texel) * glm::vec3(data::QxGameConst::ShaderBaseColor);
}

// How far `pixel` is from `colour` lit anywhere between the shader's ambient share and full
// light: the largest channel difference from the best brightness of it; the brightness is held
// to 0.45..1.1.
float LitDistance(glm::vec3 pixel, glm::vec3 colour) {
    const float k =
        std::clamp(glm::dot(pixel, colour) / std::max(glm::dot(colour, colour), 1.0f), 0.45f, 1.1f);
    const glm::vec3 d = glm::abs(pixel - k * colour);
    return std::max({d.x, d.y, d.z});
}

// The middle value of each channel over the 3 x 3 pixels around `at`.
glm::vec3 MedianAround(const display::Image& shot, glm::ivec2 at) {
    std::array<std::vector<int>, 3> channels;
    for (int y = at.y - 1; y <= at.y + 1; ++y) {
        for (int x = at.x - 1; x <= at.x + 1; ++x) {
            const glm::u8vec4 p =
                shot.At(std::clamp(x, 0, shot.width - 1), std::clamp(y, 0, shot.height - 1));
            channels[0].push_back(p.r);
            channels[1].push_back(p.g);
            channels[2].push_back(p.b);
        }
    }
    glm::vec3 out;
    for (int c = 0; c < 3; ++c) {
        std::nth_element(channels[c].begin(), channels[c].begin() + 4, channels[c].end());
        out[c] = static_cast<float>(channels[c][4]);
    }
    return out;
}

// The local box that holds a primitive shape (the capsule and cylinder are two units high).
void ShapeBounds(display::PrimitiveShape shape, glm::vec3& low, glm::vec3& high) {
    using display::PrimitiveShape;
    low = {-0.5f, -0.5f, -0.5f};
    high = {0.5f, 0.5f, 0.5f};
    if (shape == PrimitiveShape::Capsule || shape == PrimitiveShape::Cylinder) {
        low.y = -1;
        high.y = 1;
    }
}

// Where the segment from `from` to `to` first enters the mesh's bounding box, as a share of
// its length; nothing when it misses or starts inside it.
std::optional<float> EntersAt(const display::MeshItem& mesh, glm::vec3 from, glm::vec3 to) {
    const glm::mat4 inverse = glm::inverse(mesh.model);
    const glm::vec3 a = glm::vec3(inverse * glm::vec4(from, 1));
    const glm::vec3 d = glm::vec3(inverse * glm::vec4(to, 1)) - a;
    glm::vec3 low, high;
    ShapeBounds(mesh.shape, low, high);
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-7f) {
            if (a[i] < low[i] || a[i] > high[i]) {
                return std::nullopt;
            }
            continue;
        }
        float near = (low[i] - a[i]) / d[i];
        float far = (high[i] - a[i]) / d[i];
        if (near > far) {
            std::swap(near, far);
        }
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) {
            return std::nullopt;
        }
    }
    // A box the segment starts in (the sky around the eye) is no shape in front of it.
    return t0 > 0 ? std::optional<float>(t0) : std::nullopt;
}

// One person read off a picture: its colour numbers and what its pixels show.
struct SeenPerson {
    const void* id;  // the person's component
    std::string name;
    ColorType colour;       // the colour it carries now
    ColorType base_colour;  // the colour it was placed with
    glm::vec3 pixel;
    glm::ivec2 at;
};

class PersonColourTest : public drawn_game_test::DrawnGameTest {
  protected:
    void SetUp() override {
        Boot("qx_person_colour_", false, [] {});
    }

    // Every person the picture shows in full view: its body's middle on the screen, clear of
    // the UI and with no other shape (the player, a gate, another person) between it and the
    // camera.
    std::vector<SeenPerson> SeenPersons(const display::Image& shot) {
        const display::WorldFrame world = display::BuildWorldFrame(game->scene());
        const display::UiFrame ui = display::BuildUiFrame(game->scene());
        std::vector<SeenPerson> seen;
        if (!world.camera) {
            ADD_FAILURE() << "no camera";
            return seen;
        }
        const glm::mat4 clip = world.camera->projection * world.camera->view;
        for (const play::QxTriggerColorItem* person :
             game->scene().FindComponents<play::QxTriggerColorItem>()) {
            if (!person->IsActiveAndEnabled() || person->IsDestroying()) {
                continue;
            }
            const auto* body =
                person->object().GetComponentInChildren<engine::SkinnedMeshRenderer>();
            if (body == nullptr || !body->IsActiveAndEnabled()) {
                continue;
            }
            const glm::mat4 model = body->transform().LocalToWorldMatrix();
            // The middle of the body above the road, and the point of its front nearest the
            // eye, half a body's width towards it.
            const glm::vec3 middle = glm::vec3(model * glm::vec4(0, 0.5f, 0, 1));
            const glm::vec3 eye = world.camera->position;
            const float half_width = 0.5f * glm::length(glm::vec3(model[0]));
            const glm::vec3 front = middle + glm::normalize(eye - middle) * half_width;
            const glm::vec4 c = clip * glm::vec4(middle, 1);
            if (c.w <= 0) {
                continue;
            }
            const glm::vec2 ndc = glm::vec2(c) / c.w;
            const glm::ivec2 at{static_cast<int>(std::lround((ndc.x + 1) / 2 * kWidth)),
                                static_cast<int>(std::lround((1 - ndc.y) / 2 * kHeight))};
            if (at.x < 4 || at.y < 4 || at.x >= kWidth - 4 || at.y >= kHeight - 4) {
                continue;
            }
            if (Covered(ui, at) || Hidden(world, eye, front, model)) {
                continue;
            }
            seen.push_back({person, person->object().name(), person->ColorType_,
                            person->m_baseColorType, MedianAround(shot, at), at});
        }
        return seen;
    }

    // Whether a UI widget is drawn over the pixel.
    static bool Covered(const display::UiFrame& ui, glm::ivec2 at) {
        if (!ui.view_rect) {
            return false;
        }
        const glm::vec4 r = *ui.view_rect;
        const glm::vec2 p{r.x + (static_cast<float>(at.x) + 0.5f) / kWidth * (r.z - r.x),
                          r.w - (static_cast<float>(at.y) + 0.5f) / kHeight * (r.w - r.y)};
        for (const display::UiItem& item : ui.items) {
            if (item.colour.a < 0.02f) {
                continue;
            }
            glm::vec2 low = item.corners[0], high = item.corners[0];
            for (glm::vec2 corner : item.corners) {
                low = glm::min(low, corner);
                high = glm::max(high, corner);
            }
            if (p.x >= low.x - 4 && p.x <= high.x + 4 && p.y >= low.y - 4 && p.y <= high.y + 4) {
                return true;
            }
        }
        return false;
    }

    // Whether a shape other than the person's own stands between the eye and its front.
    static bool Hidden(const display::WorldFrame& world, glm::vec3 eye, glm::vec3 front,
                       const glm::mat4& own) {
        for (const display::MeshItem& mesh : world.meshes) {
            if (mesh.model == own) {
                continue;
            }
            if (EntersAt(mesh, eye, front)) {
                return true;
            }
        }
        return false;
    }

    // The persons of a picture taken now, each checked against the colour `expected` gives
    // for it: its pixels are that colour, and nearer it than either other. The persons checked.
    template <class Expected>
    std::vector<SeenPerson> ExpectPersonsShow(const std::string& moment, Expected expected) {
        const display::Image shot = screen->Capture(game->scene());
        std::vector<SeenPerson> seen = SeenPersons(shot);
        for (const SeenPerson& person : seen) {
            SCOPED_TRACE(moment + ": " + person.name + " at " + std::to_string(person.at.x) + "," +
                         std::to_string(person.at.y));
            const ColorType want = expected(person);
            ColorType nearest = want;
            for (ColorType c : {ColorType::Green, ColorType::Yellow, ColorType::Red}) {
                if (LitDistance(person.pixel, colours.at(c)) <
                    LitDistance(person.pixel, colours.at(nearest))) {
                    nearest = c;
                }
            }
            EXPECT_EQ(static_cast<int>(nearest), static_cast<int>(want))
                << "pixel " << person.pixel.r << "," << person.pixel.g << "," << person.pixel.b;
            EXPECT_LE(LitDistance(person.pixel, colours.at(want)), 24.0f)
                << "pixel " << person.pixel.r << "," << person.pixel.g << "," << person.pixel.b
                << " is not colour " << static_cast<int>(want);
        }
        return seen;
    }

    // The colour the last START_BURST of the trace carried; nothing before one.
    std::optional<ColorType> BurstColour() const {
        const std::string text = trace.str();
        const std::string mark = "\"START_BURST\",\"id\":68,\"args\":[";
        const size_t at = text.rfind(mark);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        return static_cast<ColorType>(std::stoi(text.substr(at + mark.size(), 1)));
    }

    // The persons' colours on the road (their skin, "130000000", in each colour).
    const std::map<ColorType, glm::vec3> colours{
        {ColorType::Green, PersonColour("130000000", ColorType::Green)},
        {ColorType::Yellow, PersonColour("130000000", ColorType::Yellow)},
        {ColorType::Red, PersonColour("130000000", ColorType::Red)}};
};

// Level 1 as a player meets it: the persons ahead show the colour they were placed with (the
// persons behind a gate the gate's own), until the burst recolours every person to the
// burst's colour, which the pixels then show too.
TEST_F(PersonColourTest, PersonsShowTheirColourAndTheBurstsColour) {
    Play("until-window 250 10\ntap 250 TouchBtn\n");
    // The persons a gate leads to (behind it on its line, in its piece) carry its colour.
    std::set<const void*> led_persons;
    for (const play::QxTriggerChangeColor* gate :
         game->scene().FindComponents<play::QxTriggerChangeColor>()) {
        const engine::SceneObject* piece = gate->object().parent();
        for (const play::QxTriggerColorItem* person :
             game->scene().FindComponents<play::QxTriggerColorItem>()) {
            const glm::vec3 at = person->transform().local_position();
            const glm::vec3 gate_at = gate->transform().local_position();
            if (person->object().parent() == piece && at.x == gate_at.x && at.z > gate_at.z) {
                led_persons.insert(person);
                EXPECT_EQ(person->m_baseColorType, gate->ColorType_)
                    << person->object().name() << " behind gate " << gate->object().name();
            }
        }
    }
    EXPECT_GT(led_persons.size(), 10u) << "no persons behind the level's gates";

    // Before the burst: each person shows the colour it was placed with.
    std::set<const void*> before;
    std::set<ColorType> before_colours;
    int led_seen = 0;
    for (int step = 0; step < 100 && !BurstColour(); ++step) {
        for (const SeenPerson& p :
             ExpectPersonsShow("before the burst, step " + std::to_string(step),
                               [](const SeenPerson& p) { return p.base_colour; })) {
            EXPECT_EQ(p.colour, p.base_colour) << p.name;
            before.insert(p.id);
            before_colours.insert(p.colour);
            led_seen += led_persons.count(p.id) != 0 ? 1 : 0;
        }
        Play("wait 0.2\n");
    }
    const std::optional<ColorType> burst_colour = BurstColour();
    ASSERT_TRUE(burst_colour) << "no burst in level 1";
    EXPECT_GE(before.size(), 5u) << "too few persons in view before the burst";
    EXPECT_GE(before_colours.size(), 2u) << "the persons seen have one colour";
    EXPECT_GE(led_seen, 1) << "no person that a gate leads to in view";

    // In the burst every person shows its colour, those of another colour too.
    const ColorType burst = *burst_colour;
    std::set<const void*> recoloured;
    for (int step = 0; step < 10; ++step) {
        for (const SeenPerson& p : ExpectPersonsShow("in the burst, step " + std::to_string(step),
                                                     [&](const SeenPerson&) { return burst; })) {
            EXPECT_EQ(p.colour, burst) << p.name;
            if (p.base_colour != burst) {
                recoloured.insert(p.id);
            }
        }
        Play("wait 0.2\n");
    }
    EXPECT_GE(recoloured.size(), 2u) << "no person of another colour seen in the burst's colour";
}

}  // namespace
