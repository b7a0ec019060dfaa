#include "protocol/wire/wire_reader.h"

namespace protocol::wire {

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

namespace {

// Skips one value of wire type wt at q without raising; false when it does not fit before limit.
bool SkipValueAt(const std::uint8_t*& q, const std::uint8_t* limit, std::uint32_t wt) {
    std::uint64_t length = 0;
    switch (wt) {
        case kVarint:
            return DecodeVarint(q, limit, length) == VarintRead::Ok;
        case kFixed64:
        case kFixed32:
            length = wt == kFixed64 ? 8 : 4;
            break;
        case kLengthDelimited:
            if (DecodeVarint(q, limit, length) != VarintRead::Ok) {
                return false;
            }
            break;
        default:
            return false;
    }
    if (length > static_cast<std::uint64_t>(limit - q)) {
        return false;
    }
    q += length;
    return true;
}

}  // namespace

std::size_t Reader::CountRun() const {
    const std::uint8_t* key = fieldStart_;
    const std::size_t keyLength = static_cast<std::size_t>(p_ - fieldStart_);
    const std::uint8_t* q = p_;
    std::size_t count = 0;
    while (SkipValueAt(q, limit_, wireType_)) {
        ++count;
        if (static_cast<std::size_t>(limit_ - q) <= keyLength) {
            return count;
        }
        for (std::size_t i = 0; i < keyLength; ++i) {
            if (q[i] != key[i]) {
                return count;
            }
        }
        q += keyLength;
    }
    return count == 0 ? 1 : count;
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
            p_ += ReadLength();
            return;
        case kStartGroup: {
            if (++depth_ > kMaxDepth) {
                Fail(ErrorKind::Depth, "Maximum nesting depth of groups exceeded");
            }
            for (;;) {
                if (p_ == limit_) {
                    Fail(ErrorKind::Truncated, "End of stream inside a group");
                }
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
