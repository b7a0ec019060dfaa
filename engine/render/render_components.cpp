/*
 * Describes renderers, text labels and particle systems to the component registry, so that
 * templates can set their fields. Most fields bind straight to members, but a material passes
 * through MaterialSpec: from_json builds a new Material and to_json describes an existing one. The
 * json library finds these two by argument-dependent lookup, so they must stay in the namespace of
 * MaterialSpec.
 */
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/register_components.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/templates/component_registry.h"

namespace engine {
namespace {

// The template form of a renderer's material: {"shader", "main_texture"?, "color"?,
// "colors"?: {name: [r, g, b, a]}, "floats"?: {name: number}, "textures"?: {name: path}}.
struct MaterialSpec {
    std::shared_ptr<Material> material;
};

// Throws json errors for a value of the wrong shape, so the template is refused.
void from_json(const nlohmann::json& j, MaterialSpec& spec) {
    if (!j.is_object()) {
        throw nlohmann::json::other_error::create(501, "a material must be an object", &j);
    }
    auto material = std::make_shared<Material>(j.value("shader", std::string()));
    if (auto it = j.find("main_texture"); it != j.end()) {
        material->SetMainTexture(it->get<std::string>());
    }
    if (auto it = j.find("color"); it != j.end()) {
        material->SetMainColor(it->get<glm::vec4>());
    }
    // table returns a reference, so its empty fallback has to outlive the call; with it, a missing
    // key simply gives a loop of no rounds.
    static const nlohmann::json kNone = nlohmann::json::object();
    auto table = [&j](const char* key) -> const nlohmann::json& {
        auto it = j.find(key);
        return it == j.end() ? kNone : *it;
    };
    // The tables are applied after the short forms and write the same properties, so "_Color" in
    // "colors" wins over "color", and "_MainTex" in "textures" over "main_texture".
    for (const auto& [name, value] : table("colors").items()) {
        material->SetColor(name, value.get<glm::vec4>());
    }
    for (const auto& [name, value] : table("floats").items()) {
        material->SetFloat(name, value.get<float>());
    }
    for (const auto& [name, value] : table("textures").items()) {
        material->SetTexture(name, value.get<std::string>());
    }
    // Assigned last, so a value that throws above leaves spec as it was.
    spec.material = std::move(material);
}

void to_json(nlohmann::json& j, const MaterialSpec& spec) {
    if (!spec.material) {
        j = nullptr;
        return;
    }
    j = {{"shader", spec.material->shader()}};
    if (!spec.material->main_texture().empty()) {
        j["main_texture"] = spec.material->main_texture();
    }
    // color() answers white for a colour that was not set, so HasProperty decides whether there is
    // one to write.
    if (spec.material->HasProperty(Material::kMainColor)) {
        j["color"] = spec.material->color();
    }
}

// Holds the bindings both renderer types share; T must offer mesh, shared_material and
// SetSharedMaterial.
template <class T>
ComponentRegistry::Registration<T> RegisterRenderer(ComponentRegistry& registry, const char* name) {
    auto registration = registry.Register<T>(name);
    // The word template is required because the type of registration depends on T; without it the
    // < would be read as a comparison.
    registration.Field("mesh", &T::mesh)
        .template Accessor<MaterialSpec>(
            "material", [](const T& r) { return MaterialSpec{r.shared_material()}; },
            [](T& r, MaterialSpec spec) { r.SetSharedMaterial(std::move(spec.material)); });
    return registration;
}

}  // namespace

void RegisterRenderComponents(ComponentRegistry& registry) {
    RegisterRenderer<MeshRenderer>(registry, "MeshRenderer");
    RegisterRenderer<SkinnedMeshRenderer>(registry, "SkinnedMeshRenderer");
    registry.Register<TextLabel>("TextLabel")
        .Field("text", &TextLabel::text)
        .Field("font_size", &TextLabel::font_size)
        .Field("color", &TextLabel::color);
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("play_on_awake", &ParticleSystem::play_on_awake);
}

}  // namespace engine
