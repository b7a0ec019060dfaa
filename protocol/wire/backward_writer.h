#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "protocol/wire/unknown_field_store.h"
#include "protocol/wire/wire_error.h"
#include "protocol/wire/wire_format.h"

namespace protocol::wire {

// Encodes back to front: a record's last field is written first and every value before its key, so
// a sub-item's length is known when it is written and no byte is ever moved. The generated
// WriteBackward functions hold the cursor in a local pointer (stores through a byte pointer would
// otherwise force the writer's members to be reloaded after each byte) and ask Ensure for room once
// per field or per run of scalar fields. The finished bytes are [cursor, end()).
// Sub-items nest at most kMaxDepth deep. Not thread-safe; one writer per encoding.
class BackwardWriter {
  public:
    static constexpr int kMaxDepth = 25;
    // Room for one scalar field: a key of at most 5 bytes and a value of at most 10.
    static constexpr std::size_t kScalarField = 15;

    BackwardWriter() = default;
    explicit BackwardWriter(std::size_t reserve) : buf_(reserve) {}
    BackwardWriter(const BackwardWriter&) = delete;
    BackwardWriter& operator=(const BackwardWriter&) = delete;

    // Forgets what was written and returns the cursor of an empty encoding.
    std::uint8_t* Start() {
        depth_ = 0;
        holes_.clear();
        return end();
    }
    // Whether some long string's text is left for CopyOut to bring in.
    bool HasHoles() const { return !holes_.empty(); }
    // The finished bytes [p, end()), Mark(p) of them, copied to `out`: a long string's text comes
    // from the record itself, so it is copied once.
    void CopyOut(const std::uint8_t* p, std::uint8_t* out) const;
    std::uint8_t* end() { return buf_.data() + buf_.size(); }

    // A cursor with at least n free bytes in front of it; the buffer may move, and the cursor with
    // it.
    QX_WIRE_INLINE std::uint8_t* Ensure(std::uint8_t* p, std::size_t n) {
        if (static_cast<std::size_t>(p - buf_.data()) < n) {
            p = Grow(p, n);
        }
        return p;
    }
    // Where the cursor stands, counted from the end: unchanged when the buffer moves.
    QX_WIRE_INLINE std::size_t Mark(const std::uint8_t* p) const {
        return static_cast<std::size_t>(buf_.data() + buf_.size() - p);
    }

    QX_WIRE_INLINE std::uint8_t* PutString(std::uint8_t* p, std::uint32_t key, std::string_view s) {
        if (s.size() >= 0x80) {
            return PutLongString(p, key, s);
        }
        p = Ensure(p, s.size() + kScalarField);
        p -= s.size();
        if (!s.empty()) {
            std::memcpy(p, s.data(), s.size());
        }
        *--p = static_cast<std::uint8_t>(s.size());
        return PutSmallVarint(p, key);
    }
    QX_WIRE_INLINE std::uint8_t* PutRaw(std::uint8_t* p, std::string_view bytes) {
        p = Ensure(p, bytes.size());
        p -= bytes.size();
        if (!bytes.empty()) {
            std::memcpy(p, bytes.data(), bytes.size());
        }
        return p;
    }
    // A record's kept unknown fields, unchanged; nothing for a null store.
    QX_WIRE_INLINE std::uint8_t* PutUnknown(std::uint8_t* p, const UnknownFieldStore* store) {
        return store == nullptr ? p : PutRaw(p, store->bytes());
    }
    // A sub-record under `key`: its fields, then its length, then the key. The record's
    // WriteBackward is found through its namespace.
    template <class T>
    QX_WIRE_INLINE std::uint8_t* PutRecord(std::uint8_t* p, std::uint32_t key, const T& record) {
        if (++depth_ > kMaxDepth) {
            FailDepth();
        }
        const std::size_t mark = Mark(p);
        p = WriteBackward(record, p, *this);
        const std::size_t length = Mark(p) - mark;
        p = Ensure(p, kScalarField);
        --depth_;
        return PutSmallVarint(PutSmallVarint(p, length), key);
    }

    static QX_WIRE_INLINE std::uint8_t* PutVarint(std::uint8_t* p, std::uint64_t v) {
        if (v < 0x80) {
            *--p = static_cast<std::uint8_t>(v);
            return p;
        }
        p -= VarintSize(v);
        EncodeVarint(p, v);
        return p;
    }
    // The same bytes as PutVarint, with only the forms of one and two bytes inline: a record's
    // generated writer puts one per field, and its size is what an encode with cold caches waits
    // for.
    static std::uint8_t* PutSmallVarint(std::uint8_t* p, std::uint64_t v) {
        if (v < 0x80) {
            *--p = static_cast<std::uint8_t>(v);
            return p;
        }
        if (v < 0x4000) {
            p -= 2;
            p[0] = static_cast<std::uint8_t>(v | 0x80);
            p[1] = static_cast<std::uint8_t>(v >> 7);
            return p;
        }
        return PutLongVarint(p, v);
    }
    static std::uint8_t* PutLongVarint(std::uint8_t* p, std::uint64_t v);
    // int32 is sign-extended to 64 bits, so a negative value takes ten bytes.
    static QX_WIRE_INLINE std::uint8_t* PutInt32(std::uint8_t* p, std::int32_t v) {
        return PutVarint(p, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    static QX_WIRE_INLINE std::uint8_t* PutBool(std::uint8_t* p, bool v) {
        *--p = v ? 1 : 0;
        return p;
    }
    static QX_WIRE_INLINE std::uint8_t* PutFloat(std::uint8_t* p, float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return PutLittleEndian(p, bits, 4);
    }
    static QX_WIRE_INLINE std::uint8_t* PutDouble(std::uint8_t* p, double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return PutLittleEndian(p, bits, 8);
    }

  private:
    static QX_WIRE_INLINE std::uint8_t* PutLittleEndian(std::uint8_t* p, std::uint64_t bits,
                                                        int bytes) {
        p -= bytes;
        StoreLittleEndian(p, bits, bytes);
        return p;
    }
    std::uint8_t* PutLongString(std::uint8_t* p, std::uint32_t key, std::string_view s);
    std::uint8_t* Grow(std::uint8_t* p, std::size_t n);
    [[noreturn]] void FailDepth();

    // Where a long string's text belongs in the bytes (counted from the end, as Mark does) and
    // where it is read from when the bytes are copied out.
    struct Hole {
        std::size_t mark;
        const char* text;
        std::size_t size;
    };

    std::vector<std::uint8_t> buf_;
    std::vector<Hole> holes_;
    int depth_ = 0;
};

}  // namespace protocol::wire
