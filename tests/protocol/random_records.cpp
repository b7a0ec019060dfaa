/*
 * Builds random records by walking a type's field table. Make creates an empty record, FillRecord
 * decides which members get values and how many, and Fill draws one value and stores it through an
 * untyped slot pointer, going back to Make or FillRecord for nested records. The depth passed
 * along this path ends the recursion. The draws share one generator, so the seed and the order of
 * calls together fix the records, and an extra draw anywhere changes what comes after it.
 */
#include "random_records.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace qxtest {

namespace w = protocol::wire;

// Four of the six outcomes are small or edge values; the other two draw from 0 to the 64-bit
// maximum, the default range of the distribution. Fill casts the result for narrower fields, so -1
// becomes 4294967295 in a UInt32.
std::int64_t RandomRecords::Integer() {
    switch (std::uniform_int_distribution<int>(0, 5)(rng_)) {
        case 0:
            return 0;
        case 1:
            return -1;
        case 2:
            return std::uniform_int_distribution<std::int64_t>(-200, 200)(rng_);
        case 3:
            return std::numeric_limits<std::int32_t>::min();
        default:
            return std::uniform_int_distribution<std::int64_t>()(rng_);
    }
}

float RandomRecords::Float(bool allowNegativeZero) {
    switch (std::uniform_int_distribution<int>(0, 5)(rng_)) {
        case 0:
            return allowNegativeZero ? -0.0f : 1.0f;
        case 1:
            return std::numeric_limits<float>::quiet_NaN();
        case 2:
            return -std::numeric_limits<float>::infinity();
        default:
            return std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng_);
    }
}

std::string RandomRecords::String() {
    std::string s(static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 12)(rng_)), ' ');
    for (char& c : s) {
        c = static_cast<char>(std::uniform_int_distribution<int>(0x20, 0x7e)(rng_));
    }
    if (Chance(10)) {
        s.assign(200, 'x');  // a length that takes two bytes
    }
    return s;
}

// Writes one or two fields, numbered 1000 and 1001, into a scratch writer and hands the store
// their raw bytes. The payload must match the wire type in its tag, or the bytes could not be
// skipped as a field.
void RandomRecords::AddUnknown(w::UnknownFieldStore& store) {
    w::Writer writer;
    int count = std::uniform_int_distribution<int>(1, 2)(rng_);
    for (int i = 0; i < count; ++i) {
        std::uint32_t number = 1000 + static_cast<std::uint32_t>(i);
        switch (std::uniform_int_distribution<int>(0, 3)(rng_)) {
            case 0:
                writer.WriteTag(w::MakeKey(number, w::kVarint));
                writer.WriteInt64(Integer());
                break;
            case 1:
                writer.WriteTag(w::MakeKey(number, w::kLengthDelimited));
                writer.WriteString(String());
                break;
            case 2:
                writer.WriteTag(w::MakeKey(number, w::kFixed32));
                writer.WriteFloat(1.25f);
                break;
            default:
                writer.WriteTag(w::MakeKey(number, w::kFixed64));
                writer.WriteDouble(-2.5);
        }
    }
    store.Append(writer.data(), writer.size());
}

// The cast is unchecked: slot must point to a std::vector<T> when list is true and to a T
// otherwise. Callers name T explicitly, so the value is converted to the member's type before it
// is stored.
template <class T>
void Put(void* slot, bool list, T v) {
    if (list) {
        static_cast<std::vector<T>*>(slot)->push_back(v);
    } else {
        *static_cast<T*>(slot) = v;
    }
}

// Stores one value: a list grows by one element, while a single member is overwritten. For a list
// of three, FillRecord calls this three times.
void RandomRecords::Fill(const w::FieldInfo& f, void* slot, int depth) {
    const bool list = f.presence == w::Presence::Repeated;
    const bool required = f.presence == w::Presence::Required;
    switch (f.kind) {
        case w::FieldKind::Int32:
            Put<std::int32_t>(slot, list, static_cast<std::int32_t>(Integer()));
            return;
        case w::FieldKind::Int64:
            Put<std::int64_t>(slot, list, Integer());
            return;
        case w::FieldKind::UInt32:
            Put<std::uint32_t>(slot, list, static_cast<std::uint32_t>(Integer()));
            return;
        case w::FieldKind::UInt64:
            Put<std::uint64_t>(slot, list, static_cast<std::uint64_t>(Integer()));
            return;
        case w::FieldKind::Bool:
            Put<bool>(slot, list, Chance(50));
            return;
        case w::FieldKind::Float:
            Put<float>(slot, list, Float(required || list));
            return;
        case w::FieldKind::Double:
            // The float widens to double exactly, so NaN and infinity carry over.
            Put<double>(slot, list, Float(required || list));
            return;
        case w::FieldKind::String:
            // Single strings are held as std::optional but list elements as plain strings, so an
            // element cannot be null. A required string is left null in 30 percent of cases.
            if (list) {
                static_cast<std::vector<std::string>*>(slot)->push_back(String());
            } else if (required && Chance(30)) {
                *static_cast<std::optional<std::string>*>(slot) = std::nullopt;
            } else {
                *static_cast<std::optional<std::string>*>(slot) = String();
            }
            return;
        case w::FieldKind::Enum: {
            const w::TypeInfo& e = schema_.type(f.typeKey);
            // An enumeration without values gives nothing to draw from, and size() - 1 below would
            // wrap round.
            if (e.values.empty()) {
                return;
            }
            auto pick = std::uniform_int_distribution<std::size_t>(0, e.values.size() - 1)(rng_);
            // Takes a declared number, since the writer rejects a value that is not a member of
            // the enumeration.
            std::int32_t v = e.values[pick].number;
            if (list) {
                e.enumeration.listAppend(slot, v);
            } else {
                e.enumeration.store(slot, v);
            }
            return;
        }
        case w::FieldKind::Message: {
            const w::RecordFns& fns = schema_.type(f.typeKey).record;
            if (list) {
                // listAppend returns the new element, which is filled in place; a single member
                // instead receives a finished record through storeRef.
                FillRecord(f.typeKey, fns.listAppend(slot, true), depth + 1);
            } else if (Chance(60)) {
                // In the remaining 40 percent the reference stays null. An optional record has
                // already passed the 70 percent check in FillRecord, so it is set in about 42
                // percent of cases.
                fns.storeRef(slot, Make(f.typeKey, depth + 1));
            }
            return;
        }
    }
}

std::shared_ptr<void> RandomRecords::Make(int key, int depth) {
    std::shared_ptr<void> record = schema_.type(key).record.make();
    FillRecord(key, record.get(), depth);
    return record;
}

void RandomRecords::FillRecord(int key, void* record, int depth) {
    const w::TypeInfo& t = schema_.type(key);
    for (const w::FieldInfo& f : t.fields) {
        void* slot = t.record.member(record, f.declaredIndex);
        bool nests = f.kind == w::FieldKind::Message;
        // Ends the recursion for types that contain themselves. With a limit of 3, records exist
        // at depths 0 to 3, and those at depth 3 keep their record members null or empty, even
        // required ones.
        if (nests && depth >= maxDepth_) {
            continue;
        }
        if (f.presence == w::Presence::Repeated) {
            // Record lists get at most two elements and other lists three, which limits how fast
            // nested records multiply.
            int n = std::uniform_int_distribution<int>(0, nests ? 2 : 3)(rng_);
            for (int i = 0; i < n; ++i) {
                Fill(f, slot, depth);
            }
        } else if (f.presence == w::Presence::Required || Chance(70)) {
            Fill(f, slot, depth);
        }
    }
    if (Chance(15)) {
        // Passing true makes the store if the record has none yet.
        AddUnknown(*t.record.unknown(record, true));
    }
}

}  // namespace qxtest
