#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/wire/record_list.h"
#include "protocol/wire/record_pool.h"
#include "protocol/wire/unknown_field_store.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_writer.h"

namespace protocol::wire {

// Makes room for `more` entries of a run. Geometric, like push_back: a run split into many pieces
// (a field that alternates with another) must not reallocate the list for every piece.
template <class List>
void ReserveMore(List& list, std::size_t more) {
    const std::size_t want = list.size() + more;
    if (want > list.capacity()) {
        list.reserve(std::max(want, 2 * list.capacity()));
    }
}

// Reads protocol bytes field by field. Every step is bounds checked against the end of the current
// message (the input, or the sub-item being read); lengths are checked against what is left before
// anything is allocated, and sub-items nest at most kMaxDepth deep. Every fault raises WireError.
// Not thread-safe; the bytes must outlive the reader.
class Reader {
  public:
    static constexpr int kMaxDepth = 64;

    // The bounds of the enclosing message while a sub-item is read.
    struct SubItem {
        const std::uint8_t* outerLimit;
    };

    explicit Reader(std::span<const std::uint8_t> bytes)
        : begin_(bytes.data()), p_(bytes.data()), limit_(bytes.data() + bytes.size()) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Consumes the next key and returns its field number, or 0 at the end of the current message.
    QX_WIRE_INLINE std::uint32_t ReadFieldHeader() {
        if (p_ == limit_) {
            return 0;
        }
        fieldStart_ = p_;
        return AcceptKey(ReadVarint());
    }
    // Consumes the next key only when it carries field `number`.
    QX_WIRE_INLINE bool TryReadFieldHeader(std::uint32_t number) {
        if (p_ == limit_) {
            return false;
        }
        const std::uint8_t* save = p_;
        std::uint64_t key = ReadVarint();
        if ((key >> 3) != number) {
            p_ = save;
            return false;
        }
        fieldStart_ = save;
        AcceptKey(key);
        return true;
    }
    std::uint32_t field() const { return field_; }
    // Where the key of the field being read began, in bytes from the start of the input (0
    // before the first key); after a fault, the field at fault.
    std::size_t FieldOffset() const {
        return fieldStart_ != nullptr ? static_cast<std::size_t>(fieldStart_ - begin_) : 0;
    }
    std::uint32_t wireType() const { return wireType_; }

    QX_WIRE_INLINE std::int32_t ReadInt32() {
        return static_cast<std::int32_t>(ReadVarintOf(kVarint));
    }
    QX_WIRE_INLINE std::int64_t ReadInt64() {
        return static_cast<std::int64_t>(ReadVarintOf(kVarint));
    }
    QX_WIRE_INLINE std::uint32_t ReadUInt32() {
        return static_cast<std::uint32_t>(ReadVarintOf(kVarint));
    }
    QX_WIRE_INLINE std::uint64_t ReadUInt64() { return ReadVarintOf(kVarint); }
    QX_WIRE_INLINE bool ReadBool() { return CheckBool(ReadVarintOf(kVarint)); }
    QX_WIRE_INLINE float ReadFloat() {
        Expect(kFixed32);
        float v;
        std::uint32_t bits = static_cast<std::uint32_t>(ReadLittleEndian(4));
        std::memcpy(&v, &bits, 4);
        return v;
    }
    QX_WIRE_INLINE double ReadDouble() {
        Expect(kFixed64);
        double v;
        std::uint64_t bits = ReadLittleEndian(8);
        std::memcpy(&v, &bits, 8);
        return v;
    }
    std::string ReadString() {
        Expect(kLengthDelimited);
        std::size_t n = ReadLength();
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    // Reads a string straight into a record's member, replacing what it held.
    void ReadStringInto(std::optional<std::string>& member) {
        Expect(kLengthDelimited);
        std::size_t n = ReadLength();
        const char* at = reinterpret_cast<const char*>(p_);
        if (member) {
            member->assign(at, n);
        } else {
            member.emplace(at, n);
        }
        p_ += n;
    }

    // Values of a repeated varint field into `list`: one value, or a packed run when the wire type
    // is 2, for which the list makes room once. `append` receives each raw varint.
    template <class List, class Append>
    void ReadRepeatedVarint(List& list, Append&& append) {
        if (wireType_ == kLengthDelimited) {
            SubItem item = BeginSubItem();
            ReserveMore(list, CountVarints());
            // The cursor stays in a local while the run is read.
            const std::uint8_t* q = p_;
            while (q != limit_) {
                std::uint64_t v;
                if (const VarintRead how = DecodeVarint(q, limit_, v); how != VarintRead::Ok) {
                    FailVarint(how);
                }
                append(v);
            }
            p_ = q;
            EndSubItem(item);
        } else {
            append(ReadVarintOf(kVarint));
        }
    }
    // Values of a repeated fixed-width field (fixed32 for float, fixed64 for double): one value,
    // or a packed run. `append` receives each value's bits.
    template <int Bytes, class List, class Append>
    void ReadRepeatedFixed(List& list, Append&& append) {
        if (wireType_ == kLengthDelimited) {
            SubItem item = BeginSubItem();
            ReserveMore(list, static_cast<std::size_t>(limit_ - p_) / Bytes);
            while (p_ != limit_) {
                append(ReadLittleEndian(Bytes));
            }
            EndSubItem(item);
        } else {
            Expect(Bytes == 4 ? kFixed32 : kFixed64);
            append(ReadLittleEndian(Bytes));
        }
    }

    // Limits reading to the length-delimited value of the current field.
    QX_WIRE_INLINE SubItem BeginSubItem() {
        Expect(kLengthDelimited);
        std::size_t n = ReadLength();
        if (++depth_ > kMaxDepth) {
            Fail(ErrorKind::Depth, "Maximum nesting depth of records exceeded");
        }
        SubItem item{limit_};
        limit_ = p_ + n;
        return item;
    }
    QX_WIRE_INLINE void EndSubItem(SubItem item) {
        --depth_;
        p_ = limit_;
        limit_ = item.outerLimit;
    }
    // True while the packed run or sub-item holds more bytes.
    bool HasSubValue() const { return p_ != limit_; }
    bool AtEnd() const { return p_ == limit_; }

    // Skips the value of the current field and appends the whole field, key included, as it
    // arrived.
    void AppendToStore(UnknownFieldStore& store) {
        SkipValue(field_, wireType_);
        store.Append(fieldStart_, static_cast<std::size_t>(p_ - fieldStart_));
    }
    // Skips the value of the current field.
    void SkipField() { SkipValue(field_, wireType_); }

    bool CheckBool(std::uint64_t v) {
        if (v > 1) {
            Fail(ErrorKind::Bool, "Unexpected boolean value");
        }
        return v != 0;
    }
    QX_WIRE_INLINE std::uint64_t ReadVarint() {
        if (p_ != limit_ && p_[0] < 0x80) {
            return *p_++;
        }
        if (limit_ - p_ >= 2 && p_[1] < 0x80) {
            std::uint64_t v = (p_[0] & 0x7Fu) | (static_cast<std::uint64_t>(p_[1]) << 7);
            p_ += 2;
            return v;
        }
        return ReadVarintSlow();
    }

  private:
    // The key as read, checked: a field number other than 0 and a known wire type.
    static QX_WIRE_INLINE std::uint32_t CheckedKey(std::uint64_t key) {
        if (key > 0xFFFFFFFFu || (key >> 3) == 0) {
            Fail(ErrorKind::InvalidKey, "Invalid field in source data: 0");
        }
        if ((key & 7) > kFixed32) {
            FailUnknownWireType(static_cast<std::uint32_t>(key & 7));
        }
        return static_cast<std::uint32_t>(key);
    }
    QX_WIRE_INLINE std::uint32_t AcceptKey(std::uint64_t key) {
        const std::uint32_t checked = CheckedKey(key);
        field_ = checked >> 3;
        wireType_ = checked & 7;
        return field_;
    }
    QX_WIRE_INLINE void Expect(std::uint32_t wt) {
        if (wireType_ != wt) {
            FailWireType(wt);
        }
    }
    QX_WIRE_INLINE std::uint64_t ReadVarintOf(std::uint32_t wt) {
        Expect(wt);
        return ReadVarint();
    }
    // Varints that end before the limit: one per byte without the continuation bit, counted
    // eight bytes at a time.
    std::size_t CountVarints() const {
        constexpr std::uint64_t kHighBits = 0x8080808080808080u;
        constexpr std::uint64_t kByteSum = 0x0101010101010101u;
        std::size_t n = 0;
        const std::uint8_t* q = p_;
        for (; limit_ - q >= 8; q += 8) {
            std::uint64_t word;
            std::memcpy(&word, q, 8);
            n += 8 - ((((word & kHighBits) >> 7) * kByteSum) >> 56);
        }
        for (; q != limit_; ++q) {
            n += *q < 0x80;
        }
        return n;
    }
    QX_WIRE_INLINE std::size_t ReadLength() {
        std::uint64_t n = ReadVarint();
        if (n > static_cast<std::uint64_t>(limit_ - p_)) {
            Fail(ErrorKind::Length, "Length-delimited value reaches beyond the end of the message");
        }
        return static_cast<std::size_t>(n);
    }
    QX_WIRE_INLINE std::uint64_t ReadLittleEndian(int bytes) {
        if (limit_ - p_ < bytes) {
            Fail(ErrorKind::Truncated, "End of stream inside a fixed-width value");
        }
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            v |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
        }
        p_ += bytes;
        return v;
    }
    std::uint64_t ReadVarintSlow();
    [[noreturn]] static void FailVarint(VarintRead how);
    void SkipValue(std::uint32_t number, std::uint32_t wt);
    [[noreturn]] void FailWireType(std::uint32_t expected);
    [[noreturn]] static void FailUnknownWireType(std::uint32_t wireType);

    const std::uint8_t* begin_;
    const std::uint8_t* p_;
    const std::uint8_t* limit_;
    const std::uint8_t* fieldStart_ = nullptr;
    std::uint32_t field_ = 0;
    std::uint32_t wireType_ = 0;
    int depth_ = 0;
};

// Reads the run of records that starts at the current field into the list, each record made in
// the list's arena (or on the heap for a list outside one) when its field is reached. The record
// class's ReadInto is found through its namespace.
template <class T>
void ReadRecordRun(RecordList<T>& list, Reader& reader) {
    // The number is taken now: after a record has been read, field() is that record's last one.
    const std::uint32_t number = reader.field();
    do {
        T& record = list.Add();
        auto sub = reader.BeginSubItem();
        ReadInto(record, reader);
        reader.EndSubItem(sub);
    } while (reader.TryReadFieldHeader(number));
}

}  // namespace protocol::wire
