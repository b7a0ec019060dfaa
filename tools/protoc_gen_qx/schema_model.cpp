/*
 * Turns the descriptors protoc has parsed into a SchemaModel: C++ names, value types, default
 * expressions, keys and chunks for the records and enumerations of one file. BuildModel works in
 * passes whose order matters: types are registered first so that fields can point at them, then
 * sorted and numbered, and last spread over the chunks by weights that read the finished field
 * lists. The model owns the types; byKey, nested, outer and target are raw pointers into it, so a
 * type must stay in place once added. A failure ends the build with a message and leaves the model
 * partly filled.
 */
#include "schema_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace qxgen {

namespace gp = google::protobuf;

namespace {

// Built on the first call and kept from then on. Lookups are exact and case-sensitive: "Read" is
// taken, "read" is not.
const std::set<std::string>& ReservedNames() {
    static const std::set<std::string> names = {
        "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
        "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
        "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
        "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
        "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
        "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
        "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
        "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
        "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
        "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
        "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq", "override", "final",
        "import", "module",
        // macros and names of the C library that an identifier must not take
        "NULL", "EOF", "errno", "stdin", "stdout", "stderr", "assert", "major", "minor", "unix",
        "linux", "offsetof", "setjmp", "va_arg",
        // names the generated classes use themselves
        "GetUnknownFieldStore", "MemberAddress", "Write", "Read", "ReadInto", "IsKnownValue"};
    return names;
}

// Leaves the locale out of it, so that the key order does not depend on the machine; bytes outside
// A to Z pass through unchanged.
std::string LowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

std::string FloatLiteral(double v, bool isFloat) {
    const char* type = isFloat ? "float" : "double";
    // printf would write "nan" and "inf" here, which are no C++ literals, so these values go
    // through numeric_limits.
    if (std::isnan(v)) {
        return std::string("std::numeric_limits<") + type + ">::quiet_NaN()";
    }
    if (std::isinf(v)) {
        return std::string(v < 0 ? "-" : "") + "std::numeric_limits<" + type + ">::infinity()";
    }
    char buf[64];
    // Nine significant digits for a float and seventeen for a double are enough to read back
    // exactly the same value.
    std::snprintf(buf, sizeof buf, isFloat ? "%.9g" : "%.17g", v);
    std::string s = buf;
    // %g drops the point of a whole number: 5 prints as "5", which would be an int literal, or the
    // ill-formed "5f" for a float. Text such as "1e+20" has an exponent already and stays as it
    // is.
    if (s.find_first_of(".e") == std::string::npos) {
        s += ".0";
    }
    return isFloat ? s + "f" : s;
}

// On an unsupported type the returned Int32 is mere filler; the caller recognises the failure by
// the text in `error`.
Kind KindOf(const gp::FieldDescriptor* f, std::string& error) {
    switch (f->type()) {
        case gp::FieldDescriptor::TYPE_INT32:
            return Kind::Int32;
        case gp::FieldDescriptor::TYPE_INT64:
            return Kind::Int64;
        case gp::FieldDescriptor::TYPE_UINT32:
            return Kind::UInt32;
        case gp::FieldDescriptor::TYPE_UINT64:
            return Kind::UInt64;
        case gp::FieldDescriptor::TYPE_BOOL:
            return Kind::Bool;
        case gp::FieldDescriptor::TYPE_FLOAT:
            return Kind::Float;
        case gp::FieldDescriptor::TYPE_DOUBLE:
            return Kind::Double;
        case gp::FieldDescriptor::TYPE_STRING:
            return Kind::String;
        case gp::FieldDescriptor::TYPE_MESSAGE:
            return Kind::Message;
        case gp::FieldDescriptor::TYPE_ENUM:
            return Kind::Enum;
        default:
            error = f->full_name() + ": field type " + f->type_name() +
                    " is not supported (int32, int64, uint32, uint64, bool, float, double, string, "
                    "records and enumerations are)";
            return Kind::Int32;
    }
}

// Works in two steps: AddEnum and AddMessage register the types, and only then may AddFields run,
// which finds field types through the two descriptor maps. It holds references to the model and
// the source map, so both must outlive it.
class Builder {
  public:
    Builder(SchemaModel& model, const std::map<int, std::string>& sourceMap)
        : model_(model), sourceMap_(sourceMap) {}

    // Registers the record before what is nested in it, then its enumerations, then its inner
    // records by recursion. A record A with an inner record B and an enumeration E is stored as A,
    // A/E, A/B.
    void AddMessage(const gp::Descriptor* d, TypeModel* outer) {
        auto t = std::make_unique<TypeModel>();
        t->message = d;
        Name(*t, d->name(), d->full_name(), outer, d);
        // The object stays where it is on the heap when its unique_ptr moves into the vector and
        // when the vector grows, so this pointer holds through the recursion.
        TypeModel* self = t.get();
        byMessage_[d] = self;
        model_.types.push_back(std::move(t));
        for (int i = 0; i < d->enum_type_count(); ++i) {
            AddEnum(d->enum_type(i), self);
            // AddEnum appends exactly one type, so the last one is the enumeration just added.
            self->nested.push_back(model_.types.back().get());
        }
        for (int i = 0; i < d->nested_type_count(); ++i) {
            self->nested.push_back(nullptr);  // placeholder, filled right below
            std::size_t slot = self->nested.size() - 1;
            AddMessage(d->nested_type(i), self);
            // The recursion may have appended deeper types as well, so the last entry need not be
            // this record; the map finds the right one.
            self->nested[slot] = byMessage_[d->nested_type(i)];
        }
    }

    void AddEnum(const gp::EnumDescriptor* e, TypeModel* outer) {
        auto t = std::make_unique<TypeModel>();
        t->enumeration = e;
        Name(*t, e->name(), e->full_name(), outer, nullptr);
        // Name received no record descriptor to locate, so a top-level enumeration looks up its
        // source file here. A nested one has already taken that of its outer record.
        if (outer == nullptr) {
            t->sourceFile = SourceOfEnum(e);
        }
        for (int i = 0; i < e->value_count(); ++i) {
            EnumValueModel v;
            v.name = e->value(i)->name();
            v.cppName = SafeIdentifier(v.name);
            v.number = e->value(i)->number();
            t->values.push_back(v);
        }
        byEnum_[e] = t.get();
        model_.types.push_back(std::move(t));
    }

    bool AddFields(std::string& error) {
        for (auto& t : model_.types) {
            if (!t->message) {
                continue;
            }
            // A member function cannot share the name of its class or of a type nested in it, so
            // these names are taken from the start. A field "item" beside a nested type "item"
            // gets the accessor "item_".
            std::set<std::string> taken = {t->cppName};
            for (const TypeModel* n : t->nested) {
                taken.insert(n->cppName);
            }
            for (int i = 0; i < t->message->field_count(); ++i) {
                const gp::FieldDescriptor* d = t->message->field(i);
                FieldModel f;
                f.desc = d;
                f.name = d->name();
                f.number = d->number();
                f.declaredIndex = i;
                f.kind = KindOf(d, error);
                if (!error.empty()) {
                    return false;
                }
                // real_containing_oneof ignores the one-member oneof protoc makes up for a proto3
                // optional field, so such a field is accepted.
                if (d->real_containing_oneof() != nullptr || d->is_map()) {
                    error = d->full_name() + ": oneof and map members are not supported";
                    return false;
                }
                f.repeated = d->is_repeated();
                f.required = d->is_required();
                f.accessor = SafeIdentifier(f.name);
                while (taken.count(f.accessor)) {
                    f.accessor += "_";
                }
                taken.insert(f.accessor);
                f.setter = "set_" + f.name;
                // C++ reserves names that begin with an underscore and a capital, so the
                // underscore leads only before a lower-case letter: "count" is stored in "_count",
                // "Count" in "Count_".
                f.storage = (f.name[0] >= 'a' && f.name[0] <= 'z') ? "_" + f.name : f.name + "_";
                if (f.kind == Kind::Message) {
                    // The maps hold the types of this one file only; at() throws for a type
                    // defined in another.
                    f.target = byMessage_.at(d->message_type());
                }
                if (f.kind == Kind::Enum) {
                    f.target = byEnum_.at(d->enum_type());
                }
                // Must follow the assignment of `target`, whose qualified name goes into the
                // default of an enumeration member. Lists keep an empty expression.
                if (!f.repeated) {
                    f.defaultExpr = DefaultExpr(f);
                }
                t->fields.push_back(f);
            }
        }
        return true;
    }

  private:
    // The outer type must be named already, since its names are prefixes here. The order name
    // keeps the schema spelling while the qualified name uses the C++ one: "class" inside Bag,
    // with namespace "protocol", gives "Bag/class" and "::protocol::Bag::class_".
    void Name(TypeModel& t, const std::string& simple, const std::string& full, TypeModel* outer,
              const gp::Descriptor* message) {
        t.outer = outer;
        t.simpleName = simple;
        t.fullName = full;
        t.orderName = outer ? outer->orderName + "/" + simple : simple;
        t.cppName = SafeIdentifier(simple);
        t.qualified =
            outer ? outer->qualified + "::" + t.cppName : "::" + model_.ns + "::" + t.cppName;
        if (outer) {
            t.sourceFile = outer->sourceFile;
        } else if (message) {
            gp::SourceLocation loc;
            t.sourceFile = message->GetSourceLocation(&loc) ? SourceAtLine(loc.start_line) : "";
        }
    }

    std::string SourceOfEnum(const gp::EnumDescriptor* e) {
        gp::SourceLocation loc;
        return e->GetSourceLocation(&loc) ? SourceAtLine(loc.start_line) : "";
    }

    std::string SourceAtLine(int line) const {
        std::string found;
        for (const auto& [start, path] : sourceMap_) {
            if (start > line) {
                break;
            }
            found = path;
        }
        return found;
    }

    std::string DefaultExpr(const FieldModel& f) const {
        const gp::FieldDescriptor* d = f.desc;
        bool has = d->has_default_value();
        switch (f.kind) {
            case Kind::Int32:
                return std::to_string(has ? d->default_value_int32() : 0);
            case Kind::Int64:
                return has ? "std::int64_t{" + std::to_string(d->default_value_int64()) + "}" : "0";
            case Kind::UInt32:
                return std::to_string(has ? d->default_value_uint32() : 0u) + "u";
            case Kind::UInt64:
                return "std::uint64_t{" + std::to_string(has ? d->default_value_uint64() : 0u) +
                       "u}";
            case Kind::Bool:
                return (has && d->default_value_bool()) ? "true" : "false";
            case Kind::Float:
                return FloatLiteral(has ? d->default_value_float() : 0.0, true);
            case Kind::Double:
                return FloatLiteral(has ? d->default_value_double() : 0.0, false);
            case Kind::String:
                if (f.required) {
                    return "";  // null until set
                }
                return "std::string(" + CppStringLiteral(has ? d->default_value_string() : "") +
                       ")";
            case Kind::Message:
                return "";
            case Kind::Enum: {
                // Without an explicit default an enumeration member starts at 0, member or not.
                int v = has ? d->default_value_enum()->number() : 0;
                return "static_cast<" + f.target->qualified + ">(" + std::to_string(v) + ")";
            }
        }
        return "";
    }

    SchemaModel& model_;
    const std::map<int, std::string>& sourceMap_;
    std::map<const gp::Descriptor*, TypeModel*> byMessage_;
    std::map<const gp::EnumDescriptor*, TypeModel*> byEnum_;
};

}  // namespace

std::string CppStringLiteral(const std::string& s) {
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up stay positive and come out as \200 to \377.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            // Three digits are the most an octal escape takes, so a digit that follows is not
            // drawn into it: byte 1 before the character 2 gives \0012. A question mark becomes
            // \077, which keeps trigraphs from forming.
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string SafeIdentifier(const std::string& name) {
    bool reserved = ReservedNames().count(name) > 0 || name.find("__") != std::string::npos ||
                    (name.size() > 1 && name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z');
    return reserved ? name + "_" : name;
}

std::string CppValueType(const FieldModel& f) {
    switch (f.kind) {
        case Kind::Int32:
            return "std::int32_t";
        case Kind::Int64:
            return "std::int64_t";
        case Kind::UInt32:
            return "std::uint32_t";
        case Kind::UInt64:
            return "std::uint64_t";
        case Kind::Bool:
            return "bool";
        case Kind::Float:
            return "float";
        case Kind::Double:
            return "double";
        case Kind::String:
            // A single string needs a null state, because a required one is null until set; list
            // elements are plain strings.
            return f.repeated ? "std::string" : "std::optional<std::string>";
        case Kind::Message:
            return "std::shared_ptr<" + f.target->qualified + ">";
        case Kind::Enum:
            return f.target->qualified;
    }
    return "";
}

// A list of records names the record type itself as the element, not the shared_ptr that
// CppValueType gives for a single one.
std::string CppStorageType(const FieldModel& f) {
    if (f.repeated && f.kind == Kind::Message) {
        return "::protocol::wire::RecordList<" + f.target->qualified + ">";
    }
    return f.repeated ? "std::vector<" + CppValueType(f) + ">" : CppValueType(f);
}

namespace {

// Puts `byKey` in the order of `keyOrder`, which must name every type exactly once.
bool ApplyKeyOrder(const std::vector<std::string>& keyOrder, std::vector<const TypeModel*>& byKey,
                   std::string& error) {
    std::map<std::string, const TypeModel*> byName;
    for (const TypeModel* t : byKey) {
        byName[t->orderName] = t;
    }
    std::vector<const TypeModel*> ordered;
    for (const std::string& name : keyOrder) {
        auto it = byName.find(name);
        if (it == byName.end()) {
            error = "key order: \"" + name + "\" is no type of the schema, or is listed twice";
            return false;
        }
        ordered.push_back(it->second);
        // Removing each match lets one map catch both faults: a name listed twice is not found
        // again, and what is left at the end was not listed.
        byName.erase(it);
    }
    if (!byName.empty()) {
        error = "key order: the type \"" + byName.begin()->first + "\" is not listed";
        return false;
    }
    byKey = std::move(ordered);
    return true;
}

}  // namespace

// Appends to `model`, so it expects a fresh one, and an empty `error`, since AddFields takes any
// text in it for a failure.
bool BuildModel(const gp::FileDescriptor* file, const std::string& ns,
                const std::map<int, std::string>& sourceMap, int chunks,
                const std::vector<std::string>& keyOrder, SchemaModel& model, std::string& error) {
    model.package = file->package();
    model.ns = ns;
    model.chunks = std::max(1, chunks);
    Builder b(model, sourceMap);
    for (int i = 0; i < file->enum_type_count(); ++i) {
        b.AddEnum(file->enum_type(i), nullptr);
    }
    for (int i = 0; i < file->message_type_count(); ++i) {
        b.AddMessage(file->message_type(i), nullptr);
    }
    // Waits until all types are registered, because a field may refer to a record declared further
    // down, or to its own.
    if (!b.AddFields(error)) {
        return false;
    }

    for (const auto& t : model.types) {
        model.byKey.push_back(t.get());
    }
    // The slash sorts before digits, letters and the underscore, so inner types come right after
    // their outer one: Bag, Bag/Item, Bag2.
    std::stable_sort(model.byKey.begin(), model.byKey.end(),
                     [](const TypeModel* a, const TypeModel* b) {
                         return LowerAscii(a->orderName) < LowerAscii(b->orderName);
                     });
    // Names equal but for case are neighbours after the sort, so comparing each with the one
    // before is enough. An explicit order matches the exact spelling and can hold both "Item" and
    // "ITEM".
    for (std::size_t i = 1; i < model.byKey.size(); ++i) {
        if (keyOrder.empty() &&
            LowerAscii(model.byKey[i]->orderName) == LowerAscii(model.byKey[i - 1]->orderName)) {
            error = "types " + model.byKey[i - 1]->fullName + " and " + model.byKey[i]->fullName +
                    " differ only in case; the key order cannot tell them apart";
            return false;
        }
    }
    if (!keyOrder.empty() && !ApplyKeyOrder(keyOrder, model.byKey, error)) {
        return false;
    }
    // Keys are positions in byKey, without gaps from 0, so a type inserted into the order shifts
    // the key of each one behind it. The types were created non-const, which permits writing
    // through the cast.
    for (std::size_t i = 0; i < model.byKey.size(); ++i) {
        const_cast<TypeModel*>(model.byKey[i])->key = static_cast<int>(i);
    }

    // Records are spread over the chunks in schema order by their compile cost, so that no chunk
    // takes much longer than the others: each record counts one, and each of its lists of records
    // one more (a run reader is the largest template a record instantiates).
    auto weight = [](const TypeModel& t) {
        std::size_t w = 1;
        for (const auto& f : t.fields) {
            if (f.repeated && f.kind == Kind::Message) {
                ++w;
            }
        }
        return w;
    };
    std::size_t total = 0;
    for (const auto& t : model.types) {
        if (!t->isEnum()) {
            total += weight(*t);
        }
    }
    std::size_t before = 0;
    for (auto& t : model.types) {
        if (t->isEnum()) {
            continue;
        }
        // The chunk that holds the middle of the record's share of the total.
        const std::size_t w = weight(*t);
        // Kept doubled so that half a weight stays a whole number. Weights 1, 3 and 2 with two
        // chunks give a total of 6 and middles 1, 5 and 10; times 2 and divided by 12, they land
        // in chunks 0, 0 and 1.
        const std::size_t middle = 2 * before + w;
        // The total is at least 1 here, as each record weighs at least one. Chunks can stay empty:
        // a lone record with four chunks goes to 1 * 4 / 2, chunk 2.
        t->chunk = static_cast<int>(std::min<std::size_t>(
            middle * static_cast<std::size_t>(model.chunks) / (2 * total), model.chunks - 1));
        before += w;
    }
    return true;
}

}  // namespace qxgen
