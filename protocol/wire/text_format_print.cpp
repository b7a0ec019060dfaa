// The text form's printer.
#include "protocol/wire/text_format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "protocol/wire/text_format_slots.h"

namespace protocol::wire {

namespace {

using Str = std::optional<std::string>;
using text_detail::At;
using text_detail::SameScalar;

// Without a precision, to_chars gives the shortest text that reads back to the same value. Floats
// are narrowed first for that reason: 0.1f prints as 0.1, where its double value would print as
// 0.10000000149011612.
std::string FormatFloat(double v, bool isFloat) {
    if (std::isnan(v)) {
        // A nan compares false with zero, so its sign has to come from the sign bit.
        return std::signbit(v) ? "-nan" : "nan";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-inf" : "inf";
    }
    char buf[64];
    auto r = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                     : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Quote(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up don't pass for control characters; they are copied as
    // they are, which leaves UTF-8 text readable.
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
                    // Always two hex digits, the most the parser takes, so a digit that follows in
                    // the string isn't drawn into the escape. Byte 0x1B gives hex[1] and hex[11],
                    // written `\x1b`.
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
            // Needs a set string, since an unset optional can't be dereferenced. Record prints
            // string members itself and doesn't come here for them.
            return Quote(*At<Str>(slot));
        case FieldKind::Enum: {
            const TypeInfo& e = schema.type(f.typeKey);
            std::int32_t v = e.enumeration.load(slot);
            for (const auto& m : e.values) {
                if (m.number == v) {
                    return std::string(m.name);
                }
            }
            // A number without a name is written in digits, which the parser accepts for an enum.
            return std::to_string(v);
        }
        case FieldKind::Message:
            return "";
    }
    return "";
}

// Walks a record in the schema's field order and appends to one buffer. Record and Element call
// each other for nested records, and `depth` carries the indentation.
class Printer {
  public:
    Printer(const SchemaInfo& schema, PrintOptions options) : schema_(schema), options_(options) {}

    // Writes single scalars and strings only where they differ from a newly made record, so
    // defaults are left out. List elements and held records are always written.
    void Record(int key, const void* record, int depth) {
        const TypeInfo& t = schema_.type(key);
        // Holds the class's default values for the comparisons below and must live until the loop
        // ends, because freshSlot points into it.
        std::shared_ptr<void> fresh = t.record.make();
        // Const is dropped only to call `member`; the slot is const again and nothing is written
        // through it.
        void* rec = const_cast<void*>(record);
        out_ += "{";
        bool any = false;
        for (const FieldInfo& f : t.fields) {
            const void* slot = t.record.member(rec, f.declaredIndex);
            const void* freshSlot = t.record.member(fresh.get(), f.declaredIndex);
            if (f.presence == Presence::Repeated) {
                std::size_t n = ListSize(f, slot);
                // The name is repeated for each element, as in `ids: 1 ids: 2`, and an empty list
                // leaves no trace.
                for (std::size_t i = 0; i < n; ++i) {
                    Begin(f, depth, any);
                    Element(f, slot, i, depth);
                }
            } else if (f.kind == FieldKind::Message) {
                std::shared_ptr<void> held = schema_.type(f.typeKey).record.loadRef(slot);
                // A held record with nothing but defaults still prints, as `child {}`, which keeps
                // it apart from an unset one.
                if (held) {
                    Begin(f, depth, any);
                    out_ += " ";
                    Record(f.typeKey, held.get(), depth + 1);
                }
            } else if (f.kind == FieldKind::String) {
                const Str& s = At<Str>(slot);
                // An unset string is skipped. One set to empty prints as `""` when the default is
                // unset, because the optionals differ.
                if (s && s != At<Str>(freshSlot)) {
                    Begin(f, depth, any);
                    out_ += ": " + Quote(*s);
                }
            } else if (!SameScalar(f, slot, freshSlot, schema_)) {
                Begin(f, depth, any);
                out_ += ": " + ScalarText(schema_, f, slot);
            }
        }
        // The closing brace gets its own break only after a member: `{ a: 1 b: 2 }` on a single
        // line, but `{}` when nothing was written.
        if (any) {
            NewLine(depth);
        }
        out_ += "}";
    }

    // Moves the buffer out, so call it once, after Record has returned.
    std::string Take() { return std::move(out_); }

  private:
    // Starts a member one level deeper than its brace and tells Record through `any` that
    // something was written. The colon is left to the caller, since a nested record follows its
    // name with just a space.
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

    // The vector types must match those the parser's Store appends to. Enum and record lists go
    // through the schema's functions because their C++ types aren't known here.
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

    // Writes what follows the name for element `i`, which must be below ListSize.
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
                for (const auto& m : e.values) {
                    if (m.number == v) {
                        text = std::string(m.name);
                    }
                }
                out_ += ": " + text;
                return;
            }
            case FieldKind::Message: {
                const void* e = schema_.type(f.typeKey).record.listAt(list, i);
                if (e != nullptr) {
                    out_ += " ";
                    Record(f.typeKey, e, depth + 1);
                } else {
                    // Written out, not skipped, so that later elements keep their positions; the
                    // parser turns it back into a null element.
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

}  // namespace

// Uses a new Printer for each call and starts at depth 0, so the outer braces are not indented and
// no line break follows the last one.
std::string PrintRecord(const SchemaInfo& schema, int key, const void* record,
                        PrintOptions options) {
    Printer p(schema, options);
    p.Record(key, record, 0);
    return p.Take();
}

}  // namespace protocol::wire
