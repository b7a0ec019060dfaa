/*
 * Converts records to JSON and back by walking a schema's field table, so no record type needs
 * code of its own. Writing recurses through RecordToJsonIn; reading alternates between
 * RecordFromJsonIn, which matches keys to fields, and FieldFromJson, which fills one field. Both
 * reach a field through an untyped slot pointer, and the field's kind and presence decide which
 * C++ type that pointer is cast to. The error path grows on the way down, and the first failure
 * ends the whole read.
 */
#include "data/record_json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/templates/json_values.h"

namespace data {

namespace {

using protocol::wire::FieldInfo;
using protocol::wire::FieldKind;
using protocol::wire::Presence;
using protocol::wire::SchemaInfo;
using protocol::wire::TypeInfo;

// Gives an empty view when no member has the number; when several members share it, the first in
// the table wins.
std::string_view EnumName(const TypeInfo& type, int32_t value) {
    for (const auto& v : type.values) {
        if (v.number == value) {
            return v.name;
        }
    }
    return {};
}

// A value without a member name is written as its plain number, so it still shows in the output.
nlohmann::json EnumJson(const TypeInfo& type, int32_t value) {
    std::string_view name = EnumName(type, value);
    return name.empty() ? nlohmann::json(value) : nlohmann::json(std::string(name));
}

// The double that prints as the float's shortest text, so 0.3f reads back as 0.3 and then
// converts to the same float.
double ReadableFloat(float v) {
    // Widening 0.3f directly would give about 0.3000000119. Printing it as the float "0.3" and
    // parsing that text as a double gives 0.3 instead.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    double out = 0.0;
    // to_chars writes no terminating zero, so `end` is what bounds the text to parse.
    std::from_chars(buffer, end, out);
    (void)ec;
    return out;
}

// An empty value that carries a type, so that a generic lambda can get T back with `typename
// decltype(tag)::type`.
template <class T>
struct Tag {
    using type = T;
};

// Calls `fn` with Tag<T> for the C++ type T of one value of a scalar kind (the element type of
// a repeated field of that kind). The kind must be a scalar kind: neither a record nor an
// enumeration.
template <class Fn>
auto WithScalarType(FieldKind kind, Fn&& fn) {
    // The branches share one deduced return type, so `fn` must return the same type for every T.
    // The default branch serves strings as std::string, which fits the elements of a repeated
    // field; a single string field is held as std::optional<std::string> and must not be accessed
    // through this type.
    switch (kind) {
        case FieldKind::Int32:
            return fn(Tag<int32_t>{});
        case FieldKind::Int64:
            return fn(Tag<int64_t>{});
        case FieldKind::UInt32:
            return fn(Tag<uint32_t>{});
        case FieldKind::UInt64:
            return fn(Tag<uint64_t>{});
        case FieldKind::Bool:
            return fn(Tag<bool>{});
        case FieldKind::Float:
            return fn(Tag<float>{});
        case FieldKind::Double:
            return fn(Tag<double>{});
        default:
            return fn(Tag<std::string>{});
    }
}

template <class T>
nlohmann::json ScalarJson(const T& v) {
    if constexpr (std::is_same_v<T, float>) {
        return ReadableFloat(v);
    } else {
        return v;
    }
}

// One JSON value as a T; false when it is of another type or out of T's range.
template <class T>
bool FromScalarJson(const nlohmann::json& j, T& out) {
    // Floating-point values are read as a double and checked before the cast, since a double
    // beyond float's range cannot be converted meaningfully. For example, 1e39 is refused for a
    // float, whose largest value is about 3.4e38, but accepted for a double.
    if constexpr (std::is_floating_point_v<T>) {
        double v = 0;
        if (!engine::ReadJsonValue(j, v) || !std::isfinite(v) ||
            std::fabs(v) > std::numeric_limits<T>::max()) {
            return false;
        }
        out = static_cast<T>(v);
        return true;
    } else {
        return engine::ReadJsonValue(j, out);
    }
}

// What a value of the kind must be, for error texts.
std::string_view Expected(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int32:
            return "expected a 32-bit integer";
        case FieldKind::Int64:
            return "expected a 64-bit integer";
        case FieldKind::UInt32:
            return "expected an unsigned 32-bit integer";
        case FieldKind::UInt64:
            return "expected an unsigned 64-bit integer";
        case FieldKind::Bool:
            return "expected true or false";
        case FieldKind::Float:
        case FieldKind::Double:
            return "expected a number in range";
        // Only String needs this text: enumerations and records report their faults with messages
        // of their own.
        default:
            return "expected a text";
    }
}

// Calls itself for each nested record and each element of a record list, with the field's typeKey
// as the new key. The keys come out sorted by name, not in table order, because nlohmann::json
// keeps its objects sorted by default.
nlohmann::json RecordToJsonIn(const SchemaInfo& schema, int key, const void* record) {
    const TypeInfo& type = schema.type(key);
    nlohmann::json out = nlohmann::json::object();
    void* r = const_cast<void*>(record);  // member() takes a mutable record; nothing is written
    // A new record holds the defaults that are left out.
    const std::shared_ptr<void> fresh = type.record.make();
    for (const FieldInfo& f : type.fields) {
        // The same declared index on the record and on the fresh one gives two slots of the same
        // type, so the value can be compared with its own default.
        void* slot = type.record.member(r, f.declaredIndex);
        const void* fresh_slot = type.record.member(fresh.get(), f.declaredIndex);
        const std::string name(f.name);
        // Lists are left out when they are empty; they are not compared with the fresh record.
        if (f.presence == Presence::Repeated) {
            if (f.kind == FieldKind::Message) {
                const TypeInfo& element = schema.type(f.typeKey);
                const size_t n = element.record.listSize(slot);
                if (n == 0) {
                    continue;
                }
                nlohmann::json list = nlohmann::json::array();
                for (size_t i = 0; i < n; ++i) {
                    list.push_back(
                        RecordToJsonIn(schema, f.typeKey, element.record.listAt(slot, i)));
                }
                out[name] = std::move(list);
            } else if (f.kind == FieldKind::Enum) {
                const TypeInfo& e = schema.type(f.typeKey);
                const size_t n = e.enumeration.listSize(slot);
                if (n > 0) {
                    nlohmann::json list = nlohmann::json::array();
                    for (size_t i = 0; i < n; ++i) {
                        list.push_back(EnumJson(e, e.enumeration.listAt(slot, i)));
                    }
                    out[name] = std::move(list);
                }
            } else {
                // The slot is a std::vector<T>, so the cast has to happen where T is known. The
                // lambda returns a JSON array for every T, which keeps the return types equal.
                nlohmann::json list = WithScalarType(f.kind, [&](auto tag) {
                    using T = typename decltype(tag)::type;
                    nlohmann::json values = nlohmann::json::array();
                    // For T = bool the vector yields a proxy object, and `const T&` then binds to
                    // a temporary bool made from it.
                    for (const T& v : *static_cast<const std::vector<T>*>(slot)) {
                        values.push_back(ScalarJson(v));
                    }
                    return values;
                });
                if (!list.empty()) {
                    out[name] = std::move(list);
                }
            }
            continue;
        }
        switch (f.kind) {
            case FieldKind::Int32:
            case FieldKind::Int64:
            case FieldKind::UInt32:
            case FieldKind::UInt64:
            case FieldKind::Bool:
            case FieldKind::Float:
            case FieldKind::Double:
                WithScalarType(f.kind, [&](auto tag) {
                    using T = typename decltype(tag)::type;
                    // Compares with the record type's own default and not with zero: a field whose
                    // default is 1 is left out when it holds 1 and written when it holds 0.
                    if (const T& v = *static_cast<const T*>(slot);
                        v != *static_cast<const T*>(fresh_slot)) {
                        out[name] = ScalarJson(v);
                    }
                    return 0;
                });
                break;
            case FieldKind::String:
                // An unset string and a set but empty one both produce no key, so the JSON does
                // not tell them apart.
                if (const auto& v = *static_cast<const std::optional<std::string>*>(slot);
                    v && !v->empty() &&
                    v != *static_cast<const std::optional<std::string>*>(fresh_slot)) {
                    out[name] = *v;
                }
                break;
            case FieldKind::Enum: {
                const TypeInfo& e = schema.type(f.typeKey);
                // The enumeration's C++ type is unknown here, so its value is read through the
                // type's accessor as an int32_t.
                const int32_t v = e.enumeration.load(slot);
                // Written whenever it differs from the record's own default.
                if (v != e.enumeration.load(fresh_slot)) {
                    out[name] = EnumJson(e, v);
                }
                break;
            }
            case FieldKind::Message: {
                const TypeInfo& nested = schema.type(f.typeKey);
                // A null reference produces no key. A held record whose fields are all at their
                // defaults still produces `{}`, and reading that creates the nested record again,
                // so its presence survives the round trip.
                if (auto held = nested.record.loadRef(slot)) {
                    out[name] = RecordToJsonIn(schema, f.typeKey, held.get());
                }
                break;
            }
        }
    }
    return out;
}

// Called where a fault is found; the levels above only pass the false on, so the text keeps the
// deepest path. It returns false so that callers can report and leave in one statement. `error`
// may be null.
bool Fail(std::string* error, const std::string& path, const std::string& what) {
    if (error) {
        *error = path + ": " + what;
    }
    return false;
}

// Accepts a member's exact name, or a number that the type's HasValue confirms. `out` may already
// hold the refused number when this returns false, so callers read into a local and touch the
// record only on success.
bool ToEnum(const TypeInfo& e, const nlohmann::json& j, int32_t& out) {
    if (j.is_string()) {
        for (const auto& v : e.values) {
            if (v.name == j.get<std::string>()) {
                out = v.number;
                return true;
            }
        }
        return false;
    }
    return FromScalarJson(j, out) && e.HasValue(out);
}

// Declared ahead because FieldFromJson and RecordFromJsonIn call each other.
bool RecordFromJsonIn(const SchemaInfo& schema, int key, void* record, const nlohmann::json& j,
                      const std::string& path, std::string* error);

bool FieldFromJson(const SchemaInfo& schema, const TypeInfo& type, const FieldInfo& f, void* record,
                   const nlohmann::json& value, const std::string& path, std::string* error) {
    void* slot = type.record.member(record, f.declaredIndex);
    if (f.presence == Presence::Repeated) {
        if (!value.is_array()) {
            return Fail(error, path, "expected a list");
        }
        // Elements are added after those the list already holds, so reading into a record with a
        // filled list extends it.
        for (size_t i = 0; i < value.size(); ++i) {
            // The third element of a field `Rows` is reported as `Rows[2]`, and a field `Id`
            // inside it as `Rows[2].Id`.
            const std::string at = path + "[" + std::to_string(i) + "]";
            if (f.kind == FieldKind::Message) {
                const TypeInfo& element = schema.type(f.typeKey);
                // The row is appended first and then filled in place, so a faulty element leaves a
                // partly filled last row behind. Enumeration and scalar elements are appended only
                // after they were read successfully.
                void* row = element.record.listAppend(slot, true);
                if (!RecordFromJsonIn(schema, f.typeKey, row, value[i], at, error)) {
                    return false;
                }
            } else if (f.kind == FieldKind::Enum) {
                const TypeInfo& e = schema.type(f.typeKey);
                int32_t v = 0;
                if (!ToEnum(e, value[i], v)) {
                    return Fail(error, at, "not a member of " + std::string(e.name));
                }
                e.enumeration.listAppend(slot, v);
            } else {
                // Each value as the list's own element type.
                const bool ok = WithScalarType(f.kind, [&](auto tag) {
                    using T = typename decltype(tag)::type;
                    // Reading as exactly T matters because the slot is then cast to
                    // std::vector<T>; another element type would access the list through the wrong
                    // type.
                    T v{};
                    if (!FromScalarJson(value[i], v)) {
                        return false;
                    }
                    static_cast<std::vector<T>*>(slot)->push_back(std::move(v));
                    return true;
                });
                if (!ok) {
                    return Fail(error, at, std::string(Expected(f.kind)));
                }
            }
        }
        return true;
    }
    switch (f.kind) {
        case FieldKind::Int32:
        case FieldKind::Int64:
        case FieldKind::UInt32:
        case FieldKind::UInt64:
        case FieldKind::Bool:
        case FieldKind::Float:
        case FieldKind::Double: {
            const bool ok = WithScalarType(f.kind, [&](auto tag) {
                using T = typename decltype(tag)::type;
                return FromScalarJson(value, *static_cast<T*>(slot));
            });
            return ok || Fail(error, path, std::string(Expected(f.kind)));
        }
        case FieldKind::String:
            // A single string is stored in an optional, so even an empty text makes the field set.
            if (!value.is_string()) {
                return Fail(error, path, "expected a text");
            }
            *static_cast<std::optional<std::string>*>(slot) = value.get<std::string>();
            return true;
        case FieldKind::Enum: {
            const TypeInfo& e = schema.type(f.typeKey);
            int32_t v = 0;
            if (!ToEnum(e, value, v)) {
                return Fail(error, path, "not a member of " + std::string(e.name));
            }
            e.enumeration.store(slot, v);
            return true;
        }
        case FieldKind::Message: {
            const TypeInfo& nested = schema.type(f.typeKey);
            // A nested record that already exists is filled in place, and fields the JSON does not
            // mention keep their values. A new one is stored in its slot before it is filled, so
            // it stays there even if the read then fails.
            auto held = nested.record.loadRef(slot);
            if (!held) {
                held = nested.record.make();
                nested.record.storeRef(slot, held);
            }
            // The path goes on unchanged, because the called function appends the nested field
            // names itself.
            return RecordFromJsonIn(schema, f.typeKey, held.get(), value, path, error);
        }
    }
    // Every case above returns, so only a kind outside those listed gets here.
    return Fail(error, path, "unknown field kind");
}

bool RecordFromJsonIn(const SchemaInfo& schema, int key, void* record, const nlohmann::json& j,
                      const std::string& path, std::string* error) {
    const TypeInfo& type = schema.type(key);
    if (!j.is_object()) {
        // At the root the path is empty, so the type's name stands in for it in the message.
        return Fail(error, path.empty() ? std::string(type.name) : path, "expected an object");
    }
    // The loop is driven by the JSON's keys, not by the field table: a field without a key is
    // never touched and keeps what the record held. Keys come in sorted order, so the fault
    // reported first is the first by name, not by position in the source text.
    for (const auto& [name, value] : j.items()) {
        const FieldInfo* field = nullptr;
        // The search runs to the end of the table, so the last field would win if two shared a
        // name.
        for (const FieldInfo& f : type.fields) {
            if (f.name == name) {
                field = &f;
            }
        }
        // With path `Base` and key `Lv` this gives `Base.Lv`; at the root it is just `Lv`.
        const std::string at = path.empty() ? name : path + "." + name;
        if (field == nullptr) {
            return Fail(error, at, "no such field in " + std::string(type.name));
        }
        if (!FieldFromJson(schema, type, *field, record, value, at, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

nlohmann::json RecordToJson(const SchemaInfo& schema, int key, const void* record) {
    return RecordToJsonIn(schema, key, record);
}

// A non-empty `path` becomes the prefix of the reported paths, which places the record within a
// larger document.
bool RecordFromJson(const SchemaInfo& schema, int key, void* record, const nlohmann::json& json,
                    const std::string& path, std::string* error) {
    return RecordFromJsonIn(schema, key, record, json, path, error);
}

}  // namespace data
