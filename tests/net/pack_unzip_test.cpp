/*
 * Builds small zip archives in a scratch folder, unpacks them into the data folder and compares
 * the outcome with what is on disk. The ordinary cases cover content, missing folder entries,
 * progress counts and stopping midway. The hostile ones show that a bad entry name, or a symbolic
 * link in the archive or on disk, ends in kFailed with nothing written where it should not be.
 * Each test goes through the Unpack helper, so they share one path from entry list to outcome.
 */
#include "tests/net/net_fixture.h"

#include <string>
#include <vector>

#include "core/files/qx_zip_archive.h"
#include "net/unzip/pack_unzip.h"

namespace {

using net::UnpackOutcome;
using End = UnpackOutcome::End;
using namespace net_test;
using test_support::ZipEntry;

class PackUnzipTest : public NetFolders {
  protected:
    UnpackOutcome Unpack(const std::vector<ZipEntry>& entries,
                         const std::function<bool(uint64_t)>& on_block = {}) {
        const fs::path zip = scratch / "pack.zip";
        test_support::MakeZip(zip, entries);
        auto archive = core::QxZipArchive::Open(zip);
        // EXPECT, not ASSERT, because a fatal assertion needs a function returning void. It also
        // records a failure when the zip cannot be opened, so the kFailed fallback below cannot
        // pass for a genuine refusal in the tests that expect one.
        EXPECT_NE(archive, nullptr);
        return archive ? net::UnpackArchive(*archive, data, 2048, on_block)
                       : UnpackOutcome{End::kFailed, "unreadable"};
    }
    // Every path below the data folder, relative to it.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(data)) {
            files.push_back(fs::relative(entry.path(), data).string());
        }
        // Directory iteration has no fixed order, so sorting is what makes the list comparable.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(PackUnzipTest, WritesFoldersAndFilesInArchiveOrderWithTheRunningCount) {
    std::vector<uint64_t> counts;
    UnpackOutcome outcome = Unpack({{"Xml/", ""},
                                    {"Xml/a.pb", std::string(5000, 'a')},
                                    {"top.txt", "top"},
                                    {"Xml/b.pb", "bb"}},
                                   [&](uint64_t written) {
                                       counts.push_back(written);
                                       return true;
                                   });
    ASSERT_EQ(outcome.end, End::kDone) << outcome.error;
    EXPECT_EQ(ReadFile(data / "Xml/a.pb"), std::string(5000, 'a'));
    EXPECT_EQ(ReadFile(data / "top.txt"), "top");
    // The count runs across the whole archive in blocks of at most 2048 bytes: a.pb gives 2048,
    // 4096 and 5000, then top.txt adds 3 and b.pb adds 2. The folder entry reports nothing.
    EXPECT_EQ(counts, (std::vector<uint64_t>{2048, 4096, 5000, 5003, 5005}));
}

// An archive without folder entries, as many archivers write them: the folders are made.
TEST_F(PackUnzipTest, FoldersWithoutTheirEntriesAreMade) {
    UnpackOutcome outcome =
        Unpack({{"first.txt", "1"}, {"Xml/RC2/items.pb", "items"}, {"Xml/RC2/more.pb", "more"}});
    EXPECT_EQ(outcome.end, End::kDone) << outcome.error;
    EXPECT_EQ(ReadFile(data / "first.txt"), "1");
    EXPECT_EQ(ReadFile(data / "Xml/RC2/items.pb"), "items");
    EXPECT_EQ(ReadFile(data / "Xml/RC2/more.pb"), "more");
}

TEST_F(PackUnzipTest, AStopRemovesThePartlyWrittenFile) {
    // The callback returns true at 2048 and false at 4096, so the stop falls inside the 10000-byte
    // file.
    UnpackOutcome outcome = Unpack({{"a.bin", std::string(10000, 'a')}},
                                   [](uint64_t written) { return written < 4096; });
    EXPECT_EQ(outcome.end, End::kStopped);
    EXPECT_FALSE(fs::exists(data / "a.bin"));
}

struct HostileCase {
    const char* name;
    std::vector<ZipEntry> entries;
};

// PackUnzipTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class HostileArchiveTest : public PackUnzipTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchiveTest, IsRefusedBeforeAnythingIsWritten) {
    // Xml exists beforehand and each case starts with the harmless Xml/ok.pb. Finding only the
    // folder afterwards shows that the entries are all checked before the first is written, not
    // one by one while unpacking.
    fs::create_directories(data / "Xml");
    UnpackOutcome outcome = Unpack(GetParam().entries);
    EXPECT_EQ(outcome.end, End::kFailed);
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Xml"}));
    EXPECT_TRUE(StrayFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileArchiveTest,
    testing::Values(HostileCase{"ParentFolder", {{"Xml/ok.pb", "ok"}, {"../evil.txt", "x"}}},
                    HostileCase{"NestedParent", {{"Xml/ok.pb", "ok"}, {"Xml/../../evil.txt", "x"}}},
                    HostileCase{"AbsolutePath", {{"Xml/ok.pb", "ok"}, {"/tmp/evil.txt", "x"}}},
                    HostileCase{"Backslashes", {{"Xml/ok.pb", "ok"}, {"..\\evil.txt", "x"}}},
                    HostileCase{"Link", {{"Xml/ok.pb", "ok"}, {"Xml/link", "/etc/passwd", true}}},
                    HostileCase{"TheSaveStore", {{"Xml/ok.pb", "ok"}, {"save.db", "not a store"}}},
                    HostileCase{"ThePasswordKey", {{"Xml/ok.pb", "ok"}, {"Credential.KEY", "k"}}},
                    HostileCase{"TheStoreJournal",
                                {{"Xml/ok.pb", "ok"}, {"SAVE.DB-journal", "x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackUnzipTest, ALinkOnDiskCannotLeadAnEntryOutside) {
    fs::create_directories(scratch / "elsewhere");
    // The entry names are harmless here and the danger lies on disk, so checking names alone would
    // not catch it. The second name also needs a folder made, which must not happen through the
    // link either.
    fs::create_directory_symlink(scratch / "elsewhere", data / "Bundles");
    for (const char* name : {"Bundles/a.bin", "Bundles/deeper/a.bin"}) {
        SCOPED_TRACE(name);
        UnpackOutcome outcome = Unpack({{name, "a"}});
        EXPECT_EQ(outcome.end, End::kFailed);
        EXPECT_TRUE(fs::is_empty(scratch / "elsewhere"));
    }
}

}  // namespace
