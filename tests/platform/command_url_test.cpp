/*
 * Checks, table by table, how addresses are sorted into kinds and which of them may be used.
 * ClassifyCommandUrl turns a text into a kind, and CommandUrlAllowed decides on that kind together
 * with two flags. ServerAddressAllowed takes the text itself and a single flag.
 */
#include <gtest/gtest.h>

#include "platform/http/command_url.h"

namespace {

using platform::CommandUrlKind;

struct UrlCase {
    const char* url;
    CommandUrlKind kind;
};

TEST(CommandUrl, IsClassifiedAsLibcurlReadsIt) {
    const UrlCase cases[] = {
        {"https://game.velmor.example:8283/home/Code", CommandUrlKind::Https},
        {"HTTPS://login.velmor.example/home/Code", CommandUrlKind::Https},
        {"https://127.0.0.1:9/home/Code", CommandUrlKind::Https},
        {"http://127.0.0.1:8283/home/Code", CommandUrlKind::PlainLoopback},
        {"http://127.9.8.7/", CommandUrlKind::PlainLoopback},
        {"http://localhost:1/x", CommandUrlKind::PlainLoopback},
        {"http://LocalHost/x", CommandUrlKind::PlainLoopback},
        {"http://[::1]:8283/home/Code", CommandUrlKind::PlainLoopback},
        {"http://2130706433/", CommandUrlKind::PlainLoopback},  // 127.0.0.1 as one number
        {"http://game.velmor.example:8283/home/Code", CommandUrlKind::PlainRemote},
        {"http://127.0.0.1.evil.example/", CommandUrlKind::PlainRemote},
        {"http://127.0.0.1@evil.example/", CommandUrlKind::PlainRemote},
        {"http://10.0.0.1/", CommandUrlKind::PlainRemote},
        {"http://[::2]/", CommandUrlKind::PlainRemote},
        {"ftp://127.0.0.1/", CommandUrlKind::Unusable},
        {"127.0.0.1/home/Code", CommandUrlKind::Unusable},
        {"", CommandUrlKind::Unusable},
        {"http://", CommandUrlKind::Unusable},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(platform::ClassifyCommandUrl(c.url), c.kind) << c.url;
    }
}

TEST(CommandUrl, PlainHttpElsewhereNeedsTheRuleOffAndNoPassword) {
    using platform::CommandUrlAllowed;
    // Goes through all four flag pairs. PlainRemote passes in one of them, with both flags false;
    // the other kinds give the same result in all four.
    for (bool httpsOnly : {true, false}) {
        for (bool password : {true, false}) {
            EXPECT_TRUE(CommandUrlAllowed(CommandUrlKind::Https, httpsOnly, password));
            EXPECT_TRUE(CommandUrlAllowed(CommandUrlKind::PlainLoopback, httpsOnly, password));
            EXPECT_FALSE(CommandUrlAllowed(CommandUrlKind::Unusable, httpsOnly, password));
            EXPECT_EQ(CommandUrlAllowed(CommandUrlKind::PlainRemote, httpsOnly, password),
                      !httpsOnly && !password);
        }
    }
}

// Addresses from a server: https only, loopback plain HTTP only when allowed, never elsewhere.
TEST(CommandUrl, ServerAddressesAreHttpsOrAllowedLoopback) {
    // Each row holds two results for one address: strict for a false second argument,
    // loopback_allowed for a true one. Only the plain loopback rows differ between them.
    struct Case {
        const char* url;
        bool strict;
        bool loopback_allowed;
    };
    const Case cases[] = {
        {"https://game.velmor.example/home/Code", true, true},
        {"https://127.0.0.1:9/p.zip", true, true},
        {"http://127.0.0.1:9/p.zip", false, true},
        {"http://localhost/p.zip", false, true},
        {"http://game.velmor.example/home/Code", false, false},
        {"ftp://127.0.0.1/p.zip", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ServerAddressAllowed(c.url, false), c.strict) << c.url;
        EXPECT_EQ(platform::ServerAddressAllowed(c.url, true), c.loopback_allowed) << c.url;
    }
}

}  // namespace
