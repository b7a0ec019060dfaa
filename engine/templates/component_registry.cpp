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
    return it != by_name_.end() ? it->second : nullptr;
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
    const auto it = by_type_.find(std::type_index(typeid(component)));
    return it != by_type_.end() ? it->second : nullptr;
}

ComponentType& ComponentRegistry::Put(ComponentType type) {
    // A type registered again, or a name given to another type, replaces the old entry.
    if (by_name_.contains(type.name) || by_type_.contains(type.type)) {
        std::erase_if(types_, [&](const std::unique_ptr<ComponentType>& old) {
            const bool replaced = old->name == type.name || old->type == type.type;
            if (replaced) {
                by_name_.erase(old->name);
                by_type_.erase(old->type);
            }
            return replaced;
        });
    }
    ComponentType& added = *types_.emplace_back(std::make_unique<ComponentType>(std::move(type)));
    by_name_[added.name] = &added;
    by_type_[added.type] = &added;
    return added;
}

}  // namespace engine
