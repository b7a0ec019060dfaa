#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace net {

// The payload cipher: a body is XORed byte by byte with a repeating key, body byte i with key
// byte (i mod key length), so every body starts at key byte 0 and applying it twice restores the
// body. The key is expanded once into a block of whole key repeats, so a body is XORed a block
// (many machine words) at a time. A cipher without key changes nothing. Immutable once made, so
// safe to use from several threads.
class PayloadCipher {
  public:
    // No key.
    PayloadCipher() = default;
    // Keyed with `key`; an empty key gives a cipher without key.
    explicit PayloadCipher(std::span<const std::uint8_t> key);

    bool HasKey() const { return !key_.empty(); }
    std::span<const std::uint8_t> key() const { return key_; }

    // XORs `data` in place from key byte 0; nothing without a key.
    void Apply(std::span<std::uint8_t> data) const;
    // Writes `from` XORed from key byte 0 to `to` (from.size() bytes; the two may be the same
    // but must not overlap otherwise), in one pass; a plain copy without a key.
    void ApplyTo(std::span<const std::uint8_t> from, std::uint8_t* to) const;

  private:
    std::vector<std::uint8_t> key_;
    std::vector<std::uint8_t> block_;  // the key repeated a whole number of times
};

// The payload key of a session: the session text in ASCII, one byte per UTF-16 unit of the text
// (a character outside ASCII, or a byte that is not UTF-8, gives '?'), each byte i XORed with byte
// (i mod its length) of `constant`. Empty when the session or the constant is empty.
std::vector<std::uint8_t> SessionKey(std::string_view session,
                                     std::span<const std::uint8_t> constant);

}  // namespace net
