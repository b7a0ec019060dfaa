#include "net/framing/payload_cipher.h"

#include <cstring>

namespace net {
namespace {

// A block of about this many bytes stays in the first-level cache and amortises the restart.
constexpr size_t kBlockTarget = 1024;

// d[i] = s[i] ^ k[i] for i < n, 32 bytes a step; `d` is `s` or does not overlap it.
void XorInto(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* k, size_t n) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t a[4];
        std::uint64_t b[4];
        std::memcpy(a, s + i, sizeof(a));
        std::memcpy(b, k + i, sizeof(b));
        for (int w = 0; w < 4; ++w) {
            a[w] ^= b[w];
        }
        std::memcpy(d + i, a, sizeof(a));
    }
    for (; i < n; ++i) {
        d[i] = s[i] ^ k[i];
    }
}

// The length of the UTF-8 sequence led by `lead` when the bytes that follow complete it, else 0.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<std::uint8_t>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

}  // namespace

PayloadCipher::PayloadCipher(std::span<const std::uint8_t> key) : key_(key.begin(), key.end()) {
    if (key_.empty()) {
        return;
    }
    const size_t repeats = (kBlockTarget + key_.size() - 1) / key_.size();
    block_.reserve(repeats * key_.size());
    for (size_t r = 0; r < repeats; ++r) {
        block_.insert(block_.end(), key_.begin(), key_.end());
    }
}

void PayloadCipher::Apply(std::span<std::uint8_t> data) const {
    if (!block_.empty()) {
        ApplyTo(data, data.data());
    }
}

void PayloadCipher::ApplyTo(std::span<const std::uint8_t> from, std::uint8_t* to) const {
    if (block_.empty()) {
        if (!from.empty() && from.data() != to) {
            std::memcpy(to, from.data(), from.size());
        }
        return;
    }
    const size_t step = block_.size();
    size_t at = 0;
    for (; at + step <= from.size(); at += step) {
        XorInto(to + at, from.data() + at, block_.data(), step);
    }
    XorInto(to + at, from.data() + at, block_.data(), from.size() - at);
}

std::vector<std::uint8_t> SessionKey(std::string_view session,
                                     std::span<const std::uint8_t> constant) {
    std::vector<std::uint8_t> key;
    if (constant.empty()) {
        return key;
    }
    key.reserve(session.size());
    for (size_t at = 0; at < session.size();) {
        const auto byte = static_cast<std::uint8_t>(session[at]);
        if (byte < 0x80) {
            key.push_back(byte);
            ++at;
            continue;
        }
        const size_t length = Utf8SequenceLength(session, at);
        // A character beyond the basic plane is two UTF-16 units, so two bytes of the key.
        key.insert(key.end(), length == 4 ? 2 : 1, '?');
        at += length == 0 ? 1 : length;
    }
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] ^= constant[i % constant.size()];
    }
    return key;
}

}  // namespace net
