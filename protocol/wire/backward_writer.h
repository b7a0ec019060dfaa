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
    // Room for one scalar field: a value of at most 10 bytes, then its key, which PutVarint stores
    // as a word of 8 bytes (a key takes at most 5).
    static constexpr std::size_t kScalarField = 18;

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
    // The finished bytes [p, end()), Mark(p) of them, front to back in pieces: take(data, size).
    // A long string's text is a piece of its own, read from the record itself, so that it is
    // copied once.
    template <class Take>
    void ForEachPiece(const std::uint8_t* p, Take&& take) const {
        const std::uint8_t* end = buf_.data() + buf_.size();
        // Holes were made back to front: the last one is the first in the bytes.
        for (auto hole = holes_.rbegin(); hole != holes_.rend(); ++hole) {
            const std::uint8_t* at = end - hole->mark;
            if (at != p) {
                take(p, static_cast<std::size_t>(at - p));
            }
            take(reinterpret_cast<const std::uint8_t*>(hole->text), hole->size);
            p = at + hole->size;
        }
        if (p != end) {
            take(p, static_cast<std::size_t>(end - p));
        }
    }
    // The finished bytes copied to `out`, which has room for Mark(p) of them.
    void CopyOut(const std::uint8_t* p, std::uint8_t* out) const {
        ForEachPiece(p, [&out](const std::uint8_t* piece, std::size_t size) {
            std::memcpy(out, piece, size);
            out += size;
        });
    }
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

    // Needs eight free bytes in front of p (kScalarField counts them): a varint of
    // up to eight bytes is spread into one word and stored whole, its unused low bytes landing in
    // front of the varint, where the next value goes.
    static QX_WIRE_INLINE std::uint8_t* PutVarint(std::uint8_t* p, std::uint64_t v) {
        if (v < 0x80) {
            *--p = static_cast<std::uint8_t>(v);
            return p;
        }
        const std::size_t n = VarintSize(v);
        if (n > 8) {
            p -= n;
            EncodeVarint(p, v);
            return p;
        }
        std::uint64_t x = v;
        x = (x & 0x000000000FFFFFFFu) | ((x & 0x00FFFFFFF0000000u) << 4);
        x = (x & 0x00003FFF00003FFFu) | ((x & 0x0FFFC0000FFFC000u) << 2);
        x = (x & 0x007F007F007F007Fu) | ((x & 0x3F803F803F803F80u) << 1);
        x |= 0x8080808080808080u & ((std::uint64_t{1} << (8 * (n - 1))) - 1);
        StoreLittleEndian(p - 8, x << (8 * (8 - n)), 8);
        return p - n;
    }
    // The same bytes as PutVarint, with only the one-byte form inline: a record's generated writer
    // puts one per field, and its size is what an encode with cold caches waits for.
    static std::uint8_t* PutSmallVarint(std::uint8_t* p, std::uint64_t v) {
        if (v < 0x80) {
            *--p = static_cast<std::uint8_t>(v);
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
