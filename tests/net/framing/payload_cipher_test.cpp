/*
 * Checks payload ciphering and session key derivation against answers reached another way:
 * frame_peer::Xor for the cipher, and bytes XORed in the test itself for the key. Inputs are built
 * inside each test, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/framing/payload_cipher.h"
#include "tests/net/framing/frame_peer.h"

namespace {

using frame_peer::Bytes;

Bytes Pattern(size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        // The shift breaks the 256-byte period that i * 37 alone would have in a byte: byte 256 is
        // seed + 2, not seed again, so data taken from a wrong offset can show up.
        b[i] = static_cast<std::uint8_t>(seed + i * 37 + (i >> 7));
    }
    return b;
}

// Around the 32-byte steps and the block of whole key repeats (about 1 KiB), for key lengths
// that divide the block evenly and that do not.
TEST(PayloadCipher, MatchesTheByteLoopAtEveryLengthAndRestartsAtKeyByteZero) {
    for (size_t keyLength : {1u, 6u, 10u, 31u, 64u, 255u, 1500u}) {
        const Bytes key = Pattern(keyLength, 91);
        const net::PayloadCipher cipher(key);
        for (size_t n : {0u, 1u, 5u, 31u, 32u, 33u, 1023u, 1024u, 1025u, 1500u, 3001u, 70000u}) {
            const Bytes plain = Pattern(n, static_cast<std::uint8_t>(n));
            Bytes data = plain;
            cipher.Apply(data);
            ASSERT_EQ(data, frame_peer::Xor(plain, key)) << "key " << keyLength << ", body " << n;
            // A second pass restores the data because it starts at key byte zero again. With a
            // 6-byte key and a 5-byte body, a carried-over position would start it at key byte 5.
            cipher.Apply(data);
            ASSERT_EQ(data, plain) << "key " << keyLength << ", body " << n;
        }
    }
}

TEST(PayloadCipher, WithoutKeyChangesNothing) {
    const Bytes plain = Pattern(100, 3);
    for (const net::PayloadCipher& cipher : {net::PayloadCipher(), net::PayloadCipher(Bytes{})}) {
        Bytes data = plain;
        cipher.Apply(data);
        EXPECT_EQ(data, plain);
        EXPECT_FALSE(cipher.HasKey());
    }
}

struct SessionCase {
    const char* name;
    std::string session;
    std::string ascii;  // the session's ASCII form
};

TEST(SessionKey, IsTheAsciiSessionXoredWithTheRepeatingConstant) {
    const Bytes constant = frame_peer::ToBytes("k3Y!z9");
    // In these cases each UTF-16 unit outside ASCII and each undecodable byte becomes one '?'.
    // Literals are split where the next character is a hex digit, which the \x escape would
    // otherwise swallow.
    const SessionCase cases[] = {
        {"ascii", "1234567890", "1234567890"},
        {"shorter than the constant", "ab", "ab"},
        {"two-byte character", "a\xC3\xA9z", "a?z"},
        {"three-byte character",
         "\xE2\x82\xAC"
         "1",
         "?1"},
        {"beyond the basic plane: two units", "x\xF0\x9F\x98\x80y", "x??y"},
        {"stray byte",
         "a\xFF"
         "b",
         "a?b"},
        {"cut-off sequence", "ab\xE2\x82", "ab??"},
    };
    for (const SessionCase& c : cases) {
        Bytes expected;
        for (size_t i = 0; i < c.ascii.size(); ++i) {
            // For "ab" this gives 0x61 ^ 0x6B = 0x0A and 0x62 ^ 0x33 = 0x51; from index 6 on the
            // constant starts over.
            expected.push_back(static_cast<std::uint8_t>(c.ascii[i] ^ constant[i % 6]));
        }
        EXPECT_EQ(net::SessionKey(c.session, constant), expected) << c.name;
    }
    EXPECT_TRUE(net::SessionKey("", constant).empty());
    EXPECT_TRUE(net::SessionKey("abc", {}).empty());
}

}  // namespace
