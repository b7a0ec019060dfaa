#include <functional>
#include <set>
#include <sstream>

#include "emit.h"

namespace qxgen {

namespace {

void EmitEnum(std::ostringstream& o, const TypeModel& e, const std::string& indent) {
    o << indent << "// Protocol enumeration `" << e.simpleName
      << "`; members are their wire numbers.\n";
    o << indent << "enum class " << e.cppName << " : std::int32_t {\n";
    for (const auto& v : e.values) {
        o << indent << "    " << v.cppName << " = " << v.number << ",\n";
    }
    o << indent << "};\n";
}

void EmitAccessors(std::ostringstream& o, const FieldModel& f) {
    const std::string type = CppStorageType(f);
    if (f.repeated) {
        o << "    " << type << "& " << f.accessor << "() { return " << f.storage << "; }\n";
        o << "    const " << type << "& " << f.accessor << "() const { return " << f.storage
          << "; }\n";
        return;
    }
    bool byRef = f.kind == Kind::String || f.kind == Kind::Message;
    if (byRef) {
        o << "    const " << type << "& " << f.accessor << "() const { return " << f.storage
          << "; }\n";
        o << "    void " << f.setter << "(" << type << " value) { " << f.storage
          << " = std::move(value); }\n";
    } else {
        o << "    " << type << " " << f.accessor << "() const { return " << f.storage << "; }\n";
        o << "    void " << f.setter << "(" << type << " value) { " << f.storage << " = value; }\n";
    }
}

void EmitClass(std::ostringstream& o, const TypeModel& t, const std::string& ns) {
    const std::string declName = t.outer ? t.qualified.substr(ns.size() + 4) : t.cppName;
    o << "// Protocol record `" << t.orderName << "` (" << t.sourceFile
      << "). Not thread-safe; a held record is shared through std::shared_ptr, the records of a\n"
         "// list are the list's (wire::RecordList).\n";
    o << "class " << declName << " final {\n";
    o << "public:\n";
    for (const TypeModel* n : t.nested) {
        if (n->isEnum()) {
            EmitEnum(o, *n, "    ");
        } else {
            o << "    class " << n->cppName << ";\n";
        }
    }
    const std::string& c = t.cppName;
    o << "    " << c << "() = default;\n";
    // The constructor of a record placed in an arena: its lists of records make theirs there.
    std::string arenaInit;
    for (const auto& f : t.fields) {
        if (f.repeated && f.kind == Kind::Message) {
            arenaInit += (arenaInit.empty() ? " : " : ", ") + f.storage + "(arena)";
        }
    }
    o << "    explicit " << c << "(::protocol::wire::Arena*" << (arenaInit.empty() ? "" : " arena")
      << ")" << arenaInit << " {}\n";
    o << "    " << c << "(" << c << "&&) noexcept = default;\n";
    o << "    " << c << "& operator=(" << c << "&&) noexcept = default;\n";
    o << "    " << c << "(const " << c << "&) = delete;\n";
    o << "    " << c << "& operator=(const " << c << "&) = delete;\n\n";
    for (const auto& f : t.fields) {
        EmitAccessors(o, f);
    }
    if (!t.fields.empty()) {
        o << "\n";
    }
    o << "    // The store of unknown fields, made here on first use when createIfMissing is "
         "true;\n"
         "    // null when there is none. Owned by the record.\n";
    o << "    ::protocol::wire::UnknownFieldStore* GetUnknownFieldStore(bool createIfMissing) {\n"
         "        if (!_qxUnknownFields && createIfMissing) {\n"
         "            _qxUnknownFields = std::make_unique<::protocol::wire::UnknownFieldStore>();\n"
         "        }\n"
         "        return _qxUnknownFields.get();\n"
         "    }\n";
    o << "    const ::protocol::wire::UnknownFieldStore* GetUnknownFieldStore() const {\n"
         "        return _qxUnknownFields.get();\n"
         "    }\n\n";
    o << "private:\n";
    o << "    friend void* MemberAddress(" << c << "& record, int declaredIndex);\n";
    o << "    friend void ReadInto(" << c << "& value, ::protocol::wire::Reader& reader);\n\n";
    for (const auto& f : t.fields) {
        o << "    " << CppStorageType(f) << " " << f.storage;
        if (!f.defaultExpr.empty()) {
            o << " = " << f.defaultExpr;
        }
        o << ";\n";
    }
    o << "    std::unique_ptr<::protocol::wire::UnknownFieldStore> _qxUnknownFields;\n";
    o << "};\n\n";
}

// Writers, readers and the member table of one record class.
void EmitRecordDeclarations(std::ostringstream& o, const TypeModel& t) {
    const std::string& q = t.qualified;
    o << "std::uint8_t* WriteBackward(const " << q
      << "& value, std::uint8_t* cursor, ::protocol::wire::BackwardWriter& writer);\n";
    o << "void Write(const " << q << "& value, ::protocol::wire::Writer& writer);\n";
    o << "void ReadInto(" << q << "& value, ::protocol::wire::Reader& reader);\n";
    o << "std::shared_ptr<" << q << "> Read(std::shared_ptr<" << q
      << "> value, ::protocol::wire::Reader& reader);\n";
    o << "void* MemberAddress(" << q << "& record, int declaredIndex);\n";
}

void EmitEnumDeclarations(std::ostringstream& o, const TypeModel& t) {
    const std::string& q = t.qualified;
    o << "bool IsKnownValue(" << q << " value);\n";
    o << "void Write(" << q << " value, ::protocol::wire::Writer& writer);\n";
    o << q << " Read(" << q << " ignored, ::protocol::wire::Reader& reader);\n";
}

// An enumeration's entry names its root reader by address: a call of Read on an enumeration
// value weighs the conversion to every record's shared pointer, which costs seconds of compile
// time per call site in a large schema.
void EmitModelOf(std::ostringstream& o, const TypeModel& t, const SchemaModel& s,
                 const std::string& modelClass) {
    o << "template <>\nstruct ModelOf<" << t.qualified << "> {\n    using type = ::" << s.ns
      << "::" << modelClass << ";\n";
    if (t.isEnum()) {
        o << "    static constexpr " << t.qualified << " (*readRoot)(" << t.qualified
          << ", Reader&) = &::" << s.ns << "::Read;\n";
    }
    o << "};\n";
}

void EmitModelClass(std::ostringstream& o, const SchemaModel& s, const std::string& modelClass) {
    o << "\n// The type model of the " << s.package
      << " schema: every type by its key (the index in the\n"
         "// case-insensitive order of the type names, a nested type right after its outer one), "
         "and\n"
         "// the generic entries that dispatch on the key. One instance (Instance()); immutable "
         "after\n"
         "// construction and safe to share between threads.\n";
    o << "class " << modelClass << " final {\n";
    o << "public:\n";
    o << "    static constexpr int kTypeCount = " << s.byKey.size() << ";\n\n";
    o << "    " << modelClass << "() = default;\n";
    o << "    " << modelClass << "(const " << modelClass << "&) = delete;\n";
    o << "    " << modelClass << "& operator=(const " << modelClass << "&) = delete;\n\n";
    o << "    // The one instance, made on first use.\n";
    o << "    static const " << modelClass << "& Instance();\n";
    o << "    // The key of a type, or -1 for a type outside the schema (or null).\n";
    o << "    int GetKeyImpl(const std::type_info* type) const;\n";
    o << "    // Writes a root value of the key's type: a std::shared_ptr to the record, or for "
         "an\n"
         "    // enumeration the enumeration value or an std::int32_t. A key outside the table "
         "writes\n"
         "    // nothing; an empty value raises ErrorKind::Null, a value of another type\n"
         "    // ErrorKind::InvalidCast.\n";
    o << "    void Serialize(int key, const std::any& value, ::protocol::wire::Writer& writer) "
         "const;\n";
    o << "    // Reads a root value of the key's type into the given record (a std::shared_ptr, or "
         "empty\n"
         "    // for a new one) and returns it; for an enumeration reads one value of the current\n"
         "    // field. A key outside the table returns an empty value and reads nothing.\n";
    o << "    std::any Deserialize(int key, const std::any& value, ::protocol::wire::Reader& "
         "reader) "
         "const;\n";
    o << "    // Names, source files and members of every type, by key.\n";
    o << "    static const ::protocol::wire::SchemaInfo& Schema();\n";
    o << "};\n\n";
}

void EmitBanner(std::ostringstream& o, const SchemaModel& s) {
    o << "// Generated by protoc-gen-qx from the " << s.package << " schema. Do not edit.\n";
    o << "#pragma once\n\n";
}

}  // namespace

std::string EmitCommonHeader(const SchemaModel& s, const std::string& modelClass) {
    std::ostringstream o;
    EmitBanner(o, s);
    o << "#include <any>\n#include <cstdint>\n#include <limits>\n#include <memory>\n"
         "#include <optional>\n#include <string>\n#include <typeinfo>\n"
         "#include <vector>\n\n";
    o << "#include \"protocol/wire/reflection.h\"\n#include \"protocol/wire/wire_reader.h\"\n"
         "#include \"protocol/wire/wire_writer.h\"\n\n";
    o << "namespace " << s.ns << " {\n\n";

    for (const auto& t : s.types) {
        if (t->isEnum() && !t->outer) {
            EmitEnum(o, *t, "");
            o << "\n";
        }
    }
    for (const auto& t : s.types) {
        if (!t->isEnum() && !t->outer) {
            o << "class " << t->cppName << ";\n";
        }
    }
    o << "\n// Every record class T has, next to its class: WriteBackward and Write (the bytes "
         "hold the\n"
         "// fields in ascending number, then the kept unknown fields; WriteBackward puts them "
         "in front of\n"
         "// the cursor, last first, and returns the new cursor; Write appends them to a "
         "Writer),\n"
         "// ReadInto (reads to the end of the current message into the record, merging held "
         "records\n"
         "// and appending to lists), Read (the same into a new record when given none; returns "
         "the\n"
         "// record) and MemberAddress. All raise WireError.\n";
    o << "\n// Enumerations: membership, and the root form (field 1, wire type 0).\n";
    for (const auto& t : s.types) {
        if (t->isEnum() && !t->outer) {
            EmitEnumDeclarations(o, *t);
        }
    }
    EmitModelClass(o, s, modelClass);
    o << "}  // namespace " << s.ns << "\n\n";

    o << "namespace protocol::wire {\n";
    for (const auto& t : s.types) {
        if (t->isEnum() && !t->outer) {
            EmitModelOf(o, *t, s, modelClass);
        }
    }
    o << "}  // namespace protocol::wire\n";
    return o.str();
}

std::string EmitGroupHeader(const SchemaModel& s, const std::string& modelClass,
                            const HeaderLayout& layout, int group) {
    const HeaderGroup& g = layout.groups[static_cast<std::size_t>(group)];
    std::ostringstream o;
    EmitBanner(o, s);
    o << "#include \"" << layout.common << "\"\n";
    for (int need : g.needs) {
        o << "#include \"" << layout.groups[static_cast<std::size_t>(need)].header << "\"\n";
    }
    o << "\nnamespace " << s.ns << " {\n\n";

    // A top-level class whose members use a type nested in another one is defined after it.
    std::set<const TypeModel*> done;
    std::set<const TypeModel*> visiting;
    std::function<void(const TypeModel*)> define = [&](const TypeModel* t) {
        if (done.count(t) || visiting.count(t)) {
            return;
        }
        visiting.insert(t);
        for (const auto& f : t->fields) {
            if (f.target && f.target->outer) {
                const TypeModel* top = Outermost(f.target);
                if (top != t && layout.GroupOf(top) == group) {
                    define(top);
                }
            }
        }
        visiting.erase(t);
        done.insert(t);
        EmitClass(o, *t, s.ns);
    };
    for (const TypeModel* t : g.types) {
        if (!t->isEnum() && !t->outer) {
            define(t);
        }
    }
    for (const TypeModel* t : g.types) {
        if (!t->isEnum() && t->outer) {
            EmitClass(o, *t, s.ns);
        }
    }
    for (const TypeModel* t : g.types) {
        if (!t->isEnum()) {
            EmitRecordDeclarations(o, *t);
        } else if (t->outer) {
            EmitEnumDeclarations(o, *t);
        }
    }
    o << "\n}  // namespace " << s.ns << "\n\n";

    o << "namespace protocol::wire {\n";
    for (const TypeModel* t : g.types) {
        if (!t->isEnum() || t->outer) {
            EmitModelOf(o, *t, s, modelClass);
        }
    }
    o << "}  // namespace protocol::wire\n";
    return o.str();
}

std::string EmitAliasHeader(const SchemaModel& s, const std::string& header) {
    std::ostringstream o;
    EmitBanner(o, s);
    o << "// This file's records and those of the header below name each other's nested types: "
         "they\n// share that header.\n";
    o << "#include \"" << header << "\"\n";
    return o.str();
}

std::string EmitHeader(const SchemaModel& s, const HeaderLayout& layout) {
    std::ostringstream o;
    EmitBanner(o, s);
    o << "// Every record class, enumeration and the type model of the schema; a file that needs "
         "a few\n"
         "// records includes their schema files' headers instead.\n";
    o << "#include \"" << layout.common << "\"\n";
    for (const auto& g : layout.groups) {
        o << "#include \"" << g.header << "\"\n";
    }
    return o.str();
}

}  // namespace qxgen
