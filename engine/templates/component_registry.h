#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/templates/json_values.h"
#include "engine/templates/object_ref.h"

namespace engine {

// One settable field of a registered component: written from and read back as JSON.
struct ComponentField {
    std::string name;
    // Sets the field; returns false (field unchanged) when the value does not fit its type.
    std::function<bool(Component&, const nlohmann::json&)> set;
    std::function<nlohmann::json(const Component&)> get;
    // True when the value fits the field's type (checked when a template is loaded).
    std::function<bool(const nlohmann::json&)> accepts;
    // Set for a reference to another object of the template (ObjectRef): resolves the authored
    // path below the built root; false when it names nothing there.
    std::function<bool(Component&, const SceneObject& root)> resolve;
    // Set for a reference: its target as a path below `root`, null when it lies outside.
    std::function<nlohmann::json(const Component&, const SceneObject& root)> capture;
};

// A component type that templates can name: how to attach one and its settable fields.
struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<Component*(SceneObject&)> add;  // nullptr when the object refuses it
    std::vector<ComponentField> fields;           // in registration order

    // The field named `name`, or nullptr.
    const ComponentField* FindField(std::string_view name) const;
};

// The names under which component types appear in templates, with their settable fields.
// Register every type at start-up, before templates are loaded. Main thread only.
//
//   registry.Register<Mover>("Mover").Field("m_speed", &Mover::m_speed);
class ComponentRegistry {
  public:
    // The registry the game's templates use.
    static ComponentRegistry& Global();

    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Adds fields to one registered type; valid while the registry lives.
    template <class T>
    class Registration {
      public:
        explicit Registration(ComponentType& type) : type_(type) {}
        // A public data member, read and written through ReadJsonValue/WriteJsonValue; an
        // ObjectRef member is written as a path below the template's root.
        template <class V>
        Registration& Field(std::string name, V T::*member) {
            if constexpr (kIsObjectRef<V>) {
                return Reference(std::move(name), member);
            } else {
                return Accessor<V>(
                    std::move(name), [member](const T& c) { return c.*member; },
                    [member](T& c, V value) { c.*member = std::move(value); });
            }
        }
        // A field read and written through functions.
        template <class V>
        Registration& Accessor(std::string name, std::function<V(const T&)> get,
                               std::function<void(T&, V)> set) {
            ComponentField field;
            field.name = std::move(name);
            field.set = [set](Component& c, const nlohmann::json& j) {
                V value{};
                if (!ReadJsonValue(j, value)) {
                    return false;
                }
                set(static_cast<T&>(c), std::move(value));
                return true;
            };
            field.get = [get](const Component& c) {
                return WriteJsonValue(get(static_cast<const T&>(c)));
            };
            field.accepts = [](const nlohmann::json& j) {
                V value{};
                return ReadJsonValue(j, value);
            };
            type_.fields.push_back(std::move(field));
            return *this;
        }

      private:
        template <class R>
        Registration& Reference(std::string name, R T::*member) {
            ComponentField field;
            field.name = std::move(name);
            field.set = [member](Component& c, const nlohmann::json& j) {
                if (!ReferenceAccepts(j)) {
                    return false;
                }
                (static_cast<T&>(c).*member).SetPath(j.is_null() ? "" : j.get<std::string>());
                return true;
            };
            field.get = [member](const Component& c) {
                const std::string& path = (static_cast<const T&>(c).*member).path();
                return path.empty() ? nlohmann::json() : nlohmann::json(path);
            };
            field.accepts = &ReferenceAccepts;
            field.resolve = [member](Component& c, const SceneObject& root) {
                return (static_cast<T&>(c).*member).Resolve(root);
            };
            field.capture = [member](const Component& c, const SceneObject& root) {
                const auto* target = (static_cast<const T&>(c).*member).Get();
                if (target == nullptr) {
                    return nlohmann::json();
                }
                const SceneObject* object;
                if constexpr (std::is_same_v<
                                  std::remove_cv_t<std::remove_pointer_t<decltype(target)>>,
                                  SceneObject>) {
                    object = target;
                } else {
                    object = &target->object();
                }
                std::string path = PathBelow(root, *object);
                return path.empty() ? nlohmann::json() : nlohmann::json(path);
            };
            type_.fields.push_back(std::move(field));
            return *this;
        }
        static bool ReferenceAccepts(const nlohmann::json& j) {
            return j.is_null() || (j.is_string() && IsObjectRefPath(j.get<std::string>()));
        }

        ComponentType& type_;
    };

    // Registers T under `name` (replacing an earlier registration of the name or the type,
    // fields included) and returns the registration to add fields to. T must be
    // default-constructible.
    template <class T>
    Registration<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from engine::Component");
        ComponentType type;
        type.name = std::move(name);
        type.type = std::type_index(typeid(T));
        type.add = [](SceneObject& object) -> Component* { return object.AddComponent<T>(); };
        return Registration<T>(Put(std::move(type)));
    }

    // The type registered under `name`, or nullptr.
    const ComponentType* Find(std::string_view name) const;
    // The registered type of exactly the component's run-time type, or nullptr.
    const ComponentType* TypeOf(const Component& component) const;

  private:
    ComponentType& Put(ComponentType type);
    // Every type by name (the owner) and by run-time type; each name and type at most once.
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> by_name_;
    std::unordered_map<std::type_index, ComponentType*> by_type_;
};

}  // namespace engine
