#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace protocol::wire {

#define QX_WIRE_INLINE inline __attribute__((always_inline))
// Unrolls the next loop nine times in an optimised build; without optimisation GCC would ignore the
// annotation with a warning.
#if defined(__OPTIMIZE__)
#define QX_WIRE_UNROLL_9 _Pragma("GCC unroll 9")
#else
#define QX_WIRE_UNROLL_9
#endif

// Wire types of the encoding.
enum WireType : std::uint32_t {
    kVarint = 0,
    kFixed64 = 1,
    kLengthDelimited = 2,
    kStartGroup = 3,
    kEndGroup = 4,
    kFixed32 = 5,
};

constexpr std::uint32_t MakeKey(std::uint32_t number, std::uint32_t wireType) {
    return (number << 3) | wireType;
}

// The encoding's primitives, shared by the forward writer, the backward writer and the reader.

// A varint takes at most ten bytes.
constexpr int kMaxVarintBytes = 10;

// Bytes of v as a varint.
constexpr std::size_t VarintSize(std::uint64_t v) {
    return static_cast<std::size_t>((std::bit_width(v | 1) + 6) / 7);
}

// Writes v as a varint at p, front to back, and returns the end of it.
QX_WIRE_INLINE std::uint8_t* EncodeVarint(std::uint8_t* p, std::uint64_t v) {
    if (v >> 63) {
        // The top bit set, as in every negative number: always ten bytes, written without a loop.
        QX_WIRE_UNROLL_9
        for (int i = 0; i < kMaxVarintBytes - 1; ++i) {
            p[i] = static_cast<std::uint8_t>((v >> (7 * i)) | 0x80);
        }
        p[kMaxVarintBytes - 1] = 1;
        return p + kMaxVarintBytes;
    }
    QX_WIRE_UNROLL_9
    for (int i = 0; i < kMaxVarintBytes - 1 && v >= 0x80; ++i, v >>= 7) {
        *p++ = static_cast<std::uint8_t>(v | 0x80);
    }
    *p++ = static_cast<std::uint8_t>(v);
    return p;
}

// How DecodeVarint ended.
enum class VarintRead { Ok, Truncated, TooLong };

// Reads one varint at q, not past limit; q moves past what was read.
QX_WIRE_INLINE VarintRead DecodeVarint(const std::uint8_t*& q, const std::uint8_t* limit,
                                       std::uint64_t& value) {
    const std::uint8_t* r = q;
    if (limit - r >= kMaxVarintBytes) {
        // Room for the longest varint: no bound checks. Every byte before the last one adds its
        // continuation bit as well, and the next byte's (b - 1) takes it off again.
        std::uint64_t v = r[0];
        if (v < 0x80) {
            q = r + 1;
            value = v;
            return VarintRead::Ok;
        }
        QX_WIRE_UNROLL_9
        for (int i = 1; i < kMaxVarintBytes; ++i) {
            const std::uint64_t b = r[i];
            v += (b - 1) << (7 * i);
            if (b < 0x80) {
                q = r + i + 1;
                value = v;
                return VarintRead::Ok;
            }
        }
        q = r + kMaxVarintBytes;
        return VarintRead::TooLong;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
        if (r == limit) {
            q = r;
            return VarintRead::Truncated;
        }
        const std::uint64_t b = *r++;
        v |= (b & 0x7F) << (7 * i);
        if (b < 0x80) {
            q = r;
            value = v;
            return VarintRead::Ok;
        }
    }
    q = r;
    return VarintRead::TooLong;
}

// The low `bytes` bytes of bits at p, least significant first.
QX_WIRE_INLINE void StoreLittleEndian(std::uint8_t* p, std::uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

}  // namespace protocol::wire
