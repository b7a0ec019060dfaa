#pragma once

#include <limits>
#include <string>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

// JSON forms of the vector types used in templates: arrays of numbers, [x, y], [x, y, z],
// [x, y, z, w] (colours: [r, g, b, a]) and quaternions as [w, x, y, z].
namespace nlohmann {

template <glm::length_t L>
struct adl_serializer<glm::vec<L, float, glm::defaultp>> {
    using Vec = glm::vec<L, float, glm::defaultp>;
    static void to_json(json& j, const Vec& v) {
        j = json::array();
        for (glm::length_t i = 0; i < L; ++i) {
            j.push_back(v[i]);
        }
    }
    // Throws json::type_error unless `j` is an array of L numbers.
    static void from_json(const json& j, Vec& v) {
        if (!j.is_array() || j.size() != static_cast<size_t>(L)) {
            throw json::type_error::create(
                302, "expected an array of " + std::to_string(L) + " numbers", &j);
        }
        for (glm::length_t i = 0; i < L; ++i) {
            if (!j[static_cast<size_t>(i)].is_number()) {
                throw json::type_error::create(302, "expected a number", &j);
            }
            v[i] = j[static_cast<size_t>(i)].get<float>();
        }
    }
};

template <>
struct adl_serializer<glm::quat> {
    static void to_json(json& j, const glm::quat& q) { j = json::array({q.w, q.x, q.y, q.z}); }
    static void from_json(const json& j, glm::quat& q) {
        glm::vec4 v = j.get<glm::vec4>();
        q = glm::quat(v[0], v[1], v[2], v[3]);
    }
};

}  // namespace nlohmann

namespace engine {

// Reads `j` as a T, strictly: booleans only from true/false, integers only from whole numbers
// in range, text only from strings. Returns false (value unchanged) when it does not fit.
template <class T>
bool ReadJsonValue(const nlohmann::json& j, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) {
            return false;
        }
        value = j.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                auto u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                    return false;
                }
                value = static_cast<T>(u);
                return true;
            }
            auto s = j.get<int64_t>();
            if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (s > 0 &&
                 static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
                return false;
            }
            value = static_cast<T>(s);
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) {
            return false;
        }
        value = j.get<T>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadJsonValue(j, raw)) {
            return false;
        }
        value = static_cast<T>(raw);
        return true;
    } else {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) {
                return false;
            }
        }
        try {
            value = j.get<T>();
            return true;
        } catch (const nlohmann::json::exception&) {
            return false;
        }
    }
}

// The JSON form of a field value.
template <class T>
nlohmann::json WriteJsonValue(const T& value) {
    if constexpr (std::is_enum_v<T>) {
        return nlohmann::json(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return nlohmann::json(value);
    }
}

}  // namespace engine
