/*
 * Pins three string rules around pack downloads: the local file name taken from a URL, the
 * shortened URL meant for logs, and the names reserved in the data folder. The first runs from a
 * table of URLs and expected results, the others from direct calls. The first and last meet at
 * save.db, which is reserved and also refused as a download name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/download/pack_url.h"
#include "net/unzip/pack_unzip.h"

namespace {

struct NameCase {
    const char* url;
    std::optional<std::string> name;
};

class PackFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(PackFileNameTest, TakesTheDecodedLastSegmentOnlyWhenItIsASafeName) {
    EXPECT_EQ(net::PackFileNameFromUrl(GetParam().url), GetParam().name) << GetParam().url;
}

// Decoding has to come before the checks: %2e%2e turns into .. and a%2fb.zip gains a slash, so
// both give nullopt. A broken escape such as %zz refuses the whole name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackFileNameTest,
    testing::Values(NameCase{"http://cdn.example/res/v3/pack1.zip", "pack1.zip"},
                    NameCase{"https://cdn.example/res/pack1.zip?sig=ab%2F&exp=9#top", "pack1.zip"},
                    NameCase{"http://cdn.example/res/big%20pack.zip", "big pack.zip"},
                    NameCase{"http://cdn.example/res/..", std::nullopt},
                    NameCase{"http://cdn.example/res/%2e%2e", std::nullopt},
                    NameCase{"http://cdn.example/res/", std::nullopt},
                    NameCase{"http://cdn.example", std::nullopt},
                    NameCase{"http://cdn.example/res/a%2fb.zip", std::nullopt},
                    NameCase{"http://cdn.example/res/a%5cb.zip", std::nullopt},
                    NameCase{"http://cdn.example/res/a%00.zip", std::nullopt},
                    NameCase{"http://cdn.example/res/a%0a.zip", std::nullopt},
                    NameCase{"http://cdn.example/res/a%zz.zip", std::nullopt},
                    NameCase{"http://cdn.example/save.db", std::nullopt},
                    NameCase{"http://cdn.example/SAVE.DB-journal", std::nullopt},
                    NameCase{"http://cdn.example/save.dbx", "save.dbx"},
                    NameCase{"http://cdn.example/a.zip.tmp", std::nullopt},
                    NameCase{"no url at all", std::nullopt}));

TEST(UrlForLogTest, DropsTheQueryTheFragmentAndTheCredentials) {
    EXPECT_EQ(net::UrlForLog("https://user:pw@cdn.example:8080/res/a.zip?token=t#x"),
              "https://cdn.example:8080/res/a.zip");
    EXPECT_EQ(net::UrlForLog("http://cdn.example/res/a.zip"), "http://cdn.example/res/a.zip");
    // An @ behind the first slash of the path is part of the path, not the end of a user and
    // password.
    EXPECT_EQ(net::UrlForLog("http://cdn.example/a@b.zip?k=v"), "http://cdn.example/a@b.zip");
}

TEST(ReservedDataNameTest, CoversTheStoreAndItsCompanionsAtTheTopOnly) {
    for (const char* name : {"save.db", "Save.DB", "save.db-wal", "save.db-shm", "save.db/x"}) {
        EXPECT_TRUE(net::IsReservedDataName(name)) << name;
    }
    // Near misses stay allowed: a longer extension, the store's name in a subfolder, or a dash
    // with nothing after it.
    for (const char* name : {"save.dbx", "sub/save.db", "save.db-", "Xml/items.pb"}) {
        EXPECT_FALSE(net::IsReservedDataName(name)) << name;
    }
}

}  // namespace
