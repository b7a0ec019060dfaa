// The text form's parser.
#include "protocol/wire/text_format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace protocol::wire {

namespace {

using Str = std::optional<std::string>;

// Recursive-descent reader with one cursor, pos_, that Record and Value share as they call each
// other for nested records. Values go straight into the caller's record through untyped slots, so
// the schema's kind and presence alone decide which C++ type is written. An error throws out of
// the whole parse, and members stored before it stay changed.
class Parser {
  public:
    Parser(const SchemaInfo& schema, std::string_view text, std::size_t pos)
        : schema_(schema), text_(text), pos_(pos) {}

    // Fills `record`, which must be of the class `key` names, from one `{ ... }` and returns the
    // offset just past the closing brace. Members the text doesn't mention keep the values they
    // had.
    std::size_t Record(int key, void* record) {
        const TypeInfo& t = schema_.type(key);
        Expect('{');
        for (;;) {
            Skip();
            if (Peek() == '}') {
                ++pos_;
                return pos_;
            }
            // Separators are optional and may repeat: `{a: 1,, b: 2;}` reads the same as `{a: 1 b:
            // 2}`.
            if (Peek() == ',' || Peek() == ';') {
                ++pos_;
                continue;
            }
            // Taken after Skip, so an error points at the name itself. At the end of the text
            // Identifier throws here, which is what ends the loop when the closing brace is
            // absent.
            std::size_t at = pos_;
            std::string name = Identifier();
            const FieldInfo* field = nullptr;
            for (const FieldInfo& f : t.fields) {
                if (f.name == name) {
                    field = &f;
                }
            }
            if (field == nullptr) {
                Error(at, "no member '" + name + "' in " + std::string(t.name));
            }
            Skip();
            // Only noted here, because whether a colon is required depends on the form of the
            // value: `child {...}` and `ids [1, 2]` go without one.
            bool colon = Peek() == ':';
            if (colon) {
                ++pos_;
            }
            Skip();
            // For a repeated field this is the address of the whole list, not of an element.
            void* slot = t.record.member(record, field->declaredIndex);
            // The bracket form and the plain form append to the same list, so `ids: [1, 2] ids: 3`
            // adds 1, 2 and 3 after whatever the list already held.
            if (field->presence == Presence::Repeated && Peek() == '[') {
                ++pos_;
                for (;;) {
                    Skip();
                    if (Peek() == ']') {
                        ++pos_;
                        break;
                    }
                    // Commas are optional here as well, but a semicolon is not a separator inside
                    // brackets: it reaches Value, which rejects it for every kind. The end of the
                    // text is caught the same way.
                    if (Peek() == ',') {
                        ++pos_;
                        continue;
                    }
                    Value(*field, slot);
                }
            } else {
                if (!colon && field->kind != FieldKind::Message) {
                    Error(pos_, "expected ':' after " + name);
                }
                Value(*field, slot);
            }
        }
    }

  private:
    // Reads one value of the field's kind. A single member is overwritten, a repeated one gets one
    // more element, so `slot` must be the list whenever the field is repeated.
    void Value(const FieldInfo& f, void* slot) {
        bool list = f.presence == Presence::Repeated;
        // Tested before the kind is looked at. Only the bare whole word counts: `nullable` goes on
        // to the parsing of its kind, and a quoted "null" is ordinary string content.
        if (IsWord("null")) {
            // null: an unset string or record, or a null element of a list of records
            std::size_t at = pos_;
            Identifier();
            if (f.kind == FieldKind::Message) {
                const RecordFns& fns = schema_.type(f.typeKey).record;
                if (list) {
                    fns.listAppend(slot, false);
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
            void* held = nullptr;
            if (list) {
                held = fns.listAppend(slot, true);
            } else {
                std::shared_ptr<void> ref = fns.loadRef(slot);
                // A record already held is filled further, not replaced: `child {a: 1} child {b:
                // 2}` sets both members on one record.
                if (!ref) {
                    ref = fns.make();
                    // Must come before the nested Record call: `ref` ends with this block, and
                    // from then on the slot's own reference is what keeps `held` alive.
                    fns.storeRef(slot, ref);
                }
                held = ref.get();
            }
            Record(f.typeKey, held);
            return;
        }
        // IsWord has already skipped the whitespace, so this is the first character of the value.
        std::size_t at = pos_;
        switch (f.kind) {
            case FieldKind::Int32:
                // The range is checked before the cast, so narrowing can't change the value.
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
                // Only the two lower-case words are accepted; `1` fails in Identifier because a
                // name can't start with a digit.
                std::string word = Identifier();
                if (word != "true" && word != "false") {
                    Error(at, "expected true or false");
                }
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
                // List elements are plain strings while a single member is optional, hence the two
                // slot types and the refusal of null in string lists.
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
                // A member may be given by name or by number. A number is not checked against the
                // named values, so one the printer wrote in digits for lack of a name reads back.
                if (IsIdentStart(Peek())) {
                    std::string word = Identifier();
                    bool found = false;
                    for (const auto& m : e.values) {
                        if (m.name == word) {
                            v = m.number;
                            found = true;
                        }
                    }
                    if (!found) {
                        Error(at, "no member '" + word + "' in " + std::string(e.name));
                    }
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
            // Records have returned above; the case is here to keep the switch complete.
            case FieldKind::Message:
                return;
        }
    }

    // The cast is unchecked: T must be exactly the member's type, or the element type of its
    // std::vector.
    template <class T>
    void Store(void* slot, bool list, T v) {
        if (list) {
            static_cast<std::vector<T>*>(slot)->push_back(v);
        } else {
            *static_cast<T*>(slot) = v;
        }
    }

    // Takes the longest run of letters, digits, signs and dots, so `1e-5` and `-inf` come out
    // whole and `12abc` is one bad token instead of 12 followed by a name. The result may be
    // empty, which callers must reject.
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

    // Decimal only, and the whole token must be used: `0x10` stops after the 0 and is refused. For
    // an Int32 field 3000000000 parses and then fails the range check, while a number too big for
    // 64 bits already fails in from_chars and gets the first message.
    std::int64_t Integer(std::size_t at, std::int64_t min, std::int64_t max) {
        std::string_view tok = NumberToken();
        std::int64_t v = 0;
        auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (tok.empty() || r.ec != std::errc() || r.ptr != tok.data() + tok.size()) {
            Error(at, "expected an integer, got '" + std::string(tok) + "'");
        }
        if (v < min || v > max) {
            Error(at, "integer out of range: " + std::string(tok));
        }
        return v;
    }

    // Separate from Integer because the upper half of uint64 doesn't fit in int64. For an unsigned
    // type from_chars takes no minus sign, so `-1` is an error and doesn't wrap to a huge value.
    std::uint64_t Unsigned(std::size_t at, std::uint64_t max) {
        std::string_view tok = NumberToken();
        std::uint64_t v = 0;
        auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        if (tok.empty() || r.ec != std::errc() || r.ptr != tok.data() + tok.size()) {
            Error(at, "expected an unsigned integer, got '" + std::string(tok) + "'");
        }
        if (v > max) {
            Error(at, "integer out of range: " + std::string(tok));
        }
        return v;
    }

    double Real(std::size_t at) {
        std::string_view tok = NumberToken();
        // The sign is split off first so that the words below need one spelling each; it is put
        // back on every path, including nan, whose sign the printer writes.
        bool negative = !tok.empty() && tok[0] == '-';
        std::string_view body = negative ? tok.substr(1) : tok;
        if (body == "nan") {
            return negative ? -std::numeric_limits<double>::quiet_NaN()
                            : std::numeric_limits<double>::quiet_NaN();
        }
        if (body == "inf" || body == "infinity") {
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        }
        // Allows `1.5f`. This has to follow the test for `inf`, which ends in the same letter and
        // would be cut to `in`.
        if (!body.empty() && (body.back() == 'f' || body.back() == 'F')) {
            body.remove_suffix(1);
        }
        double v = 0;
        auto r = std::from_chars(body.data(), body.data() + body.size(), v);
        if (body.empty() || r.ec != std::errc() || r.ptr != body.data() + body.size()) {
            Error(at, "expected a number, got '" + std::string(tok) + "'");
        }
        // Negating at the end keeps negative zero: `-0` parses as 0 and becomes -0.0.
        return negative ? -v : v;
    }

    // Joins adjacent literals into one string: `"ab" 'cd'` gives abcd. Either quote may open a
    // literal, and the other one is then plain content.
    std::string String() {
        Skip();
        std::string out;
        // Tells an empty literal, which is a valid value, from no literal at all.
        bool first = true;
        while (Peek() == '"' || Peek() == '\'') {
            first = false;
            char quote = text_[pos_++];
            for (;;) {
                if (pos_ >= text_.size()) {
                    Error(pos_, "unterminated string");
                }
                char c = text_[pos_++];
                if (c == quote) {
                    break;
                }
                if (c != '\\') {
                    out += c;
                    continue;
                }
                if (pos_ >= text_.size()) {
                    Error(pos_, "unterminated string");
                }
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
                        // Up to three octal digits in total: `\101` runs 1, then 1*8+0 = 8, then
                        // 8*8+1 = 65, which is 'A'. `\0` adds a zero byte to the string and
                        // doesn't end it.
                        int v = e - '0';
                        for (int k = 0; k < 2 && pos_ < text_.size() && text_[pos_] >= '0' &&
                                        text_[pos_] <= '7';
                             ++k) {
                            v = v * 8 + (text_[pos_++] - '0');
                        }
                        out += static_cast<char>(v);
                        break;
                    }
                    case 'x': {
                        int v = 0;
                        int digits = 0;
                        // Stops after two digits, so `\x414` is 4*16+1 = 65, 'A', followed by a
                        // plain '4'.
                        while (digits < 2 && pos_ < text_.size() &&
                               std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
                            char h = text_[pos_++];
                            v = v * 16 + (std::isdigit(static_cast<unsigned char>(h))
                                              ? h - '0'
                                              : (std::tolower(h) - 'a' + 10));
                            ++digits;
                        }
                        if (digits == 0) {
                            Error(pos_, "bad \\x escape");
                        }
                        out += static_cast<char>(v);
                        break;
                    }
                    default:
                        // Any other escaped character stands for itself, which covers the
                        // backslash and both quotes.
                        out += e;
                }
            }
            Skip();
        }
        if (first) {
            Error(pos_, "expected a string");
        }
        return out;
    }

    // Looks ahead without consuming the word, though it does move past leading whitespace. The
    // character after the word must not continue a name: `null,` matches, `null_1` doesn't.
    bool IsWord(std::string_view word) {
        Skip();
        if (text_.substr(pos_, word.size()) != word) {
            return false;
        }
        std::size_t end = pos_ + word.size();
        return end >= text_.size() ||
               !(std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_');
    }

    static bool IsIdentStart(char c) {
        // The cast matters: the ctype functions are undefined for negative values, which bytes
        // from 0x80 up become where char is signed.
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    }

    std::string Identifier() {
        Skip();
        std::size_t start = pos_;
        if (pos_ >= text_.size() || !IsIdentStart(text_[pos_])) {
            Error(pos_, "expected a name");
        }
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    // Whitespace is all that is skipped; the text form has no comments.
    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
    }
    // Returning '\0' at the end lets callers compare without a bounds check. A zero byte in the
    // text looks the same, so String tests pos_ itself inside a literal.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void Expect(char c) {
        Skip();
        if (Peek() != c) {
            Error(pos_, std::string("expected '") + c + "'");
        }
        ++pos_;
    }
    // Offsets count from the start of the whole text, not from where parsing began. Callers rely
    // on this never returning, as Record does when it uses `field` after its null check.
    [[noreturn]] void Error(std::size_t at, const std::string& message) const {
        throw TextError(at, message + " (at offset " + std::to_string(at) + ")");
    }

    const SchemaInfo& schema_;
    // A view only: the caller's text must outlive the parser.
    std::string_view text_;
    std::size_t pos_;
};

}  // namespace

// Parsing starts at `pos`, and the returned offset lets the caller go on with what follows the
// record; nothing after the closing brace is looked at.
std::size_t ParseRecordText(const SchemaInfo& schema, int key, void* record, std::string_view text,
                            std::size_t pos) {
    Parser p(schema, text, pos);
    return p.Record(key, record);
}

}  // namespace protocol::wire
