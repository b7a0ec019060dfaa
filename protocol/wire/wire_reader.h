#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "protocol/wire/unknown_field_store.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_writer.h"

namespace protocol::wire {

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
        : p_(bytes.data()), limit_(bytes.data() + bytes.size()) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Consumes the next key and returns its field number, or 0 at the end of the current message.
    std::uint32_t ReadFieldHeader() {
        if (p_ == limit_)
            return 0;
        fieldStart_ = p_;
        std::uint64_t key = (*p_ < 0x80) ? *p_++ : ReadVarintSlow();
        return AcceptKey(key);
    }
    // Consumes the next key only when it carries field `number`.
    bool TryReadFieldHeader(std::uint32_t number) {
        if (p_ == limit_)
            return false;
        const std::uint8_t* save = p_;
        std::uint64_t key = (*p_ < 0x80) ? *p_++ : ReadVarintSlow();
        if ((key >> 3) != number) {
            p_ = save;
            return false;
        }
        fieldStart_ = save;
        AcceptKey(key);
        return true;
    }
    std::uint32_t field() const { return field_; }
    std::uint32_t wireType() const { return wireType_; }

    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadVarintOf(kVarint)); }
    std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadVarintOf(kVarint)); }
    std::uint32_t ReadUInt32() { return static_cast<std::uint32_t>(ReadVarintOf(kVarint)); }
    std::uint64_t ReadUInt64() { return ReadVarintOf(kVarint); }
    bool ReadBool() { return CheckBool(ReadVarintOf(kVarint)); }
    float ReadFloat() {
        Expect(kFixed32);
        float v;
        std::uint32_t bits = static_cast<std::uint32_t>(ReadLittleEndian(4));
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double ReadDouble() {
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

    // Values of a repeated varint field: one value, or a packed run when the wire type is 2.
    // `append` receives each raw varint.
    template <class Append>
    void ReadRepeatedVarint(Append&& append) {
        if (wireType_ == kLengthDelimited) {
            SubItem item = BeginSubItem();
            while (p_ != limit_)
                append(ReadVarint());
            EndSubItem(item);
        } else {
            append(ReadVarintOf(kVarint));
        }
    }
    // Values of a repeated fixed32 field (float): one value, or a packed run.
    template <class Append>
    void ReadRepeatedFixed32(Append&& append) {
        if (wireType_ == kLengthDelimited) {
            SubItem item = BeginSubItem();
            while (p_ != limit_)
                append(static_cast<std::uint32_t>(ReadLittleEndian(4)));
            EndSubItem(item);
        } else {
            Expect(kFixed32);
            append(static_cast<std::uint32_t>(ReadLittleEndian(4)));
        }
    }
    template <class Append>
    void ReadRepeatedFixed64(Append&& append) {
        if (wireType_ == kLengthDelimited) {
            SubItem item = BeginSubItem();
            while (p_ != limit_)
                append(ReadLittleEndian(8));
            EndSubItem(item);
        } else {
            Expect(kFixed64);
            append(ReadLittleEndian(8));
        }
    }

    // Limits reading to the length-delimited value of the current field.
    SubItem BeginSubItem() {
        Expect(kLengthDelimited);
        std::size_t n = ReadLength();
        if (++depth_ > kMaxDepth)
            Fail(ErrorKind::Depth, "Maximum nesting depth of records exceeded");
        SubItem item{limit_};
        limit_ = p_ + n;
        return item;
    }
    void EndSubItem(SubItem item) {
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
        if (v > 1)
            Fail(ErrorKind::Bool, "Unexpected boolean value");
        return v != 0;
    }
    std::uint64_t ReadVarint() {
        if (p_ != limit_ && *p_ < 0x80)
            return *p_++;
        return ReadVarintSlow();
    }

  private:
    std::uint32_t AcceptKey(std::uint64_t key) {
        if (key > 0xFFFFFFFFu || (key >> 3) == 0) {
            Fail(ErrorKind::InvalidKey, "Invalid field in source data: 0");
        }
        std::uint32_t wt = static_cast<std::uint32_t>(key & 7);
        if (wt > 5)
            Fail(ErrorKind::WireType, "Invalid wire-type: " + std::to_string(wt));
        field_ = static_cast<std::uint32_t>(key >> 3);
        wireType_ = wt;
        return field_;
    }
    void Expect(std::uint32_t wt) {
        if (wireType_ != wt)
            FailWireType(wt);
    }
    std::uint64_t ReadVarintOf(std::uint32_t wt) {
        Expect(wt);
        return ReadVarint();
    }
    std::size_t ReadLength() {
        std::uint64_t n = ReadVarint();
        if (n > static_cast<std::uint64_t>(limit_ - p_)) {
            Fail(ErrorKind::Length, "Length-delimited value reaches beyond the end of the message");
        }
        return static_cast<std::size_t>(n);
    }
    std::uint64_t ReadLittleEndian(int bytes) {
        if (limit_ - p_ < bytes)
            Fail(ErrorKind::Truncated, "End of stream inside a fixed-width value");
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
        p_ += bytes;
        return v;
    }
    std::uint64_t ReadVarintSlow();
    void SkipValue(std::uint32_t number, std::uint32_t wt);
    [[noreturn]] void FailWireType(std::uint32_t expected);

    const std::uint8_t* p_;
    const std::uint8_t* limit_;
    const std::uint8_t* fieldStart_ = nullptr;
    std::uint32_t field_ = 0;
    std::uint32_t wireType_ = 0;
    int depth_ = 0;
};

}  // namespace protocol::wire
