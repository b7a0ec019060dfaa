/*
 * Packs small archives in a temporary folder, extracts a named folder from them through
 * QxFileUtils, and compares the files written and the sizes reported. The outcome of an extraction
 * is read from the static mStaUnzipState (2 on success, -1 on failure) and mStaUnzipPercent. Both
 * outlive a single test, so they are checked right after the GetZipFile call they belong to. The
 * last test covers the rule for entry names alone and needs no archive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/qx_file_utils.h"
#include "core/files/qx_zip_archive.h"
#include "core/utils/qx_utils.h"
#include "temp_folders.h"
#include "tests/support/make_zip.h"

using namespace core;

namespace {

namespace fs = std::filesystem;

using test_support::MakeZip;
using test_support::ZipEntry;

class ZipTest : public TempFolders {
  protected:
    void SetUp() override {
        TempFolders::SetUp();
        // The path is built from data, so the base SetUp has to run first.
        zip_path = (data.parent_path() / "pack.zip").string();
    }
    // Every file under the temporary root outside the data folder, except the archive and
    // the package folder set up by the fixture.
    std::vector<fs::path> StrayFiles() const {
        std::vector<fs::path> stray;
        for (const auto& entry : fs::recursive_directory_iterator(data.parent_path())) {
            const fs::path& p = entry.path();
            auto rel = fs::relative(p, data.parent_path()).string();
            // The prefixes cover the two folders with everything below them; the archive is
            // matched by its full name, so a leftover such as pack.zip.tmp would still be listed.
            if (rel.starts_with("data") || rel.starts_with("package") || rel == "pack.zip") {
                continue;
            }
            stray.push_back(p);
        }
        return stray;
    }
    std::string zip_path;
};

TEST_F(ZipTest, ExtractsTheFirstFileOfTheFolderWithProgress) {
    MakeZip(zip_path, {{"Res/", ""},
                       {"Res/v2/", ""},
                       {"Res/v2/a.bin", std::string(5000, 'a')},
                       {"Res/v2/b.bin", "second"}});
    EXPECT_EQ(QxFileUtils::GetUnzipFileSize(zip_path, "v2"), 5000);
    QxFileUtils::GetZipFile(zip_path, "v2");
    EXPECT_EQ(QxFileUtils::mStaUnzipState.load(), 2);
    EXPECT_DOUBLE_EQ(QxFileUtils::mStaUnzipPercent.load(), 1.0);
    EXPECT_EQ(Read(data / "Res/v2/a.bin"), std::string(5000, 'a'));
    EXPECT_FALSE(fs::exists(data / "Res/v2/b.bin"));  // only the first file entry
    // The total spans the whole archive, 5000 + 6 bytes, although no folder is called "ignored".
    EXPECT_EQ(QxUtils::GetDecompressedFileSize(zip_path, "ignored"), 5006);
}

TEST_F(ZipTest, EmptyEntryReportsProgressWithoutDividingByZero) {
    MakeZip(zip_path, {{"Res/empty.txt", ""}});
    EXPECT_EQ(QxFileUtils::GetUnzipFileSize(zip_path, "Res"), 0);
    QxFileUtils::GetZipFile(zip_path, "Res");
    EXPECT_EQ(QxFileUtils::mStaUnzipState.load(), 2);
    EXPECT_DOUBLE_EQ(QxFileUtils::mStaUnzipPercent.load(), 1.0);
    EXPECT_TRUE(fs::exists(data / "Res/empty.txt"));
}

struct HostileCase {
    const char* name;
    std::vector<ZipEntry> entries;
};

// WithParamInterface adds just the parameter, because ZipTest already brings the gtest fixture
// base.
class HostileZipTest : public ZipTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileZipTest, IsRefusedAndWritesNothingOutside) {
    MakeZip(zip_path, GetParam().entries);
    QxFileUtils::GetZipFile(zip_path, "Res");
    EXPECT_EQ(QxFileUtils::mStaUnzipState.load(), -1);
    // StrayFiles skips the data folder, so a refused archive may leave something there, but
    // nothing elsewhere under the temporary root.
    EXPECT_TRUE(StrayFiles().empty());
    EXPECT_FALSE(fs::exists("/tmp/qx_zip_escape.txt"));
}

// Extraction starts in data, so Res/../../escape.txt would land beside it, where StrayFiles looks.
// In LinkEntry the first entry is a link (third field true) whose text is its target: ../../ seen
// from data/Res is that same place, and the second entry would be written through it.
INSTANTIATE_TEST_SUITE_P(
    Archives, HostileZipTest,
    testing::Values(HostileCase{"DotDot", {{"Res/../../escape.txt", "x"}}},
                    HostileCase{"DotDotFolder", {{"Res/../../outside/", ""}}},
                    HostileCase{"Absolute", {{"/tmp/Res/qx_zip_escape.txt", "x"}}},
                    HostileCase{"Backslash", {{"Res/a\\..\\..\\escape.txt", "x"}}},
                    HostileCase{"LinkEntry",
                                {{"Res/link", "../../", true}, {"Res/link/escape.txt", "x"}}},
                    HostileCase{"AbsoluteLink", {{"Res/passwd", "/etc/passwd", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZipTest, ALinkAlreadyOnDiskDoesNotLeadOutside) {
    fs::create_directories(data.parent_path() / "outside");
    // The archive holds one plain name here, so checking names cannot catch this; the extraction
    // has to notice the link on disk.
    fs::create_symlink(data.parent_path() / "outside", data / "Res");
    MakeZip(zip_path, {{"Res/escape.txt", "x"}});
    QxFileUtils::GetZipFile(zip_path, "Res");
    EXPECT_EQ(QxFileUtils::mStaUnzipState.load(), -1);
    EXPECT_FALSE(fs::exists(data.parent_path() / "outside/escape.txt"));
}

TEST_F(ZipTest, BadArchivesFailCleanly) {
    QxFileUtils::GetZipFile((data / "none.zip").string(), "Res");
    EXPECT_EQ(QxFileUtils::mStaUnzipState.load(), -1);
    Write(zip_path, "this is no zip archive");
    // A size of 0 stands for an unreadable archive as well as for an empty entry, so it does not
    // show which of the two was met.
    EXPECT_EQ(QxFileUtils::GetUnzipFileSize(zip_path, "Res"), 0);
    EXPECT_EQ(QxFileUtils::GetUnzipFileSize("", "Res"), 0);
    EXPECT_EQ(QxUtils::GetDecompressedFileSize(zip_path, ""), 0);
    EXPECT_EQ(QxZipArchive::Open(zip_path), nullptr);
}

TEST(ZipEntryNameTest, OnlyPlainRelativeNamesAreSafe) {
    // Two dots count only as a whole path part, which is why a..b/c passes; a trailing slash, as
    // folder entries have, passes too.
    for (const char* safe : {"a", "a/b.txt", "a/b/", "a..b/c"}) {
        EXPECT_TRUE(QxZipArchive::IsSafeEntryName(safe)) << safe;
    }
    for (const char* unsafe :
         {"", "/a", "../a", "a/../b", "a/./b", "a//b", "C:/a", "a\\b", "..", "a/.."}) {
        EXPECT_FALSE(QxZipArchive::IsSafeEntryName(unsafe)) << unsafe;
    }
}

}  // namespace
