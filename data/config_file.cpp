#include "data/config_file.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/files/qx_file_utils.h"
#include "protocol/wire/reflection.h"
#include "protocol/wire/wire_error.h"

namespace data::config_file {

namespace {

using protocol::wire::FieldInfo;
using protocol::wire::FieldKind;
using protocol::wire::Presence;
using protocol::wire::SchemaInfo;
using protocol::wire::TypeInfo;

const SchemaInfo& Schema() {
    return LocalDataProto::LocalDataProtoSerializer::Schema();
}

int RootKey() {
    static const int key = Schema().FindKey("QxLocalGameInfo");
    return key;
}

std::string_view EnumName(const TypeInfo& type, int32_t value) {
    for (const auto& v : type.values) {
        if (v.number == value) {
            return v.name;
        }
    }
    return {};
}

nlohmann::json EnumJson(const TypeInfo& type, int32_t value) {
    std::string_view name = EnumName(type, value);
    return name.empty() ? nlohmann::json(value) : nlohmann::json(std::string(name));
}

// The double that prints as the float's shortest text, so 0.3f reads back as 0.3 and then
// converts to the same float.
double ReadableFloat(float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    double out = 0.0;
    std::from_chars(buffer, end, out);
    (void)ec;
    return out;
}

nlohmann::json RecordToJson(int key, const void* record) {
    const TypeInfo& type = Schema().type(key);
    nlohmann::json out = nlohmann::json::object();
    void* r = const_cast<void*>(record);  // member() takes a mutable record; nothing is written
    for (const FieldInfo& f : type.fields) {
        void* slot = type.record.member(r, f.declaredIndex);
        const std::string name(f.name);
        if (f.presence == Presence::Repeated) {
            if (f.kind == FieldKind::Message) {
                const TypeInfo& element = Schema().type(f.typeKey);
                const size_t n = element.record.listSize(slot);
                if (n == 0) {
                    continue;
                }
                nlohmann::json list = nlohmann::json::array();
                for (size_t i = 0; i < n; ++i) {
                    list.push_back(RecordToJson(f.typeKey, element.record.listAt(slot, i).get()));
                }
                out[name] = std::move(list);
            } else if (f.kind == FieldKind::Int32) {
                const auto& list = *static_cast<const std::vector<int32_t>*>(slot);
                if (!list.empty()) {
                    out[name] = list;
                }
            }
            continue;
        }
        switch (f.kind) {
            case FieldKind::Int32:
                if (int32_t v = *static_cast<const int32_t*>(slot); v != 0) {
                    out[name] = v;
                }
                break;
            case FieldKind::Float:
                if (float v = *static_cast<const float*>(slot); v != 0.0f) {
                    out[name] = ReadableFloat(v);
                }
                break;
            case FieldKind::String:
                if (const auto& v = *static_cast<const std::optional<std::string>*>(slot);
                    v && !v->empty()) {
                    out[name] = *v;
                }
                break;
            case FieldKind::Enum: {
                const TypeInfo& e = Schema().type(f.typeKey);
                const int32_t v = e.enumeration.load(slot);
                // Written whenever it differs from the record's own default.
                auto fresh = type.record.make();
                if (v != e.enumeration.load(type.record.member(fresh.get(), f.declaredIndex))) {
                    out[name] = EnumJson(e, v);
                }
                break;
            }
            case FieldKind::Message: {
                const TypeInfo& nested = Schema().type(f.typeKey);
                if (auto held = nested.record.loadRef(slot)) {
                    out[name] = RecordToJson(f.typeKey, held.get());
                }
                break;
            }
            default:
                break;
        }
    }
    return out;
}

bool Fail(std::string* error, const std::string& path, const std::string& what) {
    if (error) {
        *error = path + ": " + what;
    }
    return false;
}

bool ToInt32(const nlohmann::json& j, int32_t& out) {
    if (!j.is_number_integer()) {
        return false;
    }
    const int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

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
    return ToInt32(j, out) && e.HasValue(out);
}

bool RecordFromJson(int key, void* record, const nlohmann::json& j, const std::string& path,
                    std::string* error);

bool FieldFromJson(const TypeInfo& type, const FieldInfo& f, void* record,
                   const nlohmann::json& value, const std::string& path, std::string* error) {
    void* slot = type.record.member(record, f.declaredIndex);
    if (f.presence == Presence::Repeated) {
        if (!value.is_array()) {
            return Fail(error, path, "expected a list");
        }
        for (size_t i = 0; i < value.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            if (f.kind == FieldKind::Message) {
                const TypeInfo& element = Schema().type(f.typeKey);
                auto row = element.record.make();
                if (!RecordFromJson(f.typeKey, row.get(), value[i], at, error)) {
                    return false;
                }
                element.record.listAppend(slot, std::move(row));
            } else {
                int32_t v = 0;
                if (!ToInt32(value[i], v)) {
                    return Fail(error, at, "expected a 32-bit integer");
                }
                static_cast<std::vector<int32_t>*>(slot)->push_back(v);
            }
        }
        return true;
    }
    switch (f.kind) {
        case FieldKind::Int32:
            if (!ToInt32(value, *static_cast<int32_t*>(slot))) {
                return Fail(error, path, "expected a 32-bit integer");
            }
            return true;
        case FieldKind::Float: {
            if (!value.is_number()) {
                return Fail(error, path, "expected a number");
            }
            const double v = value.get<double>();
            if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
                return Fail(error, path, "number out of range");
            }
            *static_cast<float*>(slot) = static_cast<float>(v);
            return true;
        }
        case FieldKind::String:
            if (!value.is_string()) {
                return Fail(error, path, "expected a text");
            }
            *static_cast<std::optional<std::string>*>(slot) = value.get<std::string>();
            return true;
        case FieldKind::Enum: {
            const TypeInfo& e = Schema().type(f.typeKey);
            int32_t v = 0;
            if (!ToEnum(e, value, v)) {
                return Fail(error, path, "not a member of " + std::string(e.name));
            }
            e.enumeration.store(slot, v);
            return true;
        }
        case FieldKind::Message: {
            const TypeInfo& nested = Schema().type(f.typeKey);
            auto held = nested.record.loadRef(slot);
            if (!held) {
                held = nested.record.make();
                nested.record.storeRef(slot, held);
            }
            return RecordFromJson(f.typeKey, held.get(), value, path, error);
        }
        default:
            return Fail(error, path, "field kind not used by the configuration");
    }
}

bool RecordFromJson(int key, void* record, const nlohmann::json& j, const std::string& path,
                    std::string* error) {
    const TypeInfo& type = Schema().type(key);
    if (!j.is_object()) {
        return Fail(error, path.empty() ? std::string(type.name) : path, "expected an object");
    }
    for (const auto& [name, value] : j.items()) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : type.fields) {
            if (f.name == name) {
                field = &f;
            }
        }
        const std::string at = path.empty() ? name : path + "." + name;
        if (field == nullptr) {
            return Fail(error, at, "no such field in " + std::string(type.name));
        }
        if (!FieldFromJson(type, *field, record, value, at, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

nlohmann::json ToJson(const LocalDataProto::QxLocalGameInfo& info) {
    return RecordToJson(RootKey(), &info);
}

std::shared_ptr<LocalDataProto::QxLocalGameInfo> FromJson(const nlohmann::json& json,
                                                          std::string* error) {
    auto info = std::make_shared<LocalDataProto::QxLocalGameInfo>();
    if (!RecordFromJson(RootKey(), info.get(), json, "", error)) {
        return nullptr;
    }
    return info;
}

std::vector<uint8_t> Encode(const LocalDataProto::QxLocalGameInfo& info) {
    protocol::wire::Writer writer;
    Write(info, writer);
    return writer.CopyOut();
}

std::vector<uint8_t> EncodeScrambled(const LocalDataProto::QxLocalGameInfo& info) {
    return core::QxFileUtils::XorDataFile(Encode(info));
}

std::shared_ptr<LocalDataProto::QxLocalGameInfo> DecodeScrambled(std::span<const uint8_t> bytes,
                                                                 std::string* error) {
    auto info = std::make_shared<LocalDataProto::QxLocalGameInfo>();
    const bool decoded = core::QxFileUtils::ReadPbFile(bytes, [&](std::span<const uint8_t> plain) {
        try {
            protocol::wire::Reader reader(plain);
            ReadInto(*info, reader);
            return true;
        } catch (const protocol::wire::WireError& e) {
            if (error) {
                *error = std::string("does not decode: ") + e.what();
            }
            return false;
        }
    });
    return decoded ? info : nullptr;
}

}  // namespace data::config_file
