#include <algorithm>
#include <cstdio>
#include <sstream>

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
    if (f.kind != Kind::Enum)
        return "";
    return "if (!IsKnownValue(" + expr + ")) { ::protocol::wire::FailEnum(\"" + f.target->fullName +
           "\", static_cast<std::int32_t>(" + expr + ")); } ";
}

std::string Tag(const FieldModel& f) {
    std::uint32_t key = (static_cast<std::uint32_t>(f.number) << 3) | WireTypeOf(f.kind);
    return "writer.WriteTag(" + std::to_string(key) + "u);";
}

// One value of the field's kind, already held in `expr`.
std::string WriteValue(const FieldModel& f, const std::string& expr) {
    switch (f.kind) {
        case Kind::Int32:
            return "writer.WriteInt32(" + expr + ");";
        case Kind::Int64:
            return "writer.WriteInt64(" + expr + ");";
        case Kind::UInt32:
            return "writer.WriteUInt32(" + expr + ");";
        case Kind::UInt64:
            return "writer.WriteUInt64(" + expr + ");";
        case Kind::Bool:
            return "writer.WriteBool(" + expr + ");";
        case Kind::Float:
            return "writer.WriteFloat(" + expr + ");";
        case Kind::Double:
            return "writer.WriteDouble(" + expr + ");";
        case Kind::String:
            return "writer.WriteString(" + expr + ");";
        case Kind::Enum:
            return "writer.WriteInt32(static_cast<std::int32_t>(" + expr + "));";
        case Kind::Message:
            return "{ auto sub_ = writer.BeginSubItem(); Write(" + expr +
                   ", writer); writer.EndSubItem(sub_); }";
    }
    return "";
}

void EmitWrite(std::ostringstream& o, const TypeModel& t) {
    o << "void Write(const " << t.qualified << "& value, ::protocol::wire::Writer& writer) {\n";
    std::vector<const FieldModel*> byNumber;
    for (const auto& f : t.fields)
        byNumber.push_back(&f);
    std::sort(byNumber.begin(), byNumber.end(),
              [](const FieldModel* a, const FieldModel* b) { return a->number < b->number; });
    for (const FieldModel* fp : byNumber) {
        const FieldModel& f = *fp;
        const std::string get = "value." + f.accessor + "()";
        if (f.repeated) {
            std::string elem = f.kind == Kind::Message ? "::protocol::wire::Deref(e_)" : "e_";
            const char* loopVar =
                (f.kind == Kind::String || f.kind == Kind::Message) ? "const auto& e_" : "auto e_";
            o << "    for (" << loopVar << " : " << get << ") { " << EnumCheck(f, elem) << Tag(f)
              << " " << WriteValue(f, elem) << " }\n";
        } else if (f.kind == Kind::Message) {
            o << "    if (const auto& m_ = " << get << ") { " << Tag(f) << " "
              << WriteValue(f, "*m_") << " }\n";
        } else if (f.kind == Kind::String) {
            std::string cond = "s_";
            if (!f.required) {
                const std::string def =
                    f.desc->has_default_value() ? f.desc->default_value_string() : "";
                cond += def.empty() ? " && !s_->empty()" : " && *s_ != " + CppStringLiteral(def);
            }
            o << "    if (const auto& s_ = " << get << "; " << cond << ") { " << Tag(f) << " "
              << WriteValue(f, "*s_") << " }\n";
        } else if (f.required) {
            o << "    " << EnumCheck(f, get) << Tag(f) << " " << WriteValue(f, get) << "\n";
        } else {
            o << "    if (" << get << " != " << f.defaultExpr << ") { " << EnumCheck(f, get)
              << Tag(f) << " " << WriteValue(f, get) << " }\n";
        }
    }
    o << "    writer.AppendUnknown(value.GetUnknownFieldStore());\n";
    o << "}\n\n";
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
    if (f.repeated) {
        o << "{\n                auto& list_ = value." << f.accessor
          << "();\n                do {\n";
        switch (f.kind) {
            case Kind::String:
                o << "                    list_.push_back(reader.ReadString());\n";
                break;
            case Kind::Message:
                o << "                    auto e_ = std::make_shared<" << f.target->qualified
                  << ">();\n"
                  << "                    list_.push_back(e_);\n"
                  << "                    auto sub_ = reader.BeginSubItem();\n"
                  << "                    ReadInto(*e_, reader);\n"
                  << "                    reader.EndSubItem(sub_);\n";
                break;
            case Kind::Float:
                o << "                    reader.ReadRepeatedFixed32([&](std::uint32_t bits_) { "
                     "float f_; "
                     "std::memcpy(&f_, &bits_, 4); list_.push_back(f_); });\n";
                break;
            case Kind::Double:
                o << "                    reader.ReadRepeatedFixed64([&](std::uint64_t bits_) { "
                     "double d_; "
                     "std::memcpy(&d_, &bits_, 8); list_.push_back(d_); });\n";
                break;
            default:
                o << "                    reader.ReadRepeatedVarint([&](std::uint64_t raw_) { "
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
            o << set << "(reader.ReadString()); break;\n";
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
              << "                    held_ = std::make_shared<" << f.target->qualified << ">();\n"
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
        for (const auto& f : t.fields)
            EmitReadCase(o, f);
        o << "            default: reader.AppendToStore(*value.GetUnknownFieldStore(true)); "
             "break;\n";
        o << "        }\n    }\n";
    }
    o << "}\n\n";
    o << "std::shared_ptr<" << q << "> Read(std::shared_ptr<" << q
      << "> value, ::protocol::wire::Reader& reader) {\n"
      << "    if (!value) value = std::make_shared<" << q << ">();\n"
      << "    ReadInto(*value, reader);\n    return value;\n}\n\n";
    o << "void* MemberAddress(" << q << "& record, int declaredIndex) {\n";
    if (t.fields.empty()) {
        o << "    (void)record;\n    (void)declaredIndex;\n    return nullptr;\n}\n\n";
        return;
    }
    o << "    switch (declaredIndex) {\n";
    for (const auto& f : t.fields)
        o << "        case " << f.declaredIndex << ": return &record." << f.storage << ";\n";
    o << "        default: return nullptr;\n    }\n}\n\n";
}

void EmitEnumFunctions(std::ostringstream& o, const TypeModel& e) {
    const std::string& q = e.qualified;
    o << "bool IsKnownValue(" << q
      << " value) {\n    switch (static_cast<std::int32_t>(value)) {\n";
    std::vector<int> seen;
    for (const auto& v : e.values) {
        if (std::find(seen.begin(), seen.end(), v.number) != seen.end())
            continue;
        seen.push_back(v.number);
        o << "        case " << v.number << ":\n";
    }
    if (!seen.empty())
        o << "            return true;\n";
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

std::string EmitChunk(const SchemaModel& s, int chunk) {
    std::ostringstream o;
    o << "// Generated by protoc-gen-qx from the " << s.package << " schema. Do not edit.\n";
    o << "#include <any>\n#include <cstring>\n\n#include \"" << s.base
      << ".h\"\n"
         "#include \"protocol/wire/type_model_support.h\"\n\n";
    o << "namespace " << s.ns << " {\n\n";
    if (chunk == 0)
        for (const auto& t : s.types)
            if (t->isEnum()) {
                EmitEnumFunctions(o, *t);
                EmitOps(o, *t);
            }
    for (const auto& t : s.types) {
        if (t->isEnum() || t->chunk != chunk)
            continue;
        EmitWrite(o, *t);
        EmitRead(o, *t);
        EmitOps(o, *t);
    }
    o << "}  // namespace " << s.ns << "\n";
    return o.str();
}

}  // namespace qxgen
