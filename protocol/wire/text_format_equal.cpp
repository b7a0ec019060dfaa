// The text form's member-wise equality of records.
#include "protocol/wire/text_format.h"

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "protocol/wire/text_format_slots.h"

namespace protocol::wire {

namespace {

using text_detail::At;
using text_detail::SameScalar;

// Declared ahead because comparing a held record calls back into Equal, which recurses through the
// nesting.
bool Equal(const SchemaInfo& schema, int key, const void* a, const void* b, bool unknown);

template <class T>
bool SameList(const void* a, const void* b) {
    return At<std::vector<T>>(a) == At<std::vector<T>>(b);
}

// Comparing bytes makes a NaN equal to a NaN of the same bits and tells 0.0 from -0.0, the reverse
// of what operator== on the vectors would give. The empty test keeps possibly null data pointers
// away from memcmp.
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

// Null matches only null: an absent record differs from a present one even if all of the latter's
// members have their initial values.
bool SameRecordRef(const SchemaInfo& schema, int key, const void* x, const void* y, bool unknown) {
    if (x == nullptr || y == nullptr) {
        return x == y;
    }
    return Equal(schema, key, x, y, unknown);
}

bool SameMember(const SchemaInfo& schema, const FieldInfo& f, const void* a, const void* b,
                bool unknown) {
    if (f.presence != Presence::Repeated) {
        if (f.kind == FieldKind::Message) {
            const RecordFns& fns = schema.type(f.typeKey).record;
            // The shared pointers returned by loadRef are temporaries that live until the whole
            // return expression is done, so both records stay held during the comparison.
            return SameRecordRef(schema, f.typeKey, fns.loadRef(a).get(), fns.loadRef(b).get(),
                                 unknown);
        }
        return SameScalar(f, a, b, schema);
    }
    // For a repeated member, a and b are the addresses of whole lists, and the kind decides which
    // list type they are cast to.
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
            // Sizes are compared first, so that every index below n is valid in both lists.
            std::size_t n = e.listSize(a);
            if (n != e.listSize(b)) {
                return false;
            }
            for (std::size_t i = 0; i < n; ++i) {
                if (e.listAt(a, i) != e.listAt(b, i)) {
                    return false;
                }
            }
            return true;
        }
        case FieldKind::Message: {
            const RecordFns& fns = schema.type(f.typeKey).record;
            std::size_t n = fns.listSize(a);
            if (n != fns.listSize(b)) {
                return false;
            }
            for (std::size_t i = 0; i < n; ++i) {
                // Elements are paired by position, so the same records in another order are
                // unequal; null elements are handled by SameRecordRef.
                if (!SameRecordRef(schema, f.typeKey, fns.listAt(a, i), fns.listAt(b, i),
                                   unknown)) {
                    return false;
                }
            }
            return true;
        }
    }
    return false;
}

bool Equal(const SchemaInfo& schema, int key, const void* a, const void* b, bool unknown) {
    const TypeInfo& t = schema.type(key);
    // The type-erased accessors take a mutable pointer; the casts serve only to call them, and the
    // members are just read.
    void* x = const_cast<void*>(a);
    void* y = const_cast<void*>(b);
    // Slots are found by declared index, not by field number, and the first difference ends the
    // walk.
    for (const FieldInfo& f : t.fields) {
        if (!SameMember(schema, f, t.record.member(x, f.declaredIndex),
                        t.record.member(y, f.declaredIndex), unknown)) {
            return false;
        }
    }
    if (unknown) {
        // Passing false asks for no store to be created. A missing store counts as empty bytes, so
        // it equals one that holds nothing. The kept bytes are compared raw, so the same unknown
        // fields in a different order are unequal.
        const UnknownFieldStore* ua = t.record.unknown(x, false);
        const UnknownFieldStore* ub = t.record.unknown(y, false);
        std::string_view ba = ua ? ua->bytes() : std::string_view();
        std::string_view bb = ub ? ub->bytes() : std::string_view();
        if (ba != bb) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Both pointers must be to records of the key's class, as they are cast without a check. The
// compareUnknown choice also applies to every nested record reached.
bool RecordsEqual(const SchemaInfo& schema, int key, const void* a, const void* b,
                  bool compareUnknown) {
    return Equal(schema, key, a, b, compareUnknown);
}

}  // namespace protocol::wire
