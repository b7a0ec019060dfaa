/*
 * Supplies the byte-level pieces of the long connection: big-endian integers for frame headers, a
 * repeating-key XOR for bodies and the serialization of a body. XOR undoes itself, so one Apply
 * serves both sending and receiving.
 */
#pragma once

// Stand-ins for the server-connection core (message ids, frame numbers, payload cipher, key
// constant, bare-number bodies) until it is in place; the long connection reaches them only
// through this header.

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "core/files/qx_settings.h"
#include "protocol/qx_protocol.h"

namespace net {

enum class ProtocolId : std::int32_t {
    E_HEART_BEAT_1000 = 1000,
    E_REAL_PVP_LOGIN_SERVER_10001 = 10001,
    E_TCL_LC_ERROR_444444 = 444444,
};

constexpr std::int32_t ToInt(ProtocolId id) {
    return static_cast<std::int32_t>(id);
}

// Writes exactly four bytes, so 14 becomes 00 00 00 0E. The unsigned copy keeps the shifts well
// defined for negative values.
inline void PutInt32BigEndian(std::uint8_t* p, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Each byte is widened to 32 unsigned bits before the shift, so a top byte of 0x80 or more does
// not shift into the sign of an int.
inline std::int32_t GetInt32BigEndian(const std::uint8_t* p) {
    return static_cast<std::int32_t>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
}

class PayloadCipher {
  public:
    PayloadCipher() = default;
    explicit PayloadCipher(std::span<const std::uint8_t> key) : key_(key.begin(), key.end()) {}
    bool HasKey() const { return !key_.empty(); }
    std::span<const std::uint8_t> key() const { return key_; }
    // The key position starts at 0 on every call, so a body must be passed whole, not in pieces.
    // With a 3-byte key, byte 4 uses key_[1]. An empty key leaves the data as it is.
    void Apply(std::span<std::uint8_t> data) const {
        if (key_.empty()) {
            return;
        }
        for (size_t i = 0; i < data.size(); ++i) {
            data[i] ^= key_[i % key_.size()];
        }
    }

  private:
    std::vector<std::uint8_t> key_;
};

inline std::string TcpKeyConstant() {
    return core::QxSettings::Get("SessionKeyConstant");
}

template <class T>
std::vector<std::uint8_t> SerializeBody(const T& value) {
    if constexpr (std::is_integral_v<T>) {
        // A bare integer is written as protobuf field 1 in varint form: 300 becomes 08 AC 02. A
        // negative value is sign-extended to 64 bits and takes ten varint bytes.
        std::vector<std::uint8_t> out{0x08};
        auto v = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        // Tests at the end so that zero still produces a byte: 08 00.
        do {
            const auto b = static_cast<std::uint8_t>(v & 0x7f);
            v >>= 7;
            out.push_back(v != 0 ? static_cast<std::uint8_t>(b | 0x80) : b);
        } while (v != 0);
        return out;
    } else {
        return protocol::QxProtocol::PBSerialize(value);
    }
}

}  // namespace net
