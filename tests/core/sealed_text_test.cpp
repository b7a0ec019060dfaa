#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/utils/qx_sealed_text.h"
#include "tests/support/unique_temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace sealed = core::sealed_text;

class SealedTextTest : public testing::Test {
  protected:
    SealedTextTest() : dir(test_support::UniqueTempDir("qx_sealed_")) {
        fs::create_directories(dir);
    }
    ~SealedTextTest() override { fs::remove_all(dir); }
    fs::path dir;
};

// A sealed text opens with its key alone, never shows the secret, and differs at each seal.
TEST_F(SealedTextTest, OpensWithItsKeyOnly) {
    const fs::path key = dir / "credential.key";
    EXPECT_EQ(sealed::Open("v1:AAAA", key), std::nullopt);
    EXPECT_FALSE(fs::exists(key));  // opening never makes a key

    const std::optional<std::string> a = sealed::Seal("hunter2pw", key);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->find("hunter2pw"), std::string::npos);
    EXPECT_EQ(a->rfind("v1:", 0), 0u);
    EXPECT_EQ(sealed::Open(*a, key), "hunter2pw");
    const std::optional<std::string> b = sealed::Seal("hunter2pw", key);
    ASSERT_TRUE(b.has_value());
    EXPECT_NE(*a, *b);
    EXPECT_EQ(sealed::Open(*b, key), "hunter2pw");
    EXPECT_EQ(sealed::Open(*sealed::Seal("", key), key), "");
    // Only the owner may read or write the key.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Another key, an altered text, a text that is no sealed form: nothing.
    const fs::path other = dir / "other.key";
    ASSERT_TRUE(sealed::Seal("x", other).has_value());
    EXPECT_EQ(sealed::Open(*a, other), std::nullopt);
    std::string altered = *a;
    altered[5] = altered[5] == 'A' ? 'B' : 'A';
    EXPECT_EQ(sealed::Open(altered, key), std::nullopt);
    for (const char* bad : {"", "hunter2pw", "v1:", "v1:!!!!", "v2:AAAA"}) {
        EXPECT_EQ(sealed::Open(bad, key), std::nullopt) << bad;
    }
    // A key file cut short is refused, not used.
    std::ofstream(dir / "short.key") << "abc";
    EXPECT_EQ(sealed::Seal("x", dir / "short.key"), std::nullopt);
}

}  // namespace
