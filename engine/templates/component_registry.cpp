/*
 * Keeps component types findable by name and by run-time type. Put enters each type in both maps:
 * by_name_ owns the entry and by_type_ points at it, so the two must change together.
 */
#include "engine/templates/component_registry.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

const ComponentField* ComponentType::FindField(std::string_view field_name) const {
    for (const ComponentField& field : fields) {
        if (field.name == field_name) {
            return &field;
        }
    }
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    const auto it = by_name_.find(name);
    return it != by_name_.end() ? it->second.get() : nullptr;
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
    const auto it = by_type_.find(std::type_index(typeid(component)));
    return it != by_type_.end() ? it->second : nullptr;
}

ComponentType& ComponentRegistry::Put(ComponentType type) {
    // A type registered again, or a name given to another type, replaces the old entry.
    if (auto old = by_type_.find(type.type); old != by_type_.end()) {
        // The name is copied because erasing from by_name_ destroys the entry that holds it.
        const std::string name = old->second->name;
        by_type_.erase(old);
        by_name_.erase(name);
    }
    if (auto old = by_name_.find(type.name); old != by_name_.end()) {
        // The pointer goes first, while the entry that tells its type is still alive.
        by_type_.erase(old->second->type);
        by_name_.erase(old);
    }
    auto owned = std::make_unique<ComponentType>(std::move(type));
    // Moving the unique_ptr leaves the object where it is, so this reference and the by_type_
    // pointer stay good.
    ComponentType& added = *owned;
    by_type_[added.type] = &added;
    by_name_[added.name] = std::move(owned);
    return added;
}

}  // namespace engine
