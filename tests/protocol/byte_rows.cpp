/*
 * Runs one-line text rows that say how the wire format must write, read or recode a value. A row
 * holds a kind, a type name, an input, "=>" and the expected result, which is hex bytes, a value's
 * text or an error kind. LoadByteRows collects the rows of a file and RunByteRow hands each one to
 * a RowRunner, which looks the type up in the schema and compares. An empty optional means that
 * the row holds; otherwise the string says what differed.
 */
#include "byte_rows.h"

#include <cctype>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>

#include "protocol/wire/text_format.h"
#include "protocol/wire/wire_error.h"

namespace qxtest {

namespace w = protocol::wire;

namespace {

// Carriage returns count as blanks, so files with Windows line ends give the same rows. Text made
// only of blanks gives an empty string.
std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        return "";
    }
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// What a row expects: bytes, a record text, or an error kind.
struct Expectation {
    bool isError = false;
    std::string errorKind;
    // Hex for write and recode rows; for read rows, a record text or an enum member. Left empty
    // when an error is expected.
    std::string body;
};

Expectation ParseExpectation(const std::string& rhs) {
    std::string t = Trim(rhs);
    Expectation e;
    // The blank after "error" is part of the test, so a body that merely starts with those letters
    // is still taken as a value.
    if (t.rfind("error ", 0) == 0 || t == "error") {
        e.isError = true;
        // Skips the five letters of "error"; the extraction then takes one word, and text after it
        // is ignored.
        std::istringstream in(t.substr(5));
        in >> e.errorKind;
        return e;
    }
    e.body = t;
    return e;
}

std::string KindOf(const w::WireError& err) {
    return std::string(w::ErrorKindName(err.kind()));
}

// Makes an empty record of the type and fills it from the bytes. A WireError goes through to the
// caller, which compares its kind with the expected one.
std::shared_ptr<void> ReadRecord(const w::TypeInfo& t, const std::vector<std::uint8_t>& bytes) {
    std::shared_ptr<void> record = t.record.make();
    w::Reader reader(bytes);
    t.record.readInto(record.get(), reader);
    return record;
}

// Member names are tried first, then a plain number, so a row can also give a value that has no
// name.
std::int32_t ParseEnumText(const w::TypeInfo& t, const std::string& text) {
    for (const auto& v : t.values) {
        if (v.name == text) {
            return v.number;
        }
    }
    std::size_t used = 0;
    long long n = std::stoll(text, &used);
    // stoll stops at the first character that is no digit: "12x" uses 2 of 3 characters and is
    // rejected here. Text without a leading number makes stoll itself throw, and RunByteRow
    // reports that too.
    if (used != text.size()) {
        throw std::invalid_argument("no member " + text + " in " + std::string(t.name));
    }
    return static_cast<std::int32_t>(n);
}

class RowRunner {
  public:
    // Keeps references only, so the schema and the row must outlive the runner.
    RowRunner(const w::SchemaInfo& schema, const ByteRow& row) : schema_(schema), row_(row) {}

    std::optional<std::string> Run() {
        std::istringstream in(row_.text);
        std::string op, typeName;
        in >> op >> typeName;
        key_ = schema_.FindKey(typeName);
        if (key_ < 0) {
            return "no type " + typeName + " in the schema";
        }
        const w::TypeInfo& t = schema_.type(key_);
        // Index just past the type name, where the input starts. In "read Item 01 => ..." the name
        // is found at 5 and is 4 long, so rest is 9.
        std::size_t rest = row_.text.find(typeName) + typeName.size();
        // Write rows branch off before the arrow is searched for, because their input may be a
        // record text that contains "=>" itself.
        if (op == "write") {
            return Write(t, rest);
        }
        std::size_t arrow = row_.text.find("=>", rest);
        if (arrow == std::string::npos) {
            return std::string("no '=>' in the row");
        }
        std::string hex = row_.text.substr(rest, arrow - rest);
        Expectation expect = ParseExpectation(row_.text.substr(arrow + 2));
        if (op == "read") {
            return Read(t, ParseHex(hex), expect);
        }
        if (op == "recode") {
            return Recode(t, ParseHex(hex), expect);
        }
        return "unknown row kind " + op;
    }

  private:
    std::optional<std::string> Write(const w::TypeInfo& t, std::size_t rest) {
        // Stays null for an enum, whose value travels in enumValue instead.
        std::shared_ptr<void> record;
        std::int32_t enumValue = 0;
        std::size_t end;
        if (t.isEnum) {
            std::size_t arrow = row_.text.find("=>", rest);
            if (arrow == std::string::npos) {
                return std::string("no '=>' in the row");
            }
            enumValue = ParseEnumText(t, Trim(row_.text.substr(rest, arrow - rest)));
            end = arrow;
        } else {
            record = t.record.make();
            end = w::ParseRecordText(schema_, key_, record.get(), row_.text, rest);
            // The search starts where the record text ended, so an arrow inside the record is not
            // mistaken for the separator.
            end = row_.text.find("=>", end);
            if (end == std::string::npos) {
                return std::string("no '=>' after the record text");
            }
        }
        Expectation expect = ParseExpectation(row_.text.substr(end + 2));
        std::vector<std::uint8_t> bytes;
        try {
            bytes = w::WriteRootValue(t, record.get(), enumValue);
        } catch (const w::WireError& err) {
            // A failure passes only when the row expects an error of this very kind; otherwise it
            // becomes the message.
            if (expect.isError && KindOf(err) == expect.errorKind) {
                return std::nullopt;
            }
            return "write failed with " + KindOf(err) + ": " + err.what();
        }
        if (expect.isError) {
            return "write gave " + ToHex(bytes) + ", expected error " + expect.errorKind;
        }
        std::vector<std::uint8_t> want = ParseHex(expect.body);
        if (bytes != want) {
            return "write gave " + ToHex(bytes) + ", expected " + ToHex(want);
        }
        // The bytes read back write the same bytes again.
        std::vector<std::uint8_t> again;
        try {
            if (t.isEnum) {
                again = w::WriteRootValue(t, nullptr, w::ReadRootEnum(t, bytes));
            } else {
                again = w::WriteRootValue(t, ReadRecord(t, bytes).get(), 0);
            }
        } catch (const w::WireError& err) {
            return std::string("reading the written bytes back failed: ") + err.what();
        }
        // Matching bytes alone would not show a reader that loses or changes a value; the second
        // write does.
        if (again != bytes) {
            return "read back and written again gave " + ToHex(again);
        }
        return std::nullopt;
    }

    std::optional<std::string> Read(const w::TypeInfo& t, const std::vector<std::uint8_t>& bytes,
                                    const Expectation& expect) {
        try {
            if (t.isEnum) {
                std::int32_t v = w::ReadRootEnum(t, bytes);
                if (expect.isError) {
                    return "read gave " + std::to_string(v) + ", expected an error";
                }
                // The expected member may be given by name or by number.
                if (v != ParseEnumText(t, expect.body)) {
                    return "read gave " + std::to_string(v);
                }
                return std::nullopt;
            }
            std::shared_ptr<void> got = ReadRecord(t, bytes);
            if (expect.isError) {
                return "read gave " + w::PrintRecord(schema_, key_, got.get()) +
                       ", expected error " + expect.errorKind;
            }
            std::shared_ptr<void> want = t.record.make();
            w::ParseRecordText(schema_, key_, want.get(), expect.body);
            // Compares the records themselves, so the row's text need not be laid out as
            // PrintRecord would print it.
            if (!w::RecordsEqual(schema_, key_, got.get(), want.get(), false)) {
                return "read gave " + w::PrintRecord(schema_, key_, got.get()) + ", expected " +
                       w::PrintRecord(schema_, key_, want.get());
            }
            return std::nullopt;
        } catch (const w::WireError& err) {
            if (expect.isError && KindOf(err) == expect.errorKind) {
                return std::nullopt;
            }
            return "read failed with " + KindOf(err) + ": " + err.what();
        }
    }

    // Reads the bytes and writes the result again. The expected bytes may differ from the input,
    // and an expected error may come from either the reading or the writing.
    std::optional<std::string> Recode(const w::TypeInfo& t, const std::vector<std::uint8_t>& bytes,
                                      const Expectation& expect) {
        std::vector<std::uint8_t> out;
        try {
            if (t.isEnum) {
                out = w::WriteRootValue(t, nullptr, w::ReadRootEnum(t, bytes));
            } else {
                out = w::WriteRootValue(t, ReadRecord(t, bytes).get(), 0);
            }
        } catch (const w::WireError& err) {
            if (expect.isError && KindOf(err) == expect.errorKind) {
                return std::nullopt;
            }
            return "recode failed with " + KindOf(err) + ": " + err.what();
        }
        if (expect.isError) {
            return "recode gave " + ToHex(out) + ", expected error " + expect.errorKind;
        }
        std::vector<std::uint8_t> want = ParseHex(expect.body);
        if (out != want) {
            return "recode gave " + ToHex(out) + ", expected " + ToHex(want);
        }
        return std::nullopt;
    }

    const w::SchemaInfo& schema_;
    const ByteRow& row_;
    int key_ = -1;
};

}  // namespace

// A file that cannot be opened gives no rows and no error.
std::vector<ByteRow> LoadByteRows(const std::string& path) {
    std::vector<ByteRow> rows;
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines as well, so a row carries its true line number in the
        // file.
        ++n;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') {
            continue;
        }
        rows.push_back({path, n, t});
    }
    return rows;
}

// Turns exceptions about malformed rows into messages, so one bad row does not stop a caller that
// runs many.
std::optional<std::string> RunByteRow(const w::SchemaInfo& schema, const ByteRow& row) {
    try {
        return RowRunner(schema, row).Run();
    } catch (const w::TextError& err) {
        return std::string("bad record text: ") + err.what();
    } catch (const std::invalid_argument& err) {
        return std::string("bad row: ") + err.what();
    } catch (const std::out_of_range& err) {
        return std::string("bad row: ") + err.what();
    }
}

// Takes pairs of hex digits set apart by blanks. A lone "-" adds nothing and so stands for no
// bytes, and a token starting with "#" ends the list: "0a ff # end" gives 10 and 255.
std::vector<std::uint8_t> ParseHex(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        if (tok == "-") {
            continue;
        }
        if (tok[0] == '#') {
            break;
        }
        // The casts matter because isxdigit is undefined for negative char values.
        if (tok.size() != 2 || !std::isxdigit(static_cast<unsigned char>(tok[0])) ||
            !std::isxdigit(static_cast<unsigned char>(tok[1]))) {
            throw std::invalid_argument("bad hex byte '" + tok + "'");
        }
        out.push_back(static_cast<std::uint8_t>(std::stoi(tok, nullptr, 16)));
    }
    return out;
}

// Writes the form that ParseHex reads, with "-" for no bytes, so messages can be set beside the
// rows.
std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        return "-";
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        // High half first: 0x3f gives digits 3 and 15, hence "3f".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace qxtest
