/*
 * Holds the reader's less frequent paths: varints the inline one- and two-byte cases turn down,
 * the skipping of a value by wire type, and the raising of faults. Skipping moves the same cursor
 * against the same limit as the typed reads, so a skipped field is checked like one that is read.
 */
#include "protocol/wire/wire_reader.h"

namespace protocol::wire {

// Also reached at the end of the message, where DecodeVarint reports Truncated. The cursor goes in
// by reference and has moved when a fault is raised.
std::uint64_t Reader::ReadVarintSlow() {
    std::uint64_t v;
    if (const VarintRead how = DecodeVarint(p_, limit_, v); how != VarintRead::Ok) {
        FailVarint(how);
    }
    return v;
}

void Reader::FailVarint(VarintRead how) {
    if (how == VarintRead::Truncated) {
        Fail(ErrorKind::Truncated, "End of stream inside a varint");
    }
    Fail(ErrorKind::Varint, "Varint longer than ten bytes");
}

void Reader::SkipValue(std::uint32_t number, std::uint32_t wt) {
    switch (wt) {
        case kVarint:
            ReadVarint();
            return;
        case kFixed64:
            ReadLittleEndian(8);
            return;
        case kFixed32:
            ReadLittleEndian(4);
            return;
        case kLengthDelimited:
            // The right side is evaluated first, so the length is added to a cursor already past
            // its prefix; ReadLength has checked that it fits.
            p_ += ReadLength();
            return;
        case kStartGroup: {
            // The counter is shared with BeginSubItem, so groups and sub-items together use up the
            // one limit.
            if (++depth_ > kMaxDepth) {
                Fail(ErrorKind::Depth, "Maximum nesting depth of groups exceeded");
            }
            for (;;) {
                if (p_ == limit_) {
                    Fail(ErrorKind::Truncated, "End of stream inside a group");
                }
                // CheckedKey, unlike AcceptKey, leaves field_ and wireType_ at the outer field.
                // Group 3 ends at key 28: 28 & 7 is 4 and 28 >> 3 is 3.
                const std::uint32_t key = CheckedKey(ReadVarint());
                const std::uint32_t innerWt = key & 7;
                const std::uint32_t innerNumber = key >> 3;
                if (innerWt == kEndGroup) {
                    if (innerNumber != number) {
                        Fail(ErrorKind::WireType, "Mismatched end of group");
                    }
                    --depth_;
                    return;
                }
                SkipValue(innerNumber, innerWt);
            }
        }
        default:
            // CheckedKey has refused 6 and 7, so this is an end-group key without an open group.
            Fail(ErrorKind::WireType, "Unexpected end of group");
    }
}

void Reader::FailUnknownWireType(std::uint32_t wireType) {
    Fail(ErrorKind::WireType, "Invalid wire-type: " + std::to_string(wireType));
}

void Reader::FailWireType(std::uint32_t expected) {
    Fail(ErrorKind::WireType, "Invalid wire-type " + std::to_string(wireType_) + " for field " +
                                  std::to_string(field_) + " (expected " +
                                  std::to_string(expected) + ")");
}

}  // namespace protocol::wire
