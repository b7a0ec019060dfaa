#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/component.h"

namespace engine {

// `component` as a T (a class derived from Component, or a second base of one), or nullptr when
// it is not one: what dynamic_cast<T*> gives, without its walk over the class tree and the name
// compares of a failed step on every call. The first look-up for each component class asks
// dynamic_cast and keeps where the T lies in such an object; no class here inherits virtually,
// so that place is the same in every object of the class. Each thread keeps its own table.
template <class T>
T* ComponentCast(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
        constexpr std::ptrdiff_t kNotOne = kUnknown + 1;
        if (component == nullptr) {
            return nullptr;
        }
        thread_local std::vector<std::ptrdiff_t> offsets;
        const uint32_t index = component->type_index();
        if (index >= offsets.size()) {
            offsets.resize(index + 1, kUnknown);
        }
        std::ptrdiff_t& offset = offsets[index];
        char* bytes = reinterpret_cast<char*>(component);
        if (offset == kUnknown) {
            T* cast = dynamic_cast<T*>(component);
            offset = cast != nullptr ? reinterpret_cast<char*>(cast) - bytes : kNotOne;
        }
        return offset == kNotOne ? nullptr : reinterpret_cast<T*>(bytes + offset);
    }
}

}  // namespace engine
