#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "protocol/wire/unknown_field_store.h"
#include "protocol/wire/wire_reader.h"
#include "protocol/wire/wire_writer.h"

namespace protocol::wire {

// Run-time description of a generated schema: per type key, its names, source file and members.
// The codec itself never consults it (generated Write/Read are straight-line code); the text
// format, developer tools and tests do. All tables are immutable after static initialisation and
// safe to read from several threads.

enum class FieldKind : std::uint8_t {
    Int32,
    Int64,
    UInt32,
    UInt64,
    Bool,
    Float,
    Double,
    String,
    Message,
    Enum
};
enum class Presence : std::uint8_t { Required, Optional, Repeated };

std::string_view FieldKindName(FieldKind kind);
std::string_view PresenceName(Presence presence);

struct FieldInfo {
    std::string_view name;  // as the schema spells it
    std::uint32_t number;
    FieldKind kind;
    Presence presence;
    int declaredIndex;  // position in the class's declared member order
    int typeKey;        // key of the record or enumeration type; -1 for scalars
};

struct EnumValueInfo {
    std::string_view name;
    std::int32_t number;
};

// Maps a generated type to its schema's type model (`type`), and an enumeration E to its root
// reader (`readRoot`, the generated Read(E, Reader&)). Specialised by the generated header.
template <class T>
struct ModelOf;

// Type-erased operations on one record class. A member slot is the address MemberAddress gives.
struct RecordFns {
    std::shared_ptr<void> (*make)();
    void (*write)(const void* record, Writer& writer);
    void (*readInto)(void* record, Reader& reader);
    void* (*member)(void* record, int declaredIndex);
    UnknownFieldStore* (*unknown)(void* record, bool createIfMissing);
    std::shared_ptr<void> (*loadRef)(const void* slot);         // slot: std::shared_ptr<T>
    void (*storeRef)(void* slot, std::shared_ptr<void> value);  // value must hold a T
    std::size_t (*listSize)(const void* list);                  // list: RecordList<T>
    void* (*listAt)(const void* list, std::size_t index);       // the element, owned by the list
    // Appends a new record (or a null element when `present` is false) and returns it.
    void* (*listAppend)(void* list, bool present);
};

// Type-erased operations on one enumeration's member slots and lists.
struct EnumFns {
    std::int32_t (*load)(const void* slot);
    void (*store)(void* slot, std::int32_t value);
    std::size_t (*listSize)(const void* list);
    std::int32_t (*listAt)(const void* list, std::size_t index);
    void (*listAppend)(void* list, std::int32_t value);
    void (*writeRoot)(std::int32_t value, Writer& writer);  // field 1; raises for a non-member
    std::int32_t (*readRoot)(Reader& reader);  // one checked value of the current field
};

// The operations of the other kind of type: every entry null.
inline constexpr RecordFns kNoRecordFns{};
inline constexpr EnumFns kNoEnumFns{};

// One row of a schema's type table. The operation tables are referred to, not copied, so that a
// generated table is constant data.
struct TypeInfo {
    std::string_view name;  // simple name, e.g. "activeAdOrder"
    std::string_view
        orderName;  // the name the key order sorts by, e.g. "GetActivityListSC/activeAdOrder"
    std::string_view fullName;    // e.g. "protocol.GetActivityListSC.activeAdOrder"
    std::string_view sourceFile;  // schema file, relative to the repository root
    bool isEnum;
    std::span<const FieldInfo> fields;      // declared order
    std::span<const EnumValueInfo> values;  // enumerations only
    const RecordFns& record;                // records only (kNoRecordFns otherwise)
    const EnumFns& enumeration;             // enumerations only (kNoEnumFns otherwise)

    bool HasValue(std::int32_t v) const {
        for (const auto& e : values) {
            if (e.number == v) {
                return true;
            }
        }
        return false;
    }
};

struct SchemaInfo {
    std::string_view package;
    std::span<const TypeInfo> types;  // indexed by key

    // The key of a type by simple name, order name or full name (with or without the package);
    // -1 when there is none.
    int FindKey(std::string_view name) const;
    const TypeInfo& type(int key) const { return types[static_cast<std::size_t>(key)]; }
};

// Builds the RecordFns of a generated record class T; Write, ReadInto and MemberAddress are found
// by argument-dependent lookup in T's namespace.
template <class T>
struct RecordOps {
    using List = RecordList<T>;
    static std::shared_ptr<void> Make() { return std::make_shared<T>(); }
    static void WriteFn(const void* p, Writer& w) { Write(*static_cast<const T*>(p), w); }
    static void ReadFn(void* p, Reader& r) { ReadInto(*static_cast<T*>(p), r); }
    static void* Member(void* p, int i) { return MemberAddress(*static_cast<T*>(p), i); }
    static UnknownFieldStore* Unknown(void* p, bool create) {
        return static_cast<T*>(p)->GetUnknownFieldStore(create);
    }
    static std::shared_ptr<void> LoadRef(const void* s) {
        return *static_cast<const std::shared_ptr<T>*>(s);
    }
    static void StoreRef(void* s, std::shared_ptr<void> v) {
        *static_cast<std::shared_ptr<T>*>(s) = std::static_pointer_cast<T>(std::move(v));
    }
    static std::size_t ListSize(const void* l) { return static_cast<const List*>(l)->size(); }
    static void* ListAt(const void* l, std::size_t i) { return (*static_cast<const List*>(l))[i]; }
    static void* ListAppend(void* l, bool present) {
        auto* list = static_cast<List*>(l);
        if (!present) {
            list->push_back(nullptr);
            return nullptr;
        }
        return &list->Add();
    }
    static constexpr RecordFns kFns{&Make,    &WriteFn,  &ReadFn,   &Member, &Unknown,
                                    &LoadRef, &StoreRef, &ListSize, &ListAt, &ListAppend};
};

template <class E>
struct EnumOps {
    using List = std::vector<E>;
    static std::int32_t Load(const void* s) {
        return static_cast<std::int32_t>(*static_cast<const E*>(s));
    }
    static void Store(void* s, std::int32_t v) { *static_cast<E*>(s) = static_cast<E>(v); }
    static std::size_t ListSize(const void* l) { return static_cast<const List*>(l)->size(); }
    static std::int32_t ListAt(const void* l, std::size_t i) {
        return static_cast<std::int32_t>((*static_cast<const List*>(l))[i]);
    }
    static void ListAppend(void* l, std::int32_t v) {
        static_cast<List*>(l)->push_back(static_cast<E>(v));
    }
    static void WriteRoot(std::int32_t v, Writer& w) { Write(static_cast<E>(v), w); }
    static std::int32_t ReadRoot(Reader& r) {
        return static_cast<std::int32_t>(ModelOf<E>::readRoot(E{}, r));
    }
    static constexpr EnumFns kFns{&Load,       &Store,     &ListSize, &ListAt,
                                  &ListAppend, &WriteRoot, &ReadRoot};
};

// The root encoding of a value of type `t`: the record at `record`, or for an enumeration
// `enumValue` as field 1. Throws WireError as the type's writer does.
std::vector<std::uint8_t> WriteRootValue(const TypeInfo& t, const void* record,
                                         std::int32_t enumValue);
// The enumeration value that `bytes` hold as field 1 (other fields skipped; 0 when absent).
// Throws WireError on malformed bytes or a value outside the enumeration.
std::int32_t ReadRootEnum(const TypeInfo& t, std::span<const std::uint8_t> bytes);

}  // namespace protocol::wire
