#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace core {

// One argument of a bus broadcast as a watcher of the bus sees it (the headless driver writes
// them to its trace): a truth value, a whole number (enumerations too), a number, a text (a
// scene object by its name, other records by a short description), a list of numbers (a
// vector), or nothing (a null pointer). Plain data.
using BusArg =
    std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<double>>;

// The short description of an argument type that a watcher cannot look into, such as the
// records of higher layers that the event signatures only declare. Specialised next to those
// declarations (event_signatures.h); other class types read as "object".
template <class T>
struct BusArgLabel {
    static constexpr const char* value = "object";
};

// How a watcher describes a record that the layer of the bus only declares: set by a layer that
// knows the record (the program installs them at start); while unset, the label above is used.
// A description never holds a record's contents that may be secret (bodies, passwords, keys).
template <class T>
struct BusArgDescriber {
    static inline std::string (*describe)(const T&) = nullptr;
};

// The name of `object`, or of the object of `transform`.
std::string DescribeBusObject(const engine::SceneObject& object);
std::string DescribeBusObject(const engine::Transform& transform);

// `value` as a watcher sees it (see BusArg).
template <class T>
BusArg DescribeBusArg(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<int64_t>(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<int64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>) {
        std::vector<double> numbers;
        for (glm::length_t i = 0; i < T::length(); ++i) {
            numbers.push_back(value[i]);
        }
        return numbers;
    } else if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (value == nullptr) {
            return std::monostate{};
        }
        if constexpr (std::is_same_v<Pointee, engine::SceneObject> ||
                      std::is_same_v<Pointee, engine::Transform>) {
            return DescribeBusObject(*value);
        } else {
            return std::string(BusArgLabel<Pointee>::value);
        }
    } else {
        if (BusArgDescriber<T>::describe != nullptr) {
            return BusArgDescriber<T>::describe(value);
        }
        return std::string(BusArgLabel<T>::value);
    }
}

}  // namespace core
