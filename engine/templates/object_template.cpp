/*
 * Converts an object hierarchy between JSON, ObjectTemplate data and live scene objects. Parsing
 * checks the JSON against the registry but keeps field values as JSON; capturing reads a live
 * hierarchy into the same data, and building creates objects from it. A build makes two passes
 * inside one wake batch, first the objects with their components and field values, then the
 * references, because a reference can name an object created later. Cloning a live object is a
 * capture followed by a build.
 */
#include "engine/templates/object_template.h"

#include <set>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/json_values.h"

namespace engine {
namespace {

// Bounds the recursion of Parser::Object. The root is depth 0, so an object at depth 64 still
// parses and one at depth 65 is refused.
constexpr int kMaxDepth = 64;

using nlohmann::json;

// Stops at the first fault: each false return passes straight up, so the message stored by Fail is
// the one the caller gets. The output may be half filled by then, and ParseObjectTemplate drops
// it.
class Parser {
  public:
    Parser(const ComponentRegistry& registry, std::string* error)
        : registry_(registry), error_(error) {}

    // `where` is the path of the parent, since the object's own name is not known until its keys
    // are read. A bad layer on Wall below Door is therefore reported for "Door", a bad component
    // for "Door/Wall".
    bool Object(const json& j, const std::string& where, int depth, ObjectTemplate& out) {
        if (depth > kMaxDepth) {
            return Fail(where, "objects nest deeper than " + std::to_string(kMaxDepth));
        }
        if (!j.is_object()) {
            return Fail(where, "an object must be a JSON object");
        }
        // The default nlohmann::json object iterates its keys in sorted order, so "children" and
        // "components" come before "name" and have to wait until the loop is done.
        for (const auto& [key, value] : j.items()) {
            bool ok = true;
            if (key == "name") {
                ok = ReadJsonValue(value, out.name);
            } else if (key == "active") {
                ok = ReadJsonValue(value, out.active);
            } else if (key == "layer") {
                ok = ReadJsonValue(value, out.layer) && out.layer >= 0 &&
                     out.layer < SceneObject::kLayerCount;
            } else if (key == "position") {
                ok = ReadJsonValue(value, out.position);
            } else if (key == "scale") {
                ok = ReadJsonValue(value, out.scale);
            } else if (key == "rotation") {
                ok = Rotation(value, out.rotation);
            } else if (key == "components" || key == "children") {
                continue;  // read below, once the name is known
            } else {
                return Fail(where, "unknown key \"" + key + "\"");
            }
            if (!ok) {
                return Fail(where, "bad value of \"" + key + "\"");
            }
        }
        std::string path = where.empty() ? out.name : where + "/" + out.name;
        if (auto it = j.find("components"); it != j.end() && !Components(*it, path, out)) {
            return false;
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                return Fail(path, "\"children\" must be an array");
            }
            for (const json& child : *it) {
                ObjectTemplate parsed;
                if (!Object(child, path, depth + 1, parsed)) {
                    return false;
                }
                out.children.push_back(std::move(parsed));
            }
        }
        return true;
    }

  private:
    // Euler angles in degrees [x, y, z], or a quaternion [w, x, y, z].
    static bool Rotation(const json& j, glm::quat& out) {
        glm::vec3 euler;
        // The array length picks the form: three numbers fit a vec3, while four fail here and go
        // on to the quaternion.
        if (ReadJsonValue(j, euler)) {
            out = glm::quat(glm::radians(euler));
            return true;
        }
        glm::quat q;
        // A zero quaternion stands for no rotation and is refused; other lengths are scaled, so
        // [2, 0, 0, 0] becomes [1, 0, 0, 0].
        if (ReadJsonValue(j, q) && glm::length(q) > 0.0f) {
            out = glm::normalize(q);
            return true;
        }
        return false;
    }

    bool Components(const json& j, const std::string& path, ObjectTemplate& out) {
        if (!j.is_array()) {
            return Fail(path, "\"components\" must be an array");
        }
        for (const json& c : j) {
            ComponentTemplate component;
            // The object test must come first, as json::value throws on other kinds. A missing
            // "type" yields null, which the strict text read refuses.
            if (!c.is_object() || !ReadJsonValue(c.value("type", json()), component.type)) {
                return Fail(path, "a component needs a \"type\" text");
            }
            const ComponentType* type = registry_.Find(component.type);
            if (type == nullptr) {
                return Fail(path, "unknown component type \"" + component.type + "\"");
            }
            for (const auto& [key, value] : c.items()) {
                if (key != "type" && key != "fields") {
                    return Fail(
                        path, "component \"" + component.type + "\": unknown key \"" + key + "\"");
                }
            }
            if (auto fields = c.find("fields"); fields != c.end()) {
                if (!fields->is_object()) {
                    return Fail(
                        path, "component \"" + component.type + "\": \"fields\" must be an object");
                }
                for (const auto& [key, value] : fields->items()) {
                    const ComponentField* field = type->FindField(key);
                    if (field == nullptr) {
                        return Fail(path, "component \"" + component.type + "\" has no field \"" +
                                              key + "\"");
                    }
                    // This is only a check. The JSON is stored as it stands below, and Build
                    // converts it when it calls the field's `set`.
                    if (!field->accepts(value)) {
                        return Fail(path, "bad value of " + component.type + "." + key);
                    }
                }
                component.fields = *fields;
            }
            out.components.push_back(std::move(component));
        }
        return true;
    }

    bool Fail(const std::string& where, const std::string& what) {
        if (error_ != nullptr) {
            *error_ = "object \"" + where + "\": " + what;
        }
        return false;
    }

    const ComponentRegistry& registry_;
    std::string* error_;
};

// `root` stays the same through the recursion because reference paths are measured from it, while
// `object` moves down the tree. `warned` is shared by the whole walk so that each unregistered
// type is reported once.
void Capture(const SceneObject& root, const SceneObject& object, const ComponentRegistry& registry,
             std::set<std::string>& warned, ObjectTemplate& out) {
    out.name = object.name();
    out.active = object.active_self();
    out.layer = object.layer();
    out.position = object.transform().local_position();
    out.rotation = object.transform().local_rotation();
    out.scale = object.transform().local_scale();
    for (const Component* component : object.components()) {
        if (component->IsDestroying()) {
            continue;
        }
        const ComponentType* type = registry.TypeOf(*component);
        if (type == nullptr) {
            std::string name = typeid(*component).name();
            if (warned.insert(name).second) {
                log::Warning("clone of \"" + object.name() +
                             "\" leaves out a component of an unregistered type " + name);
            }
            continue;
        }
        ComponentTemplate captured{type->name, json::object()};
        for (const ComponentField& field : type->fields) {
            // Fields with a `capture` function are given `root` so that they can express their
            // value relative to it; the others need only the component.
            captured.fields[field.name] =
                field.capture ? field.capture(*component, root) : field.get(*component);
        }
        out.components.push_back(std::move(captured));
    }
    for (const SceneObject* child : object.children()) {
        if (!child->IsDestroying()) {
            ObjectTemplate captured;
            Capture(root, *child, registry, warned, captured);
            out.children.push_back(std::move(captured));
        }
    }
}

// `name` overrides the template's name for this object (not for its children).
SceneObject* Build(const ObjectTemplate& t, Scene& scene, SceneObject* parent,
                   const ComponentRegistry& registry, const std::string* name = nullptr) {
    SceneObject* object = scene.CreateObject(name != nullptr ? *name : t.name, parent);
    if (object == nullptr) {
        return nullptr;
    }
    object->SetLayer(t.layer);
    object->transform().SetLocalPosition(t.position);
    object->transform().SetLocalRotation(t.rotation);
    object->transform().SetLocalScale(t.scale);
    for (const ComponentTemplate& c : t.components) {
        // Captured templates and those filled in by code never went through Parser, so types and
        // fields are checked again. A failure costs only that component or field; the rest of the
        // object is still built.
        const ComponentType* type = registry.Find(c.type);
        Component* component = type != nullptr ? type->add(*object) : nullptr;
        if (component == nullptr) {
            log::Error("template object \"" + t.name + "\": cannot add component \"" + c.type +
                       "\"");
            continue;
        }
        for (const auto& [key, value] : c.fields.items()) {
            const ComponentField* field = type->FindField(key);
            if (field == nullptr || !field->set(*component, value)) {
                log::Error("template object \"" + t.name + "\": bad value of " + c.type + "." +
                           key);
            }
        }
    }
    for (const ObjectTemplate& child : t.children) {
        // No name is passed on, so "(Clone)" marks the root alone.
        Build(child, scene, object, registry);
    }
    // Applied after the components and children are in place. Only the inactive case makes a call;
    // an active object keeps the state CreateObject gave it.
    if (!t.active) {
        object->SetActive(false);
    }
    return object;
}

// Points the references of every component below `root` at their targets; runs before the
// new objects wake.
void ResolveReferences(const SceneObject& root, const SceneObject& object,
                       const ComponentRegistry& registry) {
    for (Component* component : object.components()) {
        const ComponentType* type = registry.TypeOf(*component);
        if (type == nullptr) {
            continue;
        }
        for (const ComponentField& field : type->fields) {
            // Fields without a `resolve` function hold no reference to look up and are passed
            // over. A failed lookup is logged and the walk goes on.
            if (field.resolve && !field.resolve(*component, root)) {
                log::Error("template object \"" + object.name() + "\": " + type->name + "." +
                           field.name + " names " + field.get(*component).dump() +
                           ", which is not below \"" + root.name() + "\"");
            }
        }
    }
    for (const SceneObject* child : object.children()) {
        ResolveReferences(root, *child, registry);
    }
}

// `batch` lives until the return, so it spans both passes and wake hooks find their references
// set. Resolving inside Build would fail for a component on a first child that names the second,
// which would not exist yet.
SceneObject* BuildResolved(const ObjectTemplate& t, Scene& scene, SceneObject* parent,
                           const ComponentRegistry& registry, const std::string* name) {
    Scene::WakeBatch batch(scene);
    SceneObject* root = Build(t, scene, parent, registry, name);
    if (root != nullptr) {
        ResolveReferences(*root, *root, registry);
    }
    return root;
}

}  // namespace

std::optional<ObjectTemplate> ParseObjectTemplate(const json& document,
                                                  const ComponentRegistry& registry,
                                                  std::string* error) {
    ObjectTemplate parsed;
    if (!Parser(registry, error).Object(document, "", 0, parsed)) {
        return std::nullopt;
    }
    return parsed;
}

ObjectTemplate CaptureTemplate(const SceneObject& object, const ComponentRegistry& registry) {
    std::set<std::string> warned;
    ObjectTemplate captured;
    Capture(object, object, registry, warned, captured);
    return captured;
}

SceneObject* BuildFromTemplate(const ObjectTemplate& object, Scene& scene, SceneObject* parent,
                               const ComponentRegistry& registry) {
    return BuildResolved(object, scene, parent, registry, nullptr);
}

SceneObject* Instantiate(const ObjectTemplate& object, Scene& scene, SceneObject* parent,
                         const ComponentRegistry& registry) {
    // Build receives a pointer to this string, so it must outlive the call. Cloning "Door" gives
    // "Door(Clone)", and cloning that gives "Door(Clone)(Clone)".
    const std::string name = object.name + "(Clone)";
    return BuildResolved(object, scene, parent, registry, &name);
}

SceneObject* Instantiate(const SceneObject* original, SceneObject* parent,
                         const ComponentRegistry& registry) {
    if (original == nullptr || original->IsDestroying()) {
        return nullptr;
    }
    // The capture is complete before the first new object is created, so a clone placed under its
    // own original does not copy itself.
    return Instantiate(CaptureTemplate(*original, registry), original->scene(), parent, registry);
}

}  // namespace engine
