#include "protocol/wire/text_format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace protocol::wire {

namespace {

using Str = std::optional<std::string>;

template <class T>
const T& At(const void* slot) {
    return *static_cast<const T*>(slot);
}

std::string FormatFloat(double v, bool isFloat) {
    if (std::isnan(v))
        return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    char buf[64];
    auto r = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                     : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Quote(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Scalar of a member slot (single) as text.
std::string ScalarText(const SchemaInfo& schema, const FieldInfo& f, const void* slot) {
    switch (f.kind) {
        case FieldKind::Int32:
            return std::to_string(At<std::int32_t>(slot));
        case FieldKind::Int64:
            return std::to_string(At<std::int64_t>(slot));
        case FieldKind::UInt32:
            return std::to_string(At<std::uint32_t>(slot));
        case FieldKind::UInt64:
            return std::to_string(At<std::uint64_t>(slot));
        case FieldKind::Bool:
            return At<bool>(slot) ? "true" : "false";
        case FieldKind::Float:
            return FormatFloat(At<float>(slot), true);
        case FieldKind::Double:
            return FormatFloat(At<double>(slot), false);
        case FieldKind::String:
            return Quote(*At<Str>(slot));
        case FieldKind::Enum: {
            const TypeInfo& e = schema.type(f.typeKey);
            std::int32_t v = e.enumeration.load(slot);
            for (const auto& m : e.values)
                if (m.number == v)
                    return std::string(m.name);
            return std::to_string(v);
        }
        case FieldKind::Message:
            return "";
    }
    return "";
}

bool SameScalar(const FieldInfo& f, const void* a, const void* b, const SchemaInfo& schema) {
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
            return At<Str>(a) == At<Str>(b);
        case FieldKind::Enum: {
            const TypeInfo& e = schema.type(f.typeKey);
            return e.enumeration.load(a) == e.enumeration.load(b);
        }
        case FieldKind::Message:
            return false;
    }
    return false;
}

class Printer {
  public:
    Printer(const SchemaInfo& schema, PrintOptions options) : schema_(schema), options_(options) {}

    void Record(int key, const void* record, int depth) {
        const TypeInfo& t = schema_.type(key);
        std::shared_ptr<void> fresh = t.record.make();
        void* rec = const_cast<void*>(record);
        out_ += "{";
        bool any = false;
        for (const FieldInfo& f : t.fields) {
            const void* slot = t.record.member(rec, f.declaredIndex);
            const void* freshSlot = t.record.member(fresh.get(), f.declaredIndex);
            if (f.presence == Presence::Repeated) {
                std::size_t n = ListSize(f, slot);
                for (std::size_t i = 0; i < n; ++i) {
                    Begin(f, depth, any);
                    Element(f, slot, i, depth);
                }
            } else if (f.kind == FieldKind::Message) {
                std::shared_ptr<void> held = schema_.type(f.typeKey).record.loadRef(slot);
                if (held) {
                    Begin(f, depth, any);
                    out_ += " ";
                    Record(f.typeKey, held.get(), depth + 1);
                }
            } else if (f.kind == FieldKind::String) {
                const Str& s = At<Str>(slot);
                if (s && s != At<Str>(freshSlot)) {
                    Begin(f, depth, any);
                    out_ += ": " + Quote(*s);
                }
            } else if (!SameScalar(f, slot, freshSlot, schema_)) {
                Begin(f, depth, any);
                out_ += ": " + ScalarText(schema_, f, slot);
            }
        }
        if (any)
            NewLine(depth);
        out_ += "}";
    }

    std::string Take() { return std::move(out_); }

  private:
    void Begin(const FieldInfo& f, int depth, bool& any) {
        any = true;
        NewLine(depth + 1);
        out_ += f.name;
    }
    // A line break indented to `depth` in multi-line text, else a space. Appended piece by piece:
    // GCC 12 misreads `"\n" + std::string(...)` as an overlapping copy (-Wrestrict).
    void NewLine(int depth) {
        if (options_.multiline) {
            out_ += '\n';
            out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        } else {
            out_ += ' ';
        }
    }

    std::size_t ListSize(const FieldInfo& f, const void* list) const {
        switch (f.kind) {
            case FieldKind::Int32:
                return At<std::vector<std::int32_t>>(list).size();
            case FieldKind::Int64:
                return At<std::vector<std::int64_t>>(list).size();
            case FieldKind::UInt32:
                return At<std::vector<std::uint32_t>>(list).size();
            case FieldKind::UInt64:
                return At<std::vector<std::uint64_t>>(list).size();
            case FieldKind::Bool:
                return At<std::vector<bool>>(list).size();
            case FieldKind::Float:
                return At<std::vector<float>>(list).size();
            case FieldKind::Double:
                return At<std::vector<double>>(list).size();
            case FieldKind::String:
                return At<std::vector<std::string>>(list).size();
            case FieldKind::Enum:
                return schema_.type(f.typeKey).enumeration.listSize(list);
            case FieldKind::Message:
                return schema_.type(f.typeKey).record.listSize(list);
        }
        return 0;
    }

    void Element(const FieldInfo& f, const void* list, std::size_t i, int depth) {
        switch (f.kind) {
            case FieldKind::Int32:
                out_ += ": " + std::to_string(At<std::vector<std::int32_t>>(list)[i]);
                return;
            case FieldKind::Int64:
                out_ += ": " + std::to_string(At<std::vector<std::int64_t>>(list)[i]);
                return;
            case FieldKind::UInt32:
                out_ += ": " + std::to_string(At<std::vector<std::uint32_t>>(list)[i]);
                return;
            case FieldKind::UInt64:
                out_ += ": " + std::to_string(At<std::vector<std::uint64_t>>(list)[i]);
                return;
            case FieldKind::Bool:
                out_ += At<std::vector<bool>>(list)[i] ? ": true" : ": false";
                return;
            case FieldKind::Float:
                out_ += ": " + FormatFloat(At<std::vector<float>>(list)[i], true);
                return;
            case FieldKind::Double:
                out_ += ": " + FormatFloat(At<std::vector<double>>(list)[i], false);
                return;
            case FieldKind::String:
                out_ += ": " + Quote(At<std::vector<std::string>>(list)[i]);
                return;
            case FieldKind::Enum: {
                const TypeInfo& e = schema_.type(f.typeKey);
                std::int32_t v = e.enumeration.listAt(list, i);
                std::string text = std::to_string(v);
                for (const auto& m : e.values)
                    if (m.number == v)
                        text = std::string(m.name);
                out_ += ": " + text;
                return;
            }
            case FieldKind::Message: {
                std::shared_ptr<void> e = schema_.type(f.typeKey).record.listAt(list, i);
                if (e) {
                    out_ += " ";
                    Record(f.typeKey, e.get(), depth + 1);
                } else {
                    out_ += ": null";
                }
                return;
            }
        }
    }

    const SchemaInfo& schema_;
    PrintOptions options_;
    std::string out_;
};

class Parser {
  public:
    Parser(const SchemaInfo& schema, std::string_view text, std::size_t pos)
        : schema_(schema), text_(text), pos_(pos) {}

    std::size_t Record(int key, void* record) {
        const TypeInfo& t = schema_.type(key);
        Expect('{');
        for (;;) {
            Skip();
            if (Peek() == '}') {
                ++pos_;
                return pos_;
            }
            if (Peek() == ',' || Peek() == ';') {
                ++pos_;
                continue;
            }
            std::size_t at = pos_;
            std::string name = Identifier();
            const FieldInfo* field = nullptr;
            for (const FieldInfo& f : t.fields)
                if (f.name == name)
                    field = &f;
            if (field == nullptr)
                Error(at, "no member '" + name + "' in " + std::string(t.name));
            Skip();
            bool colon = Peek() == ':';
            if (colon)
                ++pos_;
            Skip();
            void* slot = t.record.member(record, field->declaredIndex);
            if (field->presence == Presence::Repeated && Peek() == '[') {
                ++pos_;
                for (;;) {
                    Skip();
                    if (Peek() == ']') {
                        ++pos_;
                        break;
                    }
                    if (Peek() == ',') {
                        ++pos_;
                        continue;
                    }
                    Value(*field, slot);
                }
            } else {
                if (!colon && field->kind != FieldKind::Message)
                    Error(pos_, "expected ':' after " + name);
                Value(*field, slot);
            }
        }
    }

  private:
    void Value(const FieldInfo& f, void* slot) {
        bool list = f.presence == Presence::Repeated;
        if (IsWord("null")) {
            // null: an unset string or record, or a null element of a list of records
            std::size_t at = pos_;
            Identifier();
            if (f.kind == FieldKind::Message) {
                const RecordFns& fns = schema_.type(f.typeKey).record;
                if (list) {
                    fns.listAppend(slot, nullptr);
                } else {
                    fns.storeRef(slot, nullptr);
                }
            } else if (f.kind == FieldKind::String && !list) {
                *static_cast<Str*>(slot) = std::nullopt;
            } else {
                Error(at, "null is only for strings and records");
            }
            return;
        }
        if (f.kind == FieldKind::Message) {
            const RecordFns& fns = schema_.type(f.typeKey).record;
            std::shared_ptr<void> held;
            if (list) {
                held = fns.make();
                fns.listAppend(slot, held);
            } else {
                held = fns.loadRef(slot);
                if (!held) {
                    held = fns.make();
                    fns.storeRef(slot, held);
                }
            }
            Record(f.typeKey, held.get());
            return;
        }
        std::size_t at = pos_;
        switch (f.kind) {
            case FieldKind::Int32:
                Store<std::int32_t>(slot, list,
                                    static_cast<std::int32_t>(Integer(at, INT32_MIN, INT32_MAX)));
                return;
            case FieldKind::Int64:
                Store<std::int64_t>(slot, list, Integer(at, INT64_MIN, INT64_MAX));
                return;
            case FieldKind::UInt32:
                Store<std::uint32_t>(slot, list,
                                     static_cast<std::uint32_t>(Unsigned(at, UINT32_MAX)));
                return;
            case FieldKind::UInt64:
                Store<std::uint64_t>(slot, list, Unsigned(at, UINT64_MAX));
                return;
            case FieldKind::Bool: {
                std::string word = Identifier();
                if (word != "true" && word != "false")
                    Error(at, "expected true or false");
                Store<bool>(slot, list, word == "true");
                return;
            }
            case FieldKind::Float:
                Store<float>(slot, list, static_cast<float>(Real(at)));
                return;
            case FieldKind::Double:
                Store<double>(slot, list, Real(at));
                return;
            case FieldKind::String: {
                std::string s = String();
                if (list) {
                    static_cast<std::vector<std::string>*>(slot)->push_back(std::move(s));
                } else {
                    *static_cast<Str*>(slot) = std::move(s);
                }
                return;
            }
            case FieldKind::Enum: {
                const TypeInfo& e = schema_.type(f.typeKey);
                std::int32_t v = 0;
                if (IsIdentStart(Peek())) {
                    std::string word = Identifier();
                    bool found = false;
                    for (const auto& m : e.values)
                        if (m.name == word) {
                            v = m.number;
                            found = true;
                        }
                    if (!found)
                        Error(at, "no member '" + word + "' in " + std::string(e.name));
                } else {
                    v = static_cast<std::int32_t>(Integer(at, INT32_MIN, INT32_MAX));
                }
                if (list) {
                    e.enumeration.listAppend(slot, v);
                } else {
                    e.enumeration.store(slot, v);
                }
                return;
            }
            case FieldKind::Message:
                return;
        }
    }

    template <class T>
    void Store(void* slot, bool list, T v) {
        if (list) {
            static_cast<std::vector<T>*>(slot)->push_back(v);
        } else {
            *static_cast<T*>(slot) = v;
        }
    }

    std::string_view NumberToken() {
        Skip();
        std::size_t start = pos_;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '-' ||
                text_[pos_] == '+' || text_[pos_] == '.')) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    std::int64_t Integer(std::size_t at, std::int64_t min, std::int64_t max) {
        std::string_view tok = NumberToken();
        std::int64_t v = 0;
        auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (tok.empty() || r.ec != std::errc() || r.ptr != tok.data() + tok.size()) {
            Error(at, "expected an integer, got '" + std::string(tok) + "'");
        }
        if (v < min || v > max)
            Error(at, "integer out of range: " + std::string(tok));
        return v;
    }

    std::uint64_t Unsigned(std::size_t at, std::uint64_t max) {
        std::string_view tok = NumberToken();
        std::uint64_t v = 0;
        auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (tok.empty() || r.ec != std::errc() || r.ptr != tok.data() + tok.size()) {
            Error(at, "expected an unsigned integer, got '" + std::string(tok) + "'");
        }
        if (v > max)
            Error(at, "integer out of range: " + std::string(tok));
        return v;
    }

    double Real(std::size_t at) {
        std::string_view tok = NumberToken();
        bool negative = !tok.empty() && tok[0] == '-';
        std::string_view body = negative ? tok.substr(1) : tok;
        if (body == "nan")
            return negative ? -std::numeric_limits<double>::quiet_NaN()
                            : std::numeric_limits<double>::quiet_NaN();
        if (body == "inf" || body == "infinity") {
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        }
        if (!body.empty() && (body.back() == 'f' || body.back() == 'F'))
            body.remove_suffix(1);
        double v = 0;
        auto r = std::from_chars(body.data(), body.data() + body.size(), v);
        if (body.empty() || r.ec != std::errc() || r.ptr != body.data() + body.size()) {
            Error(at, "expected a number, got '" + std::string(tok) + "'");
        }
        return negative ? -v : v;
    }

    std::string String() {
        Skip();
        std::string out;
        bool first = true;
        while (Peek() == '"' || Peek() == '\'') {
            first = false;
            char quote = text_[pos_++];
            for (;;) {
                if (pos_ >= text_.size())
                    Error(pos_, "unterminated string");
                char c = text_[pos_++];
                if (c == quote)
                    break;
                if (c != '\\') {
                    out += c;
                    continue;
                }
                if (pos_ >= text_.size())
                    Error(pos_, "unterminated string");
                char e = text_[pos_++];
                switch (e) {
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case '0':
                    case '1':
                    case '2':
                    case '3':
                    case '4':
                    case '5':
                    case '6':
                    case '7': {
                        int v = e - '0';
                        for (int k = 0; k < 2 && pos_ < text_.size() && text_[pos_] >= '0' &&
                                        text_[pos_] <= '7';
                             ++k)
                            v = v * 8 + (text_[pos_++] - '0');
                        out += static_cast<char>(v);
                        break;
                    }
                    case 'x': {
                        int v = 0;
                        int digits = 0;
                        while (digits < 2 && pos_ < text_.size() &&
                               std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
                            char h = text_[pos_++];
                            v = v * 16 + (std::isdigit(static_cast<unsigned char>(h))
                                              ? h - '0'
                                              : (std::tolower(h) - 'a' + 10));
                            ++digits;
                        }
                        if (digits == 0)
                            Error(pos_, "bad \\x escape");
                        out += static_cast<char>(v);
                        break;
                    }
                    default:
                        out += e;
                }
            }
            Skip();
        }
        if (first)
            Error(pos_, "expected a string");
        return out;
    }

    bool IsWord(std::string_view word) {
        Skip();
        if (text_.substr(pos_, word.size()) != word)
            return false;
        std::size_t end = pos_ + word.size();
        return end >= text_.size() ||
               !(std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_');
    }

    static bool IsIdentStart(char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    }

    std::string Identifier() {
        Skip();
        std::size_t start = pos_;
        if (pos_ >= text_.size() || !IsIdentStart(text_[pos_]))
            Error(pos_, "expected a name");
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void Expect(char c) {
        Skip();
        if (Peek() != c)
            Error(pos_, std::string("expected '") + c + "'");
        ++pos_;
    }
    [[noreturn]] void Error(std::size_t at, const std::string& message) const {
        throw TextError(at, message + " (at offset " + std::to_string(at) + ")");
    }

    const SchemaInfo& schema_;
    std::string_view text_;
    std::size_t pos_;
};

bool Equal(const SchemaInfo& schema, int key, const void* a, const void* b, bool unknown);

template <class T>
bool SameList(const void* a, const void* b) {
    return At<std::vector<T>>(a) == At<std::vector<T>>(b);
}

bool SameFloatList(const void* a, const void* b) {
    const auto& x = At<std::vector<float>>(a);
    const auto& y = At<std::vector<float>>(b);
    return x.size() == y.size() &&
           (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0);
}

bool SameDoubleList(const void* a, const void* b) {
    const auto& x = At<std::vector<double>>(a);
    const auto& y = At<std::vector<double>>(b);
    return x.size() == y.size() &&
           (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0);
}

bool SameRecordRef(const SchemaInfo& schema, int key, const std::shared_ptr<void>& x,
                   const std::shared_ptr<void>& y, bool unknown) {
    if (!x || !y)
        return !x && !y;
    return Equal(schema, key, x.get(), y.get(), unknown);
}

bool SameMember(const SchemaInfo& schema, const FieldInfo& f, const void* a, const void* b,
                bool unknown) {
    if (f.presence != Presence::Repeated) {
        if (f.kind == FieldKind::Message) {
            const RecordFns& fns = schema.type(f.typeKey).record;
            return SameRecordRef(schema, f.typeKey, fns.loadRef(a), fns.loadRef(b), unknown);
        }
        return SameScalar(f, a, b, schema);
    }
    switch (f.kind) {
        case FieldKind::Int32:
            return SameList<std::int32_t>(a, b);
        case FieldKind::Int64:
            return SameList<std::int64_t>(a, b);
        case FieldKind::UInt32:
            return SameList<std::uint32_t>(a, b);
        case FieldKind::UInt64:
            return SameList<std::uint64_t>(a, b);
        case FieldKind::Bool:
            return SameList<bool>(a, b);
        case FieldKind::Float:
            return SameFloatList(a, b);
        case FieldKind::Double:
            return SameDoubleList(a, b);
        case FieldKind::String:
            return SameList<std::string>(a, b);
        case FieldKind::Enum: {
            const EnumFns& e = schema.type(f.typeKey).enumeration;
            std::size_t n = e.listSize(a);
            if (n != e.listSize(b))
                return false;
            for (std::size_t i = 0; i < n; ++i)
                if (e.listAt(a, i) != e.listAt(b, i))
                    return false;
            return true;
        }
        case FieldKind::Message: {
            const RecordFns& fns = schema.type(f.typeKey).record;
            std::size_t n = fns.listSize(a);
            if (n != fns.listSize(b))
                return false;
            for (std::size_t i = 0; i < n; ++i)
                if (!SameRecordRef(schema, f.typeKey, fns.listAt(a, i), fns.listAt(b, i), unknown))
                    return false;
            return true;
        }
    }
    return false;
}

bool Equal(const SchemaInfo& schema, int key, const void* a, const void* b, bool unknown) {
    const TypeInfo& t = schema.type(key);
    void* x = const_cast<void*>(a);
    void* y = const_cast<void*>(b);
    for (const FieldInfo& f : t.fields) {
        if (!SameMember(schema, f, t.record.member(x, f.declaredIndex),
                        t.record.member(y, f.declaredIndex), unknown)) {
            return false;
        }
    }
    if (unknown) {
        const UnknownFieldStore* ua = t.record.unknown(x, false);
        const UnknownFieldStore* ub = t.record.unknown(y, false);
        std::string_view ba = ua ? ua->bytes() : std::string_view();
        std::string_view bb = ub ? ub->bytes() : std::string_view();
        if (ba != bb)
            return false;
    }
    return true;
}

}  // namespace

std::string PrintRecord(const SchemaInfo& schema, int key, const void* record,
                        PrintOptions options) {
    Printer p(schema, options);
    p.Record(key, record, 0);
    return p.Take();
}

std::size_t ParseRecordText(const SchemaInfo& schema, int key, void* record, std::string_view text,
                            std::size_t pos) {
    Parser p(schema, text, pos);
    return p.Record(key, record);
}

bool RecordsEqual(const SchemaInfo& schema, int key, const void* a, const void* b,
                  bool compareUnknown) {
    return Equal(schema, key, a, b, compareUnknown);
}

}  // namespace protocol::wire
