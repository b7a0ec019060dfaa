/*
 * Turns the scene into flat lists of draw data: shapes, texts and particles for the 3D view, and
 * sorted items for the UI. BuildWorldFrame picks a camera, skips the hierarchies that hold a UI
 * camera, and walks the rest, handing each component to the helper for its kind. BuildUiFrame
 * walks the whole scene, gives widgets and bursts a sort key, then sorts the items and drops the
 * keys. Both share the walk over active objects and the Drawn test, and each returns early with
 * nothing to draw when it has no usable camera.
 */
#include "display/frame_view.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/combined_mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture_widget.h"
#include "engine/ui/ui_camera.h"

namespace display {
namespace {

using engine::SceneObject;

// Calls `fn` on every object active in the hierarchy, depth first in hierarchy order.
template <class Fn>
void ForEachActive(const SceneObject& object, Fn&& fn) {
    // An inactive object cuts off its whole subtree: its children are not visited at all.
    if (!object.active_in_hierarchy()) {
        return;
    }
    fn(object);
    for (const SceneObject* child : object.children()) {
        ForEachActive(*child, fn);
    }
}

template <class Fn>
void ForEachActive(const engine::Scene& scene, Fn fn) {
    for (const SceneObject* root : scene.roots()) {
        ForEachActive(*root, fn);
    }
}

// Callers use the result's address to tell which hierarchy an object belongs to.
const SceneObject& RootOf(const SceneObject& object) {
    const SceneObject* o = &object;
    while (o->parent() != nullptr) {
        o = o->parent();
    }
    return *o;
}

// Null is accepted, so the result of a lookup can be passed straight in. A component marked as
// being destroyed no longer counts, even while it is still enabled.
bool Drawn(const engine::Component* c) {
    return c != nullptr && c->IsActiveAndEnabled() && !c->IsDestroying();
}

std::optional<CameraView> FindCamera(const engine::Scene& scene) {
    for (const engine::Camera* camera : scene.FindComponents<engine::Camera>()) {
        if (!Drawn(camera)) {
            continue;
        }
        const engine::Transform& t = camera->transform();
        CameraView view;
        view.view = camera->ViewMatrix();
        view.projection = camera->ProjectionMatrix();
        view.position = t.Position();
        view.right = t.Right();
        view.up = t.Up();
        return view;
    }
    return std::nullopt;
}

// The material colours the characters' shader reads besides the main colour.
constexpr const char* kBaseColour = "_BaseColor";
constexpr const char* kRimColour = "_RimColor";

// Without a material the colour is opaque white, which leaves whatever is multiplied by it
// unchanged.
glm::vec4 ColourOf(const engine::Renderer& renderer) {
    const engine::Material* material = renderer.drawn_material();
    return material != nullptr ? material->color() : glm::vec4(1.0f);
}

// The first enabled collider decides the shape; further ones on the same object are ignored.
const engine::Collider* ColliderOf(const SceneObject& object) {
    for (const engine::Collider* c : object.GetComponents<engine::Collider>()) {
        if (c->enabled()) {
            return c;
        }
    }
    return nullptr;
}

// A collider's shape as primitives: a box, a sphere, or a capsule's cylinder and end spheres.
void AddShape(const engine::physics::WorldShape& shape, glm::vec4 colour,
              std::vector<MeshItem>& out) {
    using Kind = engine::physics::WorldShape::Kind;
    // Scaled by the diameter, so a radius of 0.5 leaves the sphere mesh at its own size.
    auto sphere_at = [&](glm::vec3 centre) {
        out.push_back(
            {PrimitiveShape::Sphere,
             glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(2 * shape.radius)),
             colour,
             {},
             {}});
    };
    switch (shape.kind) {
        case Kind::Box:
            // The matrices apply from right to left: size first, about the box's own centre, then
            // the turn, then the move to its place. Half extents of (1, 2, 3) give a scale of (2,
            // 4, 6).
            out.push_back(
                {PrimitiveShape::Box,
                 glm::translate(glm::mat4(1.0f), shape.a) * glm::mat4_cast(shape.rotation) *
                     glm::scale(glm::mat4(1.0f), 2.0f * shape.half_extents),
                 colour,
                 {},
                 {}});
            break;
        case Kind::Sphere:
            sphere_at(shape.a);
            break;
        case Kind::Capsule: {
            // The cylinder spans a to b and a sphere closes each end. Its y scale is half the
            // length, which fits a cylinder mesh two units high: ends 3 apart with radius 0.5 give
            // a scale of (1, 1.5, 1).
            glm::vec3 axis = shape.b - shape.a;
            float length = glm::length(axis);
            // Ends that nearly coincide give no usable direction, and dividing by their distance
            // would spoil the rotation. The capsule is then just the sphere at a.
            if (length > 1e-5f) {
                glm::quat turn(glm::vec3(0, 1, 0), axis / length);  // y turned onto the axis
                out.push_back(
                    {PrimitiveShape::Cylinder,
                     glm::translate(glm::mat4(1.0f), shape.Center()) * glm::mat4_cast(turn) *
                         glm::scale(glm::mat4(1.0f),
                                    {2 * shape.radius, length / 2, 2 * shape.radius}),
                     colour,
                     {},
                     {}});
                sphere_at(shape.b);
            }
            sphere_at(shape.a);
            break;
        }
    }
}

void AddRenderer(const engine::Renderer& renderer, const std::string& mesh, bool skinned,
                 std::vector<MeshItem>& out) {
    glm::vec4 colour = ColourOf(renderer);
    std::string texture;
    glm::vec3 rim{0.0f};
    if (const engine::Material* material = renderer.drawn_material()) {
        // A property the material lacks is skipped: without a base colour the main colour stands
        // alone, and without a rim colour the rim stays black. Where both colours exist they
        // multiply, so 0.5 and 0.5 in a channel give 0.25.
        if (material->HasProperty(kBaseColour)) {
            colour *= material->GetColor(kBaseColour);
        }
        if (material->HasProperty(kRimColour)) {
            rim = glm::vec3(material->GetColor(kRimColour));
        }
        texture = material->main_texture();
    }
    // Remembers where this renderer's items begin. A capsule collider can add three, and the loop
    // at the end must give texture and rim to all of them without touching items of earlier
    // renderers.
    const size_t first = out.size();
    if (std::optional<PrimitiveShape> shape = ShapeOfMesh(mesh)) {
        out.push_back({*shape, renderer.transform().LocalToWorldMatrix(), colour, {}, {}});
    } else if (const engine::Collider* collider = ColliderOf(renderer.object())) {
        // The collider's shape carries its own world position and size, so the renderer's matrix
        // is not applied on top.
        AddShape(collider->WorldShape(), colour, out);
    } else {
        const glm::mat4 model = renderer.transform().LocalToWorldMatrix();
        // The lift comes before the model matrix, in the object's own space, so it turns and
        // scales with the object: at a scale of 2 the capsule rises 2 units and its lower end
        // still meets the origin.
        out.push_back({skinned ? PrimitiveShape::Capsule : PrimitiveShape::Box,
                       skinned ? glm::translate(model, glm::vec3(0, kStandInLift, 0)) : model,
                       colour,
                       {},
                       {}});
    }
    for (size_t i = first; i < out.size(); ++i) {
        out[i].texture = texture;
        out[i].rim = rim;
    }
}

// Each sub-mesh of a combined mesh where it stands in the holder, in its material's colour.
void AddCombined(const engine::CombinedMeshRenderer& combined, std::vector<MeshItem>& out) {
    const glm::mat4 world = combined.transform().LocalToWorldMatrix();
    for (size_t i = 0; i < combined.sub_meshes.size(); ++i) {
        const engine::CombinedMeshRenderer::SubMesh& sub = combined.sub_meshes[i];
        const engine::Material* material = combined.MaterialOf(i);
        // A sub-mesh with no matching primitive becomes a box, and one without a material is
        // white. Only the material's main colour is read here; base colour, rim and texture play
        // no part, unlike in AddRenderer.
        out.push_back({ShapeOfMesh(sub.mesh).value_or(PrimitiveShape::Box),
                       world * sub.local,
                       material != nullptr ? material->color() : glm::vec4(1.0f),
                       {},
                       {}});
    }
}

// A burst of sprites flying out in a ring from the object and fading over the effect's time.
void AddParticles(const engine::ParticleSystem& system, std::vector<ParticleItem>& out) {
    // A duration of zero cannot be divided by below, so such a system draws nothing.
    if (!system.IsPlaying() || system.duration <= 0) {
        return;
    }
    // The share of the effect that has passed, from 0 to 1. A looping system keeps only the
    // fraction: time 5 in a duration of 2 gives 2.5, then 0.5. One that does not loop is held at 1
    // past its end, where its alpha is 0.
    float t = system.time() / system.duration;
    if (system.loop) {
        t -= std::floor(t);
    }
    t = std::clamp(t, 0.0f, 1.0f);
    const engine::Renderer* renderer = system.object().GetComponent<engine::Renderer>();
    glm::vec4 colour = renderer != nullptr ? ColourOf(*renderer) : glm::vec4(1.0f);
    colour.a *= 1 - t;
    glm::vec3 origin = system.transform().Position();
    // Dividing by the square root of 3 turns the length of an even scale back into that scale: (2,
    // 2, 2) has length 3.46 and gives 2. An uneven scale gives a kind of average.
    float spread = glm::length(system.transform().LossyScale()) / std::sqrt(3.0f);
    for (int i = 0; i < kParticlesPerSystem; ++i) {
        // Eight directions, 45 degrees apart around the y axis, each also rising by 0.6. With a
        // spread of 2 and t at 0.5, a particle is 1 unit out and 0.6 up, and 0.35 across; it
        // shrinks as it flies.
        float angle = 6.2831853f * static_cast<float>(i) / kParticlesPerSystem;
        glm::vec3 direction(std::cos(angle), 0.6f, std::sin(angle));
        out.push_back({origin + direction * (t * spread), spread * (0.25f - 0.15f * t), colour});
    }
}

// The world rectangle of every clipping panel above `widget` in common; nothing when none
// clips, and a rectangle of no area when they do not overlap.
std::optional<glm::vec4> ClipOf(const engine::ui::Widget& widget) {
    std::optional<glm::vec4> clip;
    for (const engine::ui::Panel* p = widget.panel(); p != nullptr; p = p->ParentPanel()) {
        if (p->clipping == engine::ui::Clipping::None) {
            continue;
        }
        // Starting inside out lets the first corner set all four sides. The result lies along the
        // axes, so a turned panel clips by its bounding box.
        glm::vec4 r{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (glm::vec3 c : p->WorldCorners()) {
            r = {std::min(r.x, c.x), std::min(r.y, c.y), std::max(r.z, c.x), std::max(r.w, c.y)};
        }
        // The overlap takes the larger minimum and the smaller maximum: 0 to 10 and 6 to 20 leave
        // 6 to 10. Panels that are apart, such as 0 to 4 and 6 to 10, leave 6 to 4, and ItemOf
        // takes a minimum at or past the maximum as nothing to show.
        if (clip) {
            r = {std::max(r.x, clip->x), std::max(r.y, clip->y), std::min(r.z, clip->z),
                 std::min(r.w, clip->w)};
        }
        clip = r;
    }
    return clip;
}

// The height is centred on the object's origin, but x0 and x1 are free, so a bar or a partly
// filled sprite can reach further to one side. The order must stay the one UiItem::corners gives.
std::array<glm::vec2, 4> Corners(const SceneObject& object, float x0, float x1, float half_h) {
    glm::mat4 m = object.transform().LocalToWorldMatrix();
    auto at = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0, 1)); };
    return {at(x0, -half_h), at(x1, -half_h), at(x1, half_h), at(x0, half_h)};
}

// The sprite's part of its atlas texture, when the atlas has a texture that holds it.
void SpriteImage(const engine::ui::Sprite& sprite, UiItem& item) {
    const engine::ui::Atlas* atlas = sprite.atlas().get();
    // Each early return leaves the item untouched, so the Fill kind set by ItemOf stands and the
    // sprite shows as a plain rectangle.
    if (atlas == nullptr || atlas->texture == nullptr) {
        return;
    }
    const engine::ui::AtlasSprite* part = atlas->Find(sprite.spriteName());
    const engine::Texture& texture = *atlas->texture;
    if (part == nullptr || texture.width <= 0 || texture.height <= 0) {
        return;
    }
    float tw = static_cast<float>(texture.width);
    float th = static_cast<float>(texture.height);
    item.kind = UiItemKind::Image;
    item.texture = atlas->texture;
    // Half a texel in from each edge, so filtering never reaches the atlas's neighbours.
    float w = std::max(static_cast<float>(part->width) - 1, 0.0f);
    float h = std::max(static_cast<float>(part->height) - 1, 0.0f);
    // The atlas counts y down from the top and uv counts up from the bottom, so v starts at the
    // part's lower edge, turned over. A 32 by 32 part at (0, 0) in a 64 by 64 texture gives u =
    // 0.5/64, v = 1 - 31.5/64 = 32.5/64, and 31/64 for both sizes.
    item.uv = {(static_cast<float>(part->x) + 0.5f) / tw,
               1 - (static_cast<float>(part->y + part->height) - 0.5f) / th, w / tw, h / th};
}

// Where a label's shadow or outline copies go: a shadow right and down, an outline at the four
// diagonals, the eight-way outline also straight out on each side.
std::vector<glm::vec2> EffectOffsets(const engine::ui::Label& label, glm::vec2 scale) {
    using Effect = engine::ui::Label::Effect;
    // The distance is in the label's own units and the scale takes it to UI world units, where y
    // points up. A shadow at distance (1, 2) with scale 2 lands at (2, -4).
    const glm::vec2 d = label.effect_distance * scale;
    switch (label.effect_style) {
        case Effect::None:
            return {};
        case Effect::Shadow:
            return {{d.x, -d.y}};
        case Effect::Outline:
            return {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
        case Effect::Outline8:
            return {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y},
                    {d.x, 0},   {-d.x, 0},   {0, d.y},    {0, -d.y}};
    }
    return {};
}

// An item with its drawing place: panel depth, widget depth, then the list's size when it was
// added. That last part differs for each entry, so no two keys are equal and std::sort, which is
// not stable, still gives one fixed order.
struct Ordered {
    std::tuple<int, int, size_t> key;
    UiItem item;
};

// The item of one widget, or nothing when it shows nothing.
std::optional<UiItem> ItemOf(const engine::ui::Widget& widget, float bar_full_width) {
    UiItem item;
    item.colour = widget.color;
    // The final alpha replaces the alpha of the widget's colour; the two are not multiplied here.
    item.colour.a = widget.FinalAlpha();
    if (item.colour.a <= 0) {
        return std::nullopt;
    }
    item.clip = ClipOf(widget);
    if (item.clip && (item.clip->x >= item.clip->z || item.clip->y >= item.clip->w)) {
        return std::nullopt;
    }
    // A progress bar's foreground grows from the bar's left end.
    float x0 = bar_full_width > 0 ? -bar_full_width / 2 : -widget.width / 2;
    // A foreground 30 wide in a bar 100 wide runs from -50 to -20, so its left end stays put as it
    // grows. With no bar width the same widget is centred, from -15 to 15.
    float x1 = x0 + widget.width;
    if (const auto* sprite = dynamic_cast<const engine::ui::Sprite*>(&widget)) {
        item.kind = UiItemKind::Fill;
        SpriteImage(*sprite, item);
        // The quad and its part of the texture shrink by the same share, so the picture is cut off
        // on the right and not squeezed. A fill of 0.25 on -50 to 50 ends at -25 and shows the
        // left quarter.
        x1 = x0 + (x1 - x0) * sprite->fill_amount();
        item.uv.z *= sprite->fill_amount();
        // A sprite counts as gray while it uses its gray atlas's material; one without a gray
        // atlas never does.
        item.gray = sprite->m_grayAtlas != nullptr &&
                    sprite->material() == sprite->m_grayAtlas->sprite_material;
    } else if (const auto* label = dynamic_cast<const engine::ui::Label*>(&widget)) {
        if (label->text().empty()) {
            return std::nullopt;
        }
        // Takes the label's sizes to UI world units: font size 20 at a scale of 0.5 gives 10. The
        // absolute value keeps a mirrored label, with a negative scale, from getting a negative
        // size.
        glm::vec3 scale = glm::abs(label->transform().LossyScale());
        item.kind = UiItemKind::Text;
        item.text = label->text();
        item.font_size = static_cast<float>(label->font_size) * scale.y;
        item.wrap_width = std::max(label->width, 0.0f) * scale.x;
        item.effect_offsets = EffectOffsets(*label, glm::vec2(scale));
        item.effect_colour = label->effect_color;
        // The effect has its own alpha but fades with the widget: 0.5 on a widget at 0.5 gives
        // 0.25.
        item.effect_colour.a *= widget.FinalAlpha();
    } else if (const auto* texture = dynamic_cast<const engine::ui::TextureWidget*>(&widget)) {
        if (texture->texture.empty()) {
            return std::nullopt;
        }
        item.kind = UiItemKind::Image;
        item.image = texture->texture;
        item.uv = texture->uv_rect;
    } else {
        return std::nullopt;  // a plain widget lays out others and shows nothing itself
    }
    item.corners = Corners(widget.object(), x0, x1, widget.height / 2);
    return item;
}

}  // namespace

WorldFrame BuildWorldFrame(const engine::Scene& scene) {
    WorldFrame frame;
    frame.camera = FindCamera(scene);
    if (!frame.camera) {
        return frame;
    }
    std::set<const SceneObject*> ui_roots;
    // There is no Drawn test here, so a UI camera that is found but disabled still keeps its
    // hierarchy out of the 3D view.
    for (const engine::ui::UiCamera* camera : scene.FindComponents<engine::ui::UiCamera>()) {
        ui_roots.insert(&RootOf(camera->object()));
    }
    for (const SceneObject* root : scene.roots()) {
        if (ui_roots.count(root) != 0) {
            continue;
        }
        ForEachActive(*root, [&](const SceneObject& object) {
            // Components are handled one by one, so an object with both a mesh and a particle
            // system adds items for each.
            for (const engine::Component* c : object.components()) {
                if (!Drawn(c)) {
                    continue;
                }
                if (const auto* r = dynamic_cast<const engine::MeshRenderer*>(c)) {
                    AddRenderer(*r, r->mesh, false, frame.meshes);
                } else if (const auto* s = dynamic_cast<const engine::SkinnedMeshRenderer*>(c)) {
                    // The skinned flag matters only when neither the mesh name nor a collider
                    // gives a shape.
                    AddRenderer(*s, s->mesh, true, frame.meshes);
                } else if (const auto* combined =
                               dynamic_cast<const engine::CombinedMeshRenderer*>(c)) {
                    AddCombined(*combined, frame.meshes);
                } else if (const auto* text = dynamic_cast<const engine::TextLabel*>(c)) {
                    if (!text->text.empty()) {
                        frame.texts.push_back({text->text, object.transform().LocalToWorldMatrix(),
                                               text->font_size * kWorldTextLinePerFontSize,
                                               text->color});
                    }
                } else if (const auto* p = dynamic_cast<const engine::ParticleSystem*>(c)) {
                    AddParticles(*p, frame.particles);
                }
            }
        });
    }
    return frame;
}

namespace {

// A burst playing in the UI: discs flying out in a ring from the object, fading over its time,
// drawn just above the nearest widget at or above the object.
void AddUiBurst(const engine::ParticleSystem& system, std::vector<Ordered>& out) {
    if (!system.IsPlaying() || system.duration <= 0) {
        return;
    }
    const engine::ui::Widget* host = nullptr;
    // The search begins at the burst's own object and stops at the first widget on the way up. If
    // there is none, host stays null and the fixed values below apply.
    for (const SceneObject* o = &system.object(); o != nullptr && host == nullptr;
         o = o->parent()) {
        host = o->GetComponent<engine::ui::Widget>();
    }
    float t = system.time() / system.duration;
    if (system.loop) {
        t -= std::floor(t);
    }
    t = std::clamp(t, 0.0f, 1.0f);
    // The ring grows to 0.6 of the host's longer side, a little past the edge when the burst is
    // centred on it: a 100 by 50 host gives a reach of 60. Meanwhile the discs shrink from 0.22 to
    // 0.10 of the reach, here from 13.2 to 6.
    const float reach = host != nullptr ? std::max(host->width, host->height) * 0.6f : 80.0f;
    const float size = reach * (0.22f - 0.12f * t);
    const glm::vec3 origin = system.transform().Position();
    const glm::vec3 scale = glm::abs(system.transform().LossyScale());
    const engine::ui::Panel* panel = host != nullptr ? host->panel() : nullptr;
    for (int i = 0; i < kParticlesPerSystem; ++i) {
        float angle = 6.2831853f * static_cast<float>(i) / kParticlesPerSystem;
        // The scale works on each axis, on the offset and on the disc alike, so an uneven scale
        // makes the ring an ellipse. The directions are along the world axes, so the object's
        // rotation has no effect.
        glm::vec2 at = glm::vec2(origin) +
                       glm::vec2(std::cos(angle), std::sin(angle)) * (reach * t) * glm::vec2(scale);
        glm::vec2 half = glm::vec2(size / 2) * glm::vec2(scale);
        UiItem item;
        item.kind = UiItemKind::Disc;
        // Fades with both the burst and its host: halfway through, on a host at alpha 0.5, a disc
        // is at 0.25.
        item.colour = {1.0f, 0.92f, 0.45f, (1 - t) * (host != nullptr ? host->FinalAlpha() : 1)};
        item.corners = {at - half, glm::vec2(at.x + half.x, at.y - half.y), at + half,
                        glm::vec2(at.x - half.x, at.y + half.y)};
        // One above the host's depth, within the host's panel; a missing panel or host counts as
        // 0. The list's size grows with each disc, which keeps them in ring order.
        out.push_back({{panel != nullptr ? panel->depth : 0, host != nullptr ? host->depth + 1 : 0,
                        out.size()},
                       std::move(item)});
    }
}

}  // namespace

UiFrame BuildUiFrame(const engine::Scene& scene) {
    UiFrame frame;
    const engine::ui::UiCamera* camera = scene.FindComponent<engine::ui::UiCamera>();
    if (!Drawn(camera)) {
        return frame;
    }
    // Two opposite screen corners, taken to world space, give the visible rectangle as minimum and
    // maximum.
    glm::vec3 low = camera->ScreenToWorldPoint({0, 0, 0});
    glm::vec3 high = camera->ScreenToWorldPoint({camera->screen_width, camera->screen_height, 0});
    frame.view_rect = glm::vec4(low.x, low.y, high.x, high.y);
    frame.screen_size = {camera->screen_width, camera->screen_height};

    // Gathered before the walk, because a bar's foreground may be reached before the bar itself.
    // ItemOf needs the full width to anchor the foreground; a widget that is not in the map gets
    // 0.
    std::map<const engine::ui::Widget*, float> bar_widths;
    for (const engine::ui::ProgressBar* bar : scene.FindComponents<engine::ui::ProgressBar>()) {
        if (const engine::ui::Widget* fg = bar->foreground.Get()) {
            bar_widths[fg] = bar->full_width;
        }
    }
    std::set<const SceneObject*> ui_roots;
    for (const engine::ui::UiCamera* c : scene.FindComponents<engine::ui::UiCamera>()) {
        ui_roots.insert(&RootOf(c->object()));
    }
    std::vector<Ordered> ordered;
    ForEachActive(scene, [&](const SceneObject& object) {
        // Only bursts under a UI camera's root are taken, since BuildWorldFrame leaves exactly
        // those out. Drawn comes first because it also rejects the null of an object without a
        // particle system.
        if (const auto* burst = object.GetComponent<engine::ParticleSystem>();
            Drawn(burst) && ui_roots.count(&RootOf(object)) != 0) {
            AddUiBurst(*burst, ordered);
        }
        for (const engine::ui::Widget* widget : object.GetComponents<engine::ui::Widget>()) {
            if (!Drawn(widget)) {
                continue;
            }
            auto bar = bar_widths.find(widget);
            std::optional<UiItem> item = ItemOf(*widget, bar != bar_widths.end() ? bar->second : 0);
            if (item) {
                // Drawn in the order a touch sees (engine::ui::DrawDepth), the walk's order
                // breaking ties.
                const auto [panelDepth, depth] = engine::ui::DrawDepth(*widget);
                ordered.push_back({{panelDepth, depth, ordered.size()}, std::move(*item)});
            }
        }
    });
    // Tuples compare part by part: (0, 9, 3) comes before (1, 0, 0) because panel depth decides
    // first, and (1, 2, 4) before (1, 2, 7) by walk order. Later items are drawn over earlier
    // ones.
    std::sort(ordered.begin(), ordered.end(),
              [](const Ordered& a, const Ordered& b) { return a.key < b.key; });
    for (Ordered& o : ordered) {
        frame.items.push_back(std::move(o.item));
    }
    return frame;
}

}  // namespace display
