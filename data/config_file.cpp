/*
 * Converts the game configuration between JSON text, the record in memory and the scrambled binary
 * form. Source text goes through ParseSource and FromJson into a record, which EncodeScrambled
 * turns into bytes; DecodeScrambled and ToJson lead the other way. The JSON conversions are driven
 * by the schema and start at the root type. The reading functions return nothing on failure and
 * put the reason, with its place in the input where one is known, into `error` if the caller
 * passed one.
 */
#include "data/config_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/files/qx_file_utils.h"
#include "data/record_json.h"
#include "protocol/wire/reflection.h"
#include "protocol/wire/wire_error.h"

namespace data::config_file {

namespace {

using protocol::wire::SchemaInfo;

const SchemaInfo& Schema() {
    return LocalDataProto::LocalDataProtoSerializer::Schema();
}

int RootKey() {
    // Looked up by name once and kept, since the function-local static is set on the first call
    // only.
    static const int key = Schema().FindKey("QxLocalGameInfo");
    return key;
}

// A key given twice in one object, at `path`.
struct DuplicateKey {
    // The full path of the repeated key, such as "mLevelInfoList[2].mLv".
    std::string path;
};

// Tracks where the parser is, as a path of keys and list positions, and refuses a key that its
// object already holds.
class KeyPaths {
  public:
    // Called by the JSON parser for its events in document order. It throws DuplicateKey from
    // inside the parse, which ends the parse at once; ParseSource catches it.
    bool Event(nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start:
                // The new element is counted in the list around it before its own frame is pushed;
                // the other way round the count would go to the wrong frame.
                EnterElement();
                frames_.push_back({true});
                break;
            case Event::array_start:
                EnterElement();
                frames_.push_back({false});
                break;
            case Event::object_end:
            case Event::array_end:
                if (!frames_.empty()) {
                    frames_.pop_back();
                }
                break;
            case Event::key: {
                // A key is only reported inside an object, so the top frame exists and is that
                // object's.
                Frame& object = frames_.back();
                object.key = parsed.get<std::string>();
                // The key is stored in the frame before this test, so Path() already ends with the
                // repeated key.
                if (!object.keys.insert(object.key).second) {
                    throw DuplicateKey{Path()};
                }
                break;
            }
            case Event::value:
                EnterElement();
                break;
        }
        // Returning true tells the parser to keep the value.
        return true;
    }

  private:
    // One object or list that is open at the moment.
    struct Frame {
        bool object;
        // Objects: the keys seen so far.
        std::set<std::string> keys = {};
        // Objects: the key whose value is being read.
        std::string key = {};
        size_t next = 0;  // lists: the position of the next element
    };
    // Counts an element only when the innermost open container is a list; members of objects are
    // located by key.
    void EnterElement() {
        if (!frames_.empty() && !frames_.back().object) {
            ++frames_.back().next;
        }
    }
    // Joins the open frames from the outside in. `next` has already moved past the current
    // element, hence the minus 1: in the third element of a list it is 3 and the path says [2].
    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_) {
            if (f.object) {
                path += (path.empty() ? "" : ".") + f.key;
            } else {
                path += "[" + std::to_string(f.next - 1) + "]";
            }
        }
        return path;
    }
    // The open containers, outermost first.
    std::vector<Frame> frames_;
};

// "line L, column C" of the first number outside the strings that does not fit a double (the
// library reports such a number without its place); "" when there is none. Columns count bytes,
// as the library's do.
std::string OverflowingNumberAt(std::span<const uint8_t> bytes) {
    size_t line = 1;
    size_t column = 1;
    bool in_string = false;
    for (size_t i = 0; i < bytes.size(); ++i, ++column) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\n') {
            ++line;
            // The loop's own step raises this to 1 for the first byte of the new line.
            column = 0;
        } else if (in_string) {
            // Skips the escaped byte, so that an escaped quote does not end the string.
            if (c == '\\') {
                ++i;
                ++column;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i;
            // strchr also matches the terminating zero of its list, so a zero byte has to be
            // excluded separately.
            while (end < bytes.size() && std::strchr("+-.0123456789eE", bytes[end]) != nullptr &&
                   bytes[end] != 0) {
                ++end;
            }
            const std::string number(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(end));
            // strtod gives infinity for a number that is too large, while one that is too small
            // comes out finite and passes.
            if (!std::isfinite(std::strtod(number.c_str(), nullptr))) {
                return "line " + std::to_string(line) + ", column " + std::to_string(column);
            }
            // Moves to the number's last byte, and the loop's step then goes past it. For "1e400"
            // at column 5 this adds 4, and the next byte is at column 10.
            column += end - i - 1;
            i = end - 1;
        }
    }
    return "";
}

}  // namespace

std::optional<nlohmann::json> ParseSource(std::span<const uint8_t> bytes, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<nlohmann::json> {
        if (error) {
            *error = what;
        }
        return std::nullopt;
    };
    if (bytes.empty()) {
        return fail("line 1, column 1: the file is empty");
    }
    KeyPaths paths;
    try {
        return nlohmann::json::parse(
            bytes.begin(), bytes.end(),
            [&paths](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
                return paths.Event(event, parsed);
            });
    } catch (const DuplicateKey& duplicate) {
        return fail(duplicate.path + ": the key is given twice in its object");
    } catch (const nlohmann::json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line L, column C: ..." without the
        // library's tag; the position counts bytes.
        std::string what = e.what();
        // Adding 3 drops "at ", so that the message starts with "line", like the other messages
        // with a position.
        const size_t at = what.find("at line ");
        return fail(at != std::string::npos ? what.substr(at + 3) : what);
    } catch (const nlohmann::json::out_of_range& e) {
        // A number beyond a double ("1e400"): the library gives no place, so it is found here.
        std::string what = e.what();
        if (size_t tag = what.find("] "); tag != std::string::npos) {
            what.erase(0, tag + 2);
        }
        const std::string at = OverflowingNumberAt(bytes);
        return fail(at.empty() ? what : at + ": " + what);
    }
}

nlohmann::json ToJson(const LocalDataProto::QxLocalGameInfo& info) {
    return RecordToJson(Schema(), RootKey(), &info);
}

std::shared_ptr<LocalDataProto::QxLocalGameInfo> FromJson(const nlohmann::json& json,
                                                          std::string* error) {
    auto info = std::make_shared<LocalDataProto::QxLocalGameInfo>();
    // On failure the record may be partly filled, so it is dropped and not returned.
    if (!RecordFromJson(Schema(), RootKey(), info.get(), json, "", error)) {
        return nullptr;
    }
    return info;
}

std::vector<uint8_t> Encode(const LocalDataProto::QxLocalGameInfo& info) {
    protocol::wire::Writer writer;
    Write(info, writer);
    return writer.CopyOut();
}

std::vector<uint8_t> EncodeScrambled(const LocalDataProto::QxLocalGameInfo& info) {
    return core::QxFileUtils::XorDataFile(Encode(info));
}

namespace {

// Where unscrambled configuration bytes stop decoding: the table and row being read and the
// byte at which its failing field starts. Walks the root's tables one row at a time with a
// fresh record each, as the decoder reads them.
std::string LocateFault(std::span<const uint8_t> plain) {
    // Runs after a failed decode, to say where it failed. It reads the same bytes again from the
    // start.
    const protocol::wire::TypeInfo& root = Schema().type(RootKey());
    std::map<uint32_t, size_t> rows;
    protocol::wire::Reader reader(plain);
    std::string table;
    try {
        while (true) {
            // Cleared for every field, so that an error in a header or a skipped field is put down
            // to the root record and not to the row read before.
            table.clear();
            const uint32_t number = reader.ReadFieldHeader();
            if (number == 0) {
                break;
            }
            const protocol::wire::FieldInfo* field = nullptr;
            for (const auto& f : root.fields) {
                field = f.number == number ? &f : field;
            }
            if (field == nullptr || field->kind != protocol::wire::FieldKind::Message) {
                reader.SkipField();
                continue;
            }
            // Rows are counted per field number from 0, so the index stays right even when rows of
            // different tables alternate.
            table = std::string(field->name) + "[" + std::to_string(rows[number]++) + "]";
            const auto& element = Schema().type(field->typeKey);
            auto row = element.record.make();
            // Limits the reads to this row's bytes; EndSubItem must follow before the next header
            // is read.
            auto sub = reader.BeginSubItem();
            element.record.readInto(row.get(), reader);
            reader.EndSubItem(sub);
        }
    } catch (const protocol::wire::WireError& e) {
        return (table.empty() ? std::string("the root record") : table) +
               ", in the field at byte " + std::to_string(reader.FieldOffset()) + ": " + e.what();
    }
    // Reached when the walk finds no error; DecodeScrambled then falls back to the decoder's own
    // message.
    return "";
}

}  // namespace

std::shared_ptr<LocalDataProto::QxLocalGameInfo> DecodeScrambled(std::span<const uint8_t> bytes,
                                                                 std::string* error) {
    auto info = std::make_shared<LocalDataProto::QxLocalGameInfo>();
    // The callback fills `info` through a reference, and a decode that fails halfway leaves it
    // partly filled. It is therefore returned only when ReadPbFile reports success.
    const bool decoded = core::QxFileUtils::ReadPbFile(bytes, [&](std::span<const uint8_t> plain) {
        try {
            protocol::wire::Reader reader(plain);
            ReadInto(*info, reader);
            return true;
        } catch (const protocol::wire::WireError& e) {
            if (error) {
                // The second walk costs time only after a failure, and only when the caller wants
                // the message.
                const std::string where = LocateFault(plain);
                *error = "does not decode: " + (where.empty() ? std::string(e.what()) : where);
            }
            return false;
        }
    });
    return decoded ? info : nullptr;
}

}  // namespace data::config_file
