#pragma once

// The server's side of the frames and the payload cipher, written apart from the client's code:
// a test builds replies and reads requests with these and compares with what the client does.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/qx_settings.h"

namespace frame_peer {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The ids whose bodies the server neither ciphers nor expects ciphered.
inline bool Exempt(std::int32_t id) {
    for (std::int32_t e :
         {1001, 1004, 5010, 10001, 10002, 10007, 10010, 10111, 16001, 16002, 21000, 5000000}) {
        if (e == id) {
            return true;
        }
    }
    return false;
}

// The key the server keeps for an ASCII session id it issued.
inline Bytes Key(std::string_view session) {
    const std::string constant = core::QxSettings::Get("SessionKeyConstant");
    Bytes key;
    for (size_t i = 0; i < session.size(); ++i) {
        key.push_back(static_cast<std::uint8_t>(session[i] ^ constant[i % constant.size()]));
    }
    return key;
}

// The plain byte loop of the cipher.
inline Bytes Xor(Bytes body, const Bytes& key) {
    for (size_t i = 0; i < body.size() && !key.empty(); ++i) {
        body[i] ^= key[i % key.size()];
    }
    return body;
}

inline void PutBigEndian(Bytes& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

inline std::int32_t BigEndianAt(const Bytes& in, size_t at) {
    std::uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        v = (v << 8) | in[at + i];
    }
    return static_cast<std::int32_t>(v);
}

// A reply frame header with a total of its own choosing (for malformed replies).
inline Bytes Header(std::int32_t total, std::uint8_t code, std::int32_t id) {
    Bytes out;
    PutBigEndian(out, total);
    out.push_back(code);
    PutBigEndian(out, id);
    return out;
}

// One well-formed reply frame; `key` ciphers the body unless the id is exempt.
inline Bytes Frame(std::int32_t id, std::uint8_t code, const Bytes& body, const Bytes& key = {}) {
    Bytes out = Header(static_cast<std::int32_t>(5 + body.size()), code, id);
    const Bytes sent = Exempt(id) ? body : Xor(body, key);
    out.insert(out.end(), sent.begin(), sent.end());
    return out;
}

// One request frame as the server reads it.
struct Request {
    std::string session;
    std::int32_t id = 0;
    Bytes body;  // as it arrived, ciphered or not
};

// The request in `raw`, or nothing when it is too short for its own header.
inline std::optional<Request> ReadRequest(const Bytes& raw) {
    if (raw.empty() || raw.size() < 1u + raw[0] + 4u) {
        return std::nullopt;
    }
    Request r;
    const size_t length = raw[0];
    r.session.assign(raw.begin() + 1, raw.begin() + 1 + static_cast<std::ptrdiff_t>(length));
    r.id = BigEndianAt(raw, 1 + length);
    r.body.assign(raw.begin() + static_cast<std::ptrdiff_t>(5 + length), raw.end());
    return r;
}

}  // namespace frame_peer
