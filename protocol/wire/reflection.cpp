/*
 * Looks up and applies the schema tables at run time: it gives printable names for kinds and
 * presences, finds a type's key from its spellings, and encodes or decodes root values through the
 * function pointers in a type's row. A key from FindKey indexes the type table, and the row there
 * is what the root functions take. Nothing is kept between calls.
 */
#include "protocol/wire/reflection.h"

namespace protocol::wire {

std::string_view FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int32:
            return "int32";
        case FieldKind::Int64:
            return "int64";
        case FieldKind::UInt32:
            return "uint32";
        case FieldKind::UInt64:
            return "uint64";
        case FieldKind::Bool:
            return "bool";
        case FieldKind::Float:
            return "float";
        case FieldKind::Double:
            return "double";
        case FieldKind::String:
            return "string";
        case FieldKind::Message:
            return "message";
        case FieldKind::Enum:
            return "enum";
    }
    return "?";
}

std::string_view PresenceName(Presence presence) {
    switch (presence) {
        case Presence::Required:
            return "required";
        case Presence::Optional:
            return "optional";
        case Presence::Repeated:
            return "repeated";
    }
    return "?";
}

int SchemaInfo::FindKey(std::string_view name) const {
    // Rows are tried in key order, so when several types match the same name the lowest key is
    // returned.
    for (std::size_t i = 0; i < types.size(); ++i) {
        const TypeInfo& t = types[i];
        if (t.name == name || t.orderName == name || t.fullName == name) {
            return static_cast<int>(i);
        }
        std::string_view full = t.fullName;
        // The package and its dot are skipped by length: with package "protocol" (8 characters),
        // substr(9) of "protocol.GetActivityListSC.activeAdOrder" leaves
        // "GetActivityListSC.activeAdOrder". The size test keeps at least one character after the
        // dot.
        if (full.size() > package.size() + 1 && full.substr(package.size() + 1) == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<std::uint8_t> WriteRootValue(const TypeInfo& t, const void* record,
                                         std::int32_t enumValue) {
    Writer writer;
    // The flag must pick the table, since the other kind's table holds only null pointers.
    if (t.isEnum) {
        t.enumeration.writeRoot(enumValue, writer);
    } else {
        t.record.write(record, writer);
    }
    return writer.Finish();
}

std::int32_t ReadRootEnum(const TypeInfo& t, std::span<const std::uint8_t> bytes) {
    std::int32_t value = 0;
    Reader reader(bytes);
    while (const std::uint32_t field = reader.ReadFieldHeader()) {
        if (field == 1) {
            // A repeated field 1 overwrites the earlier value, so the last one counts.
            value = t.enumeration.readRoot(reader);
        } else {
            reader.SkipField();
        }
    }
    return value;
}

}  // namespace protocol::wire
