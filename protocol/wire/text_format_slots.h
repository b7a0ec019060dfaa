#pragma once

// What the text form's printer and its equality share: a member slot read as its type and the
// comparison of two single scalar members. Inside the wire library only.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "protocol/wire/reflection.h"

namespace protocol::wire::text_detail {

template <class T>
const T& At(const void* slot) {
    return *static_cast<const T*>(slot);
}

// Two single scalar members of field `f` hold the same value (floats bit for bit); false for a
// record member, which is compared by reference elsewhere.
inline bool SameScalar(const FieldInfo& f, const void* a, const void* b, const SchemaInfo& schema) {
    switch (f.kind) {
        case FieldKind::Int32:
            return At<std::int32_t>(a) == At<std::int32_t>(b);
        case FieldKind::Int64:
            return At<std::int64_t>(a) == At<std::int64_t>(b);
        case FieldKind::UInt32:
            return At<std::uint32_t>(a) == At<std::uint32_t>(b);
        case FieldKind::UInt64:
            return At<std::uint64_t>(a) == At<std::uint64_t>(b);
        case FieldKind::Bool:
            return At<bool>(a) == At<bool>(b);
        case FieldKind::Float:
            return std::memcmp(a, b, sizeof(float)) == 0;
        case FieldKind::Double:
            return std::memcmp(a, b, sizeof(double)) == 0;
        case FieldKind::String:
            return At<std::optional<std::string>>(a) == At<std::optional<std::string>>(b);
        case FieldKind::Enum: {
            const TypeInfo& e = schema.type(f.typeKey);
            return e.enumeration.load(a) == e.enumeration.load(b);
        }
        case FieldKind::Message:
            return false;
    }
    return false;
}

}  // namespace protocol::wire::text_detail
