#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <vector>

#include "emit.h"

namespace qxgen {

namespace {

int WireTypeOf(Kind k) {
    switch (k) {
        case Kind::Float:
            return 5;
        case Kind::Double:
            return 1;
        case Kind::String:
        case Kind::Message:
            return 2;
        default:
            return 0;
    }
}

// An enumeration value is checked before its field starts, so a failed write adds nothing.
std::string EnumCheck(const FieldModel& f, const std::string& expr) {
    if (f.kind != Kind::Enum) {
        return "";
    }
    return "if (!IsKnownValue(" + expr + ")) { ::protocol::wire::FailEnum(\"" + f.target->fullName +
           "\", static_cast<std::int32_t>(" + expr + ")); } ";
}

std::uint32_t KeyOf(const FieldModel& f) {
    return (static_cast<std::uint32_t>(f.number) << 3) |
           static_cast<std::uint32_t>(WireTypeOf(f.kind));
}

// Puts one scalar value (not a string or record) held in `expr` in front of the cursor, then its
// key; the room for both is ensured by the caller.
std::string PutScalar(const FieldModel& f, const std::string& expr, bool inLoop = false) {
    const std::string w = "::protocol::wire::BackwardWriter::";
    // A list's loop takes every varint inline; a single field only the one-byte form, so that a
    // record of many fields keeps a small writer.
    const std::string putVarint = w + (inLoop ? "PutVarint" : "PutSmallVarint");
    std::string put;
    switch (f.kind) {
        case Kind::Int32:
            put = putVarint + "(p, static_cast<std::uint64_t>(static_cast<std::int64_t>(" + expr +
                  ")))";
            break;
        case Kind::Int64:
            put = putVarint + "(p, static_cast<std::uint64_t>(" + expr + "))";
            break;
        case Kind::UInt32:
        case Kind::UInt64:
            put = putVarint + "(p, " + expr + ")";
            break;
        case Kind::Bool:
            put = w + "PutBool(p, " + expr + ")";
            break;
        case Kind::Float:
            put = w + "PutFloat(p, " + expr + ")";
            break;
        case Kind::Double:
            put = w + "PutDouble(p, " + expr + ")";
            break;
        case Kind::Enum:
            put = putVarint + "(p, static_cast<std::uint64_t>(static_cast<std::int64_t>(" +
                  "static_cast<std::int32_t>(" + expr + "))))";
            break;
        default:
            return "";
    }
    // The key's bytes are constants, stored last first.
    std::string putKey;
    std::vector<std::uint32_t> keyBytes;
    for (std::uint32_t key = KeyOf(f); key >= 0x80; key >>= 7) {
        keyBytes.push_back((key & 0x7F) | 0x80);
    }
    keyBytes.push_back(KeyOf(f) >> (7 * keyBytes.size()));
    for (std::size_t i = keyBytes.size(); i-- > 0;) {
        putKey += "*--p = static_cast<std::uint8_t>(" + std::to_string(keyBytes[i]) + ");";
    }
    return EnumCheck(f, expr) + "p = " + put + "; " + putKey;
}

bool IsSingleScalar(const FieldModel& f) {
    return !f.repeated && f.kind != Kind::String && f.kind != Kind::Message;
}

void EmitField(std::ostringstream& o, const FieldModel& f) {
    const std::string get = "value." + f.accessor + "()";
    const std::string key = std::to_string(KeyOf(f)) + "u";
    if (f.repeated) {
        o << "    { const auto& l_ = " << get << "; ";
        // A list of scalars asks for the room of all its values at once.
        if (f.kind != Kind::Message && f.kind != Kind::String) {
            o << "p = writer.Ensure(p, l_.size() * "
                 "::protocol::wire::BackwardWriter::kScalarField); ";
        }
        o << "for (std::size_t i_ = l_.size(); i_-- > 0;) { ";
        if (f.kind == Kind::Message) {
            o << "p = writer.PutRecord(p, " << key << ", ::protocol::wire::Deref(l_[i_]));";
        } else if (f.kind == Kind::String) {
            o << "p = writer.PutString(p, " << key << ", l_[i_]);";
        } else {
            o << PutScalar(f, "l_[i_]", true);
        }
        o << " } }\n";
    } else if (f.kind == Kind::Message) {
        o << "    if (const auto& m_ = " << get << ") p = writer.PutRecord(p, " << key
          << ", *m_);\n";
    } else if (f.kind == Kind::String) {
        std::string cond = "s_";
        if (!f.required) {
            const std::string def =
                f.desc->has_default_value() ? f.desc->default_value_string() : "";
            cond += def.empty() ? " && !s_->empty()" : " && *s_ != " + CppStringLiteral(def);
        }
        o << "    if (const auto& s_ = " << get << "; " << cond << ") p = writer.PutString(p, "
          << key << ", *s_);\n";
    } else if (f.required) {
        o << "    " << PutScalar(f, get) << "\n";
    } else {
        o << "    if (" << get << " != " << f.defaultExpr << ") { " << PutScalar(f, get) << " }\n";
    }
}

// Fields go out last number first, after the kept unknown fields, so that the bytes read front to
// back are in ascending number order with the unknown fields at the end. A run of single scalar
// fields shares one room check.
void EmitWrite(std::ostringstream& o, const TypeModel& t) {
    const std::string& q = t.qualified;
    o << "std::uint8_t* WriteBackward(const " << q
      << "& value, std::uint8_t* p, ::protocol::wire::BackwardWriter& writer) {\n";
    o << "    p = writer.PutUnknown(p, value.GetUnknownFieldStore());\n";
    std::vector<const FieldModel*> byNumber;
    for (const auto& f : t.fields) {
        byNumber.push_back(&f);
    }
    std::sort(byNumber.begin(), byNumber.end(),
              [](const FieldModel* a, const FieldModel* b) { return a->number > b->number; });
    for (std::size_t i = 0; i < byNumber.size(); ++i) {
        if (IsSingleScalar(*byNumber[i]) && (i == 0 || !IsSingleScalar(*byNumber[i - 1]))) {
            std::size_t run = 0;
            while (i + run < byNumber.size() && IsSingleScalar(*byNumber[i + run])) {
                ++run;
            }
            o << "    p = writer.Ensure(p, " << run
              << " * ::protocol::wire::BackwardWriter::kScalarField);\n";
        }
        EmitField(o, *byNumber[i]);
    }
    o << "    return p;\n}\n\n";
    o << "void Write(const " << q << "& value, ::protocol::wire::Writer& writer) {\n"
      << "    writer.AppendRecord(value);\n}\n\n";
}

std::string ConvertVarint(const FieldModel& f) {
    switch (f.kind) {
        case Kind::Int32:
            return "list_.push_back(static_cast<std::int32_t>(raw_));";
        case Kind::Int64:
            return "list_.push_back(static_cast<std::int64_t>(raw_));";
        case Kind::UInt32:
            return "list_.push_back(static_cast<std::uint32_t>(raw_));";
        case Kind::UInt64:
            return "list_.push_back(raw_);";
        case Kind::Bool:
            return "list_.push_back(reader.CheckBool(raw_));";
        case Kind::Enum: {
            const std::string& q = f.target->qualified;
            return "const auto v_ = static_cast<" + q +
                   ">(static_cast<std::int32_t>(raw_)); if (!IsKnownValue(v_)) "
                   "::protocol::wire::FailEnum(\"" +
                   f.target->fullName +
                   "\", static_cast<std::int32_t>(raw_)); list_.push_back(v_);";
        }
        default:
            return "";
    }
}

void EmitReadCase(std::ostringstream& o, const FieldModel& f) {
    const std::string n = std::to_string(f.number);
    const std::string set = "value." + f.setter;
    o << "            case " << n << ": ";
    if (f.repeated && f.kind == Kind::Message) {
        o << "::protocol::wire::ReadRecordRun(value." << f.accessor << "(), reader); break;\n";
        return;
    }
    if (f.repeated) {
        o << "{\n                auto& list_ = value." << f.accessor << "();\n"
          << "                do {\n";
        switch (f.kind) {
            case Kind::String:
                o << "                    list_.push_back(reader.ReadString());\n";
                break;
            case Kind::Float:
                o << "                    reader.ReadRepeatedFixed<4>(list_, [&](std::uint64_t "
                     "bits_) { const auto b_ = static_cast<std::uint32_t>(bits_); float f_; "
                     "std::memcpy(&f_, &b_, 4); list_.push_back(f_); });\n";
                break;
            case Kind::Double:
                o << "                    reader.ReadRepeatedFixed<8>(list_, [&](std::uint64_t "
                     "bits_) { double d_; std::memcpy(&d_, &bits_, 8); list_.push_back(d_); });\n";
                break;
            default:
                o << "                    reader.ReadRepeatedVarint(list_, [&](std::uint64_t raw_) "
                     "{ "
                  << ConvertVarint(f) << " });\n";
        }
        o << "                } while (reader.TryReadFieldHeader(" << n
          << "));\n                break;\n"
          << "            }\n";
        return;
    }
    switch (f.kind) {
        case Kind::Int32:
            o << set << "(reader.ReadInt32()); break;\n";
            return;
        case Kind::Int64:
            o << set << "(reader.ReadInt64()); break;\n";
            return;
        case Kind::UInt32:
            o << set << "(reader.ReadUInt32()); break;\n";
            return;
        case Kind::UInt64:
            o << set << "(reader.ReadUInt64()); break;\n";
            return;
        case Kind::Bool:
            o << set << "(reader.ReadBool()); break;\n";
            return;
        case Kind::Float:
            o << set << "(reader.ReadFloat()); break;\n";
            return;
        case Kind::Double:
            o << set << "(reader.ReadDouble()); break;\n";
            return;
        case Kind::String:
            o << "reader.ReadStringInto(value." << f.storage << "); break;\n";
            return;
        case Kind::Enum: {
            const std::string& q = f.target->qualified;
            o << "{\n                const std::int32_t raw_ = reader.ReadInt32();\n"
              << "                if (!IsKnownValue(static_cast<" << q
              << ">(raw_))) ::protocol::wire::FailEnum(\"" << f.target->fullName << "\", raw_);\n"
              << "                " << set << "(static_cast<" << q << ">(raw_));\n"
              << "                break;\n            }\n";
            return;
        }
        case Kind::Message: {
            o << "{\n                auto held_ = value." << f.accessor << "();\n"
              << "                if (!held_) {\n"
              << "                    held_ = ::protocol::wire::NewRecord<" << f.target->qualified
              << ">();\n"
              << "                    " << set << "(held_);\n                }\n"
              << "                auto sub_ = reader.BeginSubItem();\n"
              << "                ReadInto(*held_, reader);\n"
              << "                reader.EndSubItem(sub_);\n"
              << "                break;\n            }\n";
            return;
        }
    }
}

void EmitRead(std::ostringstream& o, const TypeModel& t) {
    const std::string& q = t.qualified;
    o << "void ReadInto(" << q << "& value, ::protocol::wire::Reader& reader) {\n";
    if (t.fields.empty()) {
        o << "    while (reader.ReadFieldHeader() != 0) "
             "reader.AppendToStore(*value.GetUnknownFieldStore(true));\n";
    } else {
        o << "    while (const std::uint32_t field_ = reader.ReadFieldHeader()) {\n";
        o << "        switch (field_) {\n";
        for (const auto& f : t.fields) {
            EmitReadCase(o, f);
        }
        o << "            default: reader.AppendToStore(*value.GetUnknownFieldStore(true)); "
             "break;\n";
        o << "        }\n    }\n";
    }
    o << "}\n\n";
    o << "std::shared_ptr<" << q << "> Read(std::shared_ptr<" << q
      << "> value, ::protocol::wire::Reader& reader) {\n"
      << "    if (!value) value = ::protocol::wire::NewRecord<" << q << ">();\n"
      << "    ReadInto(*value, reader);\n    return value;\n}\n\n";
    o << "void* MemberAddress(" << q << "& record, int declaredIndex) {\n";
    if (t.fields.empty()) {
        o << "    (void)record;\n    (void)declaredIndex;\n    return nullptr;\n}\n\n";
        return;
    }
    o << "    switch (declaredIndex) {\n";
    for (const auto& f : t.fields) {
        o << "        case " << f.declaredIndex << ": return &record." << f.storage << ";\n";
    }
    o << "        default: return nullptr;\n    }\n}\n\n";
}

void EmitEnumFunctions(std::ostringstream& o, const TypeModel& e) {
    const std::string& q = e.qualified;
    o << "bool IsKnownValue(" << q
      << " value) {\n    switch (static_cast<std::int32_t>(value)) {\n";
    std::vector<int> seen;
    for (const auto& v : e.values) {
        if (std::find(seen.begin(), seen.end(), v.number) != seen.end()) {
            continue;
        }
        seen.push_back(v.number);
        o << "        case " << v.number << ":\n";
    }
    if (!seen.empty()) {
        o << "            return true;\n";
    }
    o << "        default:\n            return false;\n    }\n}\n\n";
    o << "void Write(" << q << " value, ::protocol::wire::Writer& writer) {\n"
      << "    if (!IsKnownValue(value)) ::protocol::wire::FailEnum(\"" << e.fullName
      << "\", static_cast<std::int32_t>(value));\n"
      << "    writer.WriteTag(8u);\n"
      << "    writer.WriteInt32(static_cast<std::int32_t>(value));\n}\n\n";
    o << q << " Read(" << q << ", ::protocol::wire::Reader& reader) {\n"
      << "    const std::int32_t raw_ = reader.ReadInt32();\n"
      << "    if (!IsKnownValue(static_cast<" << q << ">(raw_))) ::protocol::wire::FailEnum(\""
      << e.fullName << "\", raw_);\n"
      << "    return static_cast<" << q << ">(raw_);\n}\n\n";
}

// The type model's entries for one type: its operation table and the std::any forms.
void EmitOps(std::ostringstream& o, const TypeModel& t) {
    const char* what = t.isEnum() ? "Enum" : "Record";
    const std::string k = std::to_string(t.key);
    o << "namespace qx_ops {\n";
    o << "extern const ::protocol::wire::" << what << "Fns kFns" << k
      << " = ::protocol::wire::" << what << "Ops<" << t.qualified << ">::kFns;\n";
    o << "void Serialize" << k << "(const std::any& value, ::protocol::wire::Writer& writer) {\n"
      << "    ::protocol::wire::Serialize" << what << "<" << t.qualified
      << ">(value, writer);\n}\n";
    o << "std::any Deserialize" << k
      << "(const std::any& value, ::protocol::wire::Reader& reader) {\n"
      << "    return ::protocol::wire::Deserialize" << what << "<" << t.qualified
      << ">(value, reader);\n}\n";
    o << "}  // namespace qx_ops\n\n";
}

}  // namespace

std::string ChunkIncludes(const SchemaModel& s, const HeaderLayout& layout, int chunk) {
    // The first chunk holds every enumeration's functions, nested ones too.
    if (chunk == 0) {
        return "#include \"" + layout.umbrella + "\"\n";
    }
    std::set<int> groups;
    for (const auto& t : s.types) {
        if (t->isEnum() || t->chunk != chunk) {
            continue;
        }
        groups.insert(layout.GroupOf(t.get()));
        for (const auto& f : t->fields) {
            if (f.target && !(f.target->isEnum() && !f.target->outer)) {
                groups.insert(layout.GroupOf(f.target));
            }
        }
    }
    std::string lines = "#include \"" + layout.common + "\"\n";
    for (int g : groups) {
        lines += "#include \"" + layout.groups[static_cast<std::size_t>(g)].header + "\"\n";
    }
    return lines;
}

std::string EmitChunk(const SchemaModel& s, const HeaderLayout& layout, int chunk) {
    std::ostringstream o;
    o << "// Generated by protoc-gen-qx from the " << s.package << " schema. Do not edit.\n";
    o << "#include <any>\n#include <cstring>\n\n"
      << ChunkIncludes(s, layout, chunk) << "#include \"protocol/wire/type_model_support.h\"\n\n";
    o << "namespace " << s.ns << " {\n\n";
    if (chunk == 0) {
        for (const auto& t : s.types) {
            if (t->isEnum()) {
                EmitEnumFunctions(o, *t);
                EmitOps(o, *t);
            }
        }
    }
    for (const auto& t : s.types) {
        if (t->isEnum() || t->chunk != chunk) {
            continue;
        }
        EmitWrite(o, *t);
        EmitRead(o, *t);
        EmitOps(o, *t);
    }
    o << "}  // namespace " << s.ns << "\n";
    return o.str();
}

}  // namespace qxgen
