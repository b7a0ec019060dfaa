#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace engine {

class ComponentRegistry;
class Scene;
class SceneObject;

// One component of a template object: its registered type name and field values by name.
struct ComponentTemplate {
    std::string type;
    nlohmann::json fields = nlohmann::json::object();
};

// A scene object as data: name, active flag, layer, local transform, components and children
// (the format is described in assets/Resources/README.md). Plain data; copyable.
struct ObjectTemplate {
    std::string name;
    bool active = true;
    int layer = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentTemplate> components;
    std::vector<ObjectTemplate> children;
};

// Reads a template from its JSON document and checks every component type and field against
// `registry`. Returns nothing and sets `error` (naming the object and key at fault) for a
// document that is not a valid template or nests deeper than 64 objects.
std::optional<ObjectTemplate> ParseObjectTemplate(const nlohmann::json& document,
                                                  const ComponentRegistry& registry,
                                                  std::string* error);

// The template of a live object and its children, with the current field values of its
// registered components; components of unregistered types are left out (one engine-log
// warning per type name). A reference is captured as the path of its target below `object`,
// or none when the target lies outside.
ObjectTemplate CaptureTemplate(const SceneObject& object, const ComponentRegistry& registry);

// Builds the template's objects under `parent` (nullptr: a root of `scene`) with its local
// transform values. Field values are set and references to objects of the template (ObjectRef
// fields) resolved before any wake hook runs: the whole hierarchy is built in one
// Scene::WakeBatch; a reference that names nothing below the root is left empty with an
// engine-log error. The root is named as the template (see Instantiate for the
// "(Clone)" rule). Returns the root, owned by the scene, or nullptr when `parent` cannot take
// children. A field value that does not fit is skipped with an engine-log error.
SceneObject* BuildFromTemplate(const ObjectTemplate& object, Scene& scene, SceneObject* parent,
                               const ComponentRegistry& registry);

// Instantiation: BuildFromTemplate with the root named "<name>(Clone)".
SceneObject* Instantiate(const ObjectTemplate& object, Scene& scene, SceneObject* parent,
                         const ComponentRegistry& registry);
// A clone of a live object (CaptureTemplate, then Instantiate) in the original's scene, under
// `parent` (nullptr: a root). Returns nullptr when `original` is nullptr or being destroyed.
SceneObject* Instantiate(const SceneObject* original, SceneObject* parent,
                         const ComponentRegistry& registry);

}  // namespace engine
