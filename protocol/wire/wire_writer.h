#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "protocol/wire/backward_writer.h"
#include "protocol/wire/unknown_field_store.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_format.h"

namespace protocol::wire {

// Appends protocol bytes to a growing buffer: field keys, varints, fixed-width values, strings and
// whole records (AppendRecord, through a BackwardWriter). Records nest at most kMaxDepth deep, so a
// record that holds itself fails with ErrorKind::Depth instead of recursing without end.
// Not thread-safe; one writer per encoding.
class Writer {
  public:
    static constexpr int kMaxDepth = BackwardWriter::kMaxDepth;

    Writer() = default;
    explicit Writer(std::size_t reserve) { buf_.resize(reserve); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    QX_WIRE_INLINE void WriteTag(std::uint32_t key) { WriteVarint32(key); }

    QX_WIRE_INLINE void WriteVarint(std::uint64_t v) {
        Ensure(kMaxVarintBytes);
        pos_ = static_cast<std::size_t>(EncodeVarint(buf_.data() + pos_, v) - buf_.data());
    }
    QX_WIRE_INLINE void WriteVarint32(std::uint32_t v) {
        if (v < 0x80) {
            Ensure(1);
            buf_[pos_++] = static_cast<std::uint8_t>(v);
            return;
        }
        WriteVarint(v);
    }

    // int32 is sign-extended to 64 bits, so a negative value takes ten bytes.
    QX_WIRE_INLINE void WriteInt32(std::int32_t v) {
        WriteVarint(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    QX_WIRE_INLINE void WriteInt64(std::int64_t v) { WriteVarint(static_cast<std::uint64_t>(v)); }
    QX_WIRE_INLINE void WriteUInt32(std::uint32_t v) { WriteVarint32(v); }
    QX_WIRE_INLINE void WriteUInt64(std::uint64_t v) { WriteVarint(v); }
    QX_WIRE_INLINE void WriteBool(bool v) {
        Ensure(1);
        buf_[pos_++] = v ? 1 : 0;
    }
    QX_WIRE_INLINE void WriteFloat(float v) {
        Ensure(4);
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        WriteLittleEndian(bits, 4);
    }
    QX_WIRE_INLINE void WriteDouble(double v) {
        Ensure(8);
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        WriteLittleEndian(bits, 8);
    }
    // Length prefix, then the bytes.
    QX_WIRE_INLINE void WriteString(std::string_view s) {
        WriteVarint(s.size());
        WriteRaw(s.data(), s.size());
    }
    QX_WIRE_INLINE void WriteRaw(const void* data, std::size_t size) {
        if (size == 0) {
            return;
        }
        Ensure(size);
        std::memcpy(buf_.data() + pos_, data, size);
        pos_ += size;
    }

    // Appends a whole record, encoded back to front in the writer's own scratch buffer and copied
    // here, so a record that fails to encode appends nothing.
    template <class T>
    void AppendRecord(const T& record) {
        if (!backward_) {
            backward_ = std::make_unique<BackwardWriter>(1024);
        }
        std::uint8_t* p = backward_->Start();
        p = WriteBackward(record, p, *backward_);
        const std::size_t size = backward_->Mark(p);
        if (size != 0) {
            Ensure(size);
            backward_->CopyOut(p, buf_.data() + pos_);
            pos_ += size;
        }
    }

    std::size_t size() const { return pos_; }
    const std::uint8_t* data() const { return buf_.data(); }
    // A copy of the bytes written so far, sized exactly; the writer keeps its buffer.
    std::vector<std::uint8_t> CopyOut() const {
        return std::vector<std::uint8_t>(buf_.data(), buf_.data() + pos_);
    }
    // Hands the bytes over; the writer is empty afterwards.
    std::vector<std::uint8_t> Finish() {
        buf_.resize(pos_);
        pos_ = 0;
        return std::move(buf_);
    }
    // Forgets what was written but keeps the buffer, for reuse.
    void Clear() { pos_ = 0; }

  private:
    QX_WIRE_INLINE void Ensure(std::size_t n) {
        if (buf_.size() - pos_ < n) {
            Grow(n);
        }
    }
    void Grow(std::size_t n);
    QX_WIRE_INLINE void WriteLittleEndian(std::uint64_t bits, int bytes) {
        StoreLittleEndian(buf_.data() + pos_, bits, bytes);
        pos_ += static_cast<std::size_t>(bytes);
    }

    std::vector<std::uint8_t> buf_;
    std::size_t pos_ = 0;
    std::unique_ptr<BackwardWriter> backward_;
};

// The record a shared reference points at; a null reference fails with ErrorKind::Null.
template <class T>
const T& Deref(const std::shared_ptr<T>& p) {
    if (!p) {
        Fail(ErrorKind::Null, "Object reference not set to an instance of an object");
    }
    return *p;
}
// The record an element of a list points at; a null element fails with ErrorKind::Null.
template <class T>
const T& Deref(const T* p) {
    if (p == nullptr) {
        Fail(ErrorKind::Null, "Object reference not set to an instance of an object");
    }
    return *p;
}

}  // namespace protocol::wire
