#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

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

// The persons and gates on the road as a player sees them: the real game, in process, drawn by
// the window's renderer at 405 x 720. Each person's pixels are read where its body stands on
// the screen (its world position through the game's camera) and held against the colour its
// own colour number gives: its skin texture in that colour, under the characters' base colour.
// A gate's see-through ring is read against the same colours, over the road behind it.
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

// How far `pixel` is from `colour` drawn see-through over `behind`: the largest channel
// difference from the best mix of a share of `behind` (0..1) and some of `colour`.
float MixDistance(glm::vec3 pixel, glm::vec3 colour, glm::vec3 behind) {
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i <= 50; ++i) {
        const glm::vec3 rest = pixel - (static_cast<float>(i) / 50) * behind;
        const float k =
            std::max(glm::dot(rest, colour) / std::max(glm::dot(colour, colour), 1.0f), 0.0f);
        const glm::vec3 d = glm::abs(rest - k * colour);
        best = std::min(best, std::max({d.x, d.y, d.z}));
    }
    return best;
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

// Whether the segment from `from` to `to` enters the mesh's bounding box (one it starts in, as
// the sky around the eye, does not count).
bool Enters(const display::MeshItem& mesh, glm::vec3 from, glm::vec3 to) {
    const glm::mat4 inverse = glm::inverse(mesh.model);
    const glm::vec3 a = glm::vec3(inverse * glm::vec4(from, 1));
    const glm::vec3 d = glm::vec3(inverse * glm::vec4(to, 1)) - a;
    glm::vec3 low, high;
    ShapeBounds(mesh.shape, low, high);
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-7f) {
            if (a[i] < low[i] || a[i] > high[i]) {
                return false;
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
            return false;
        }
    }
    return t0 > 0;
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
            const glm::mat4 model = glm::translate(body->transform().LocalToWorldMatrix(),
                                                   glm::vec3(0, display::kStandInLift, 0));
            // The middle of the drawn body, and the point of its front nearest the eye, half a
            // body's width towards it.
            const glm::vec3 middle = glm::vec3(model * glm::vec4(0, 0, 0, 1));
            const glm::vec3 eye = world.camera->position;
            const float half_width = 0.5f * glm::length(glm::vec3(model[0]));
            const glm::vec3 front = middle + glm::normalize(eye - middle) * half_width;
            const std::optional<glm::ivec2> at = InView(world, ui, middle);
            const auto own = [&](const display::MeshItem& mesh) { return mesh.model == model; };
            if (!at || Hidden(world, eye, front, own)) {
                continue;
            }
            seen.push_back({person, person->object().name(), person->ColorType_,
                            person->m_baseColorType, MedianAround(shot, *at), *at});
        }
        return seen;
    }

    // The pixel showing the world point, when it is on the screen clear of its edges and of the
    // UI.
    static std::optional<glm::ivec2> InView(const display::WorldFrame& world,
                                            const display::UiFrame& ui, glm::vec3 point) {
        const glm::vec4 c = world.camera->projection * world.camera->view * glm::vec4(point, 1);
        if (c.w <= 0) {
            return std::nullopt;
        }
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        const glm::ivec2 at{static_cast<int>(std::lround((ndc.x + 1) / 2 * kWidth)),
                            static_cast<int>(std::lround((1 - ndc.y) / 2 * kHeight))};
        if (at.x < 4 || at.y < 4 || at.x >= kWidth - 4 || at.y >= kHeight - 4 || Covered(ui, at)) {
            return std::nullopt;
        }
        return at;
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

    // Whether a shape that is not `own` stands between `from` and `to`.
    template <class Own>
    static bool Hidden(const display::WorldFrame& world, glm::vec3 from, glm::vec3 to, Own own) {
        for (const display::MeshItem& mesh : world.meshes) {
            if (own(mesh)) {
                continue;
            }
            if (Enters(mesh, from, to)) {
                return true;
            }
        }
        return false;
    }

    // Each gate in full view, checked at two points of its see-through ring that show only
    // the road behind, against the road seen beside the ring through the gate's frame: the ring
    // reads as the gate's colour, and nearer it than either other. The colours of the gates read.
    std::vector<ColorType> ExpectGatesShow(const display::Image& shot, const std::string& moment) {
        const display::WorldFrame world = display::BuildWorldFrame(game->scene());
        const display::UiFrame ui = display::BuildUiFrame(game->scene());
        std::vector<ColorType> read;
        const glm::vec3 eye = world.camera->position;
        // The point of the road that the line of sight through `at` meets.
        const auto road_behind = [&](glm::vec3 at) {
            const glm::vec3 d = at - eye;
            return eye + d * ((0.05f - eye.y) / d.y);
        };
        for (const play::QxTriggerChangeColor* gate :
             game->scene().FindComponents<play::QxTriggerChangeColor>()) {
            const glm::mat4 g = gate->transform().LocalToWorldMatrix();
            // The frame and the ring are both centred 1.5 above the gate's foot.
            const glm::vec3 middle = glm::vec3(g * glm::vec4(0, 1.5f, 0, 1));
            const auto own = [&](const display::MeshItem& mesh) {
                return glm::length(glm::vec3(mesh.model[3]) - middle) < 0.3f;
            };
            for (float side : {-1.0f, 1.0f}) {
                const glm::vec3 ring = glm::vec3(g * glm::vec4(side * 1.6f, 1.5f, 0, 1));
                const glm::vec3 beside = glm::vec3(g * glm::vec4(side * 2.9f, 0.35f, 0, 1));
                const std::optional<glm::ivec2> p = InView(world, ui, ring);
                const std::optional<glm::ivec2> q = InView(world, ui, beside);
                if (!p || !q || Hidden(world, eye, ring, own) || Hidden(world, eye, beside, own) ||
                    Hidden(world, ring, road_behind(ring), own) ||
                    Hidden(world, beside, road_behind(beside), own)) {
                    continue;
                }
                const glm::vec3 pixel = MedianAround(shot, *p);
                const glm::vec3 road = MedianAround(shot, *q);
                SCOPED_TRACE(moment + ": gate " + gate->object().name() + " at " +
                             std::to_string(p->x) + "," + std::to_string(p->y));
                const ColorType want = gate->ColorType_;
                ColorType nearest = want;
                for (ColorType c : {ColorType::Green, ColorType::Yellow, ColorType::Red}) {
                    if (MixDistance(pixel, colours.at(c), road) <
                        MixDistance(pixel, colours.at(nearest), road)) {
                        nearest = c;
                    }
                }
                EXPECT_EQ(static_cast<int>(nearest), static_cast<int>(want))
                    << "ring " << pixel.r << "," << pixel.g << "," << pixel.b << " over road "
                    << road.r << "," << road.g << "," << road.b;
                EXPECT_LE(MixDistance(pixel, colours.at(want), road), 24.0f)
                    << "ring " << pixel.r << "," << pixel.g << "," << pixel.b << " over road "
                    << road.r << "," << road.g << "," << road.b;
                read.push_back(want);
            }
        }
        return read;
    }

    // The persons of a picture taken now, each checked against the colour `expected` gives
    // for it: its pixels are that colour, and nearer it than either other. The persons checked.
    template <class Expected>
    std::vector<SeenPerson> ExpectPersonsShow(const display::Image& shot, const std::string& moment,
                                              Expected expected) {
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

// Level 1 as a player meets it: its gate shows its colour, the persons ahead show the colour
// they were placed with (those behind the gate, and some in view, the gate's), until the burst
// recolours every person to the burst's colour, which the pixels then show too.
TEST_F(PersonColourTest, PersonsShowTheirColourAndTheBurstsColour) {
    Play("until-window 250 10\ntap 250 TouchBtn\n");
    // The persons a gate leads to (behind it on its line, in its piece) carry its colour.
    int led = 0;
    for (const play::QxTriggerChangeColor* gate :
         game->scene().FindComponents<play::QxTriggerChangeColor>()) {
        const engine::SceneObject* piece = gate->object().parent();
        const glm::vec3 gate_at = gate->transform().local_position();
        for (const play::QxTriggerColorItem* person :
             game->scene().FindComponents<play::QxTriggerColorItem>()) {
            const glm::vec3 at = person->transform().local_position();
            if (person->object().parent() == piece && at.x == gate_at.x && at.z > gate_at.z) {
                ++led;
                EXPECT_EQ(person->m_baseColorType, gate->ColorType_)
                    << person->object().name() << " behind gate " << gate->object().name();
            }
        }
    }
    EXPECT_GT(led, 10) << "no persons behind the level's gates";

    // Before the burst: each person shows the colour it was placed with, each gate its own.
    std::set<const void*> before;
    std::set<ColorType> person_colours;
    std::set<ColorType> gate_colours;
    for (int step = 0; step < 100 && !BurstColour(); ++step) {
        const std::string moment = "before the burst, step " + std::to_string(step);
        const display::Image shot = screen->Capture(game->scene());
        for (const SeenPerson& p :
             ExpectPersonsShow(shot, moment, [](const SeenPerson& p) { return p.base_colour; })) {
            EXPECT_EQ(p.colour, p.base_colour) << p.name;
            before.insert(p.id);
            person_colours.insert(p.colour);
        }
        for (ColorType c : ExpectGatesShow(shot, moment)) {
            gate_colours.insert(c);
        }
        Play("wait 0.2\n");
    }
    const std::optional<ColorType> burst_colour = BurstColour();
    ASSERT_TRUE(burst_colour) << "no burst in level 1";
    EXPECT_GE(before.size(), 5u) << "too few persons in view before the burst";
    EXPECT_GE(person_colours.size(), 2u) << "the persons seen have one colour";
    ASSERT_FALSE(gate_colours.empty()) << "no gate in view before the burst";
    for (ColorType c : gate_colours) {
        EXPECT_EQ(person_colours.count(c), 1u)
            << "no person seen in the colour of gate " << static_cast<int>(c);
    }

    // In the burst every person shows its colour, those of another colour too.
    const ColorType burst = *burst_colour;
    std::set<const void*> recoloured;
    for (int step = 0; step < 10; ++step) {
        const display::Image shot = screen->Capture(game->scene());
        for (const SeenPerson& p :
             ExpectPersonsShow(shot, "in the burst, step " + std::to_string(step),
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
