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
    for (const auto& type : types_) {
        if (type->name == name) {
            return type.get();
        }
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component) const {
    std::type_index wanted(typeid(component));
    for (const auto& type : types_) {
        if (type->type == wanted) {
            return type.get();
        }
    }
    return nullptr;
}

ComponentType& ComponentRegistry::Put(ComponentType type) {
    std::erase_if(types_, [&](const std::unique_ptr<ComponentType>& old) {
        return old->name == type.name || old->type == type.type;
    });
    types_.push_back(std::make_unique<ComponentType>(std::move(type)));
    return *types_.back();
}

}  // namespace engine
