/*
 * Keeps material properties in one map per kind of value, keyed by the integer ids of
 * PropertyToId. The name overloads look up the id and forward to the id overloads, so a caller
 * that holds an id skips the string lookup. Getters fall back to a default without storing it,
 * though asking for a new name still gives that name an id.
 */
#include "engine/render/material.h"

#include <unordered_map>

namespace engine {

int PropertyToId(std::string_view name) {
    static std::unordered_map<std::string, int> ids;
    auto it = ids.find(std::string(name));
    if (it == ids.end()) {
        // Ids count up from 1 in order of first use, so they can differ between runs and must not
        // be saved.
        it = ids.emplace(std::string(name), static_cast<int>(ids.size()) + 1).first;
    }
    return it->second;
}

void Material::SetColor(std::string_view name, const glm::vec4& colour) {
    SetColor(PropertyToId(name), colour);
}
void Material::SetColor(int id, const glm::vec4& colour) {
    colours_[id] = colour;
}
glm::vec4 Material::GetColor(std::string_view name) const {
    return GetColor(PropertyToId(name));
}
glm::vec4 Material::GetColor(int id) const {
    auto it = colours_.find(id);
    return it != colours_.end() ? it->second : glm::vec4(1.0f);
}

void Material::SetFloat(std::string_view name, float value) {
    SetFloat(PropertyToId(name), value);
}
void Material::SetFloat(int id, float value) {
    floats_[id] = value;
}
float Material::GetFloat(std::string_view name) const {
    return GetFloat(PropertyToId(name));
}
float Material::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetTexture(std::string_view name, std::string resource_path) {
    textures_[PropertyToId(name)] = std::move(resource_path);
}
const std::string& Material::GetTexture(std::string_view name) const {
    // Static, so that the reference returned for a missing texture stays valid after the call.
    static const std::string none;
    auto it = textures_.find(PropertyToId(name));
    return it != textures_.end() ? it->second : none;
}

bool Material::HasProperty(std::string_view name) const {
    const int id = PropertyToId(name);
    return colours_.count(id) != 0 || floats_.count(id) != 0 || textures_.count(id) != 0;
}

}  // namespace engine
