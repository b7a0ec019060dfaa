/*
 * Runs StorageDb against real SQLite files in a folder made for the running test. The fixture
 * opens save.db there before the test body, and Reopen closes and opens it again, so that later
 * checks read what reached the disk. Foreign or damaged files are made with raw SQLite calls or
 * plain streams, and their bytes are compared before and after a refused open. The remaining tests
 * follow transactions, the moment the tables appear, and the line between a missing record and an
 * unreadable one.
 */
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <iterator>

#include "engine/storage/storage_db.h"

namespace {

using engine::StorageDb;

class StorageDbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders. The folder is still emptied first, since a process id can come round
        // again after a run that did not clean up.
        folder_ = std::filesystem::temp_directory_path() /
                  ("qx_storage_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Reopen();
    }
    void TearDown() override {
        // The store is closed before its folder goes, so no connection is left open on deleted
        // files.
        db_.reset();
        std::filesystem::remove_all(folder_);
    }
    void Reopen() {
        // Closing before opening means the new connection has nothing in memory from the old one.
        // An assignment alone would open the second connection while the first was still alive.
        db_.reset();
        std::string error;
        db_ = StorageDb::Open(folder_ / "save.db", &error);
        // A failure here ends Reopen itself. Called from SetUp it also keeps the test body from
        // running, but called from a test body it lets that body go on.
        ASSERT_NE(db_, nullptr) << error;
    }
    // Binary mode gives the bytes exactly as stored, which the before and after comparisons rely
    // on.
    static std::string ReadAll(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path folder_;
    std::unique_ptr<StorageDb> db_;
};

// Files that are not a store of this game are refused with the reason and left byte for byte.
TEST_F(StorageDbTest, AFileThatIsNoStoreOfOursIsRefusedAndLeftAlone) {
    db_.reset();
    struct Case {
        const char* name;
        // When set, this takes precedence and `bytes` is not looked at.
        const char* sql;  // run on a new database; nullptr: `bytes` are the file
        const char* bytes;
        const char* why;
    };
    // A matching table name is not enough to be accepted, as the columns count too. The first case
    // expects the whole list of columns found in the message, and the last one expects the names
    // of the foreign tables.
    const Case cases[] = {
        {"ForeignSaveTable", "CREATE TABLE save_data (id INTEGER PRIMARY KEY, payload BLOB);",
         nullptr,
         "its table 'save_data' is not this game's (its columns: id INTEGER, payload BLOB)"},
        {"ForeignPreferences",
         "CREATE TABLE preferences (key TEXT PRIMARY KEY, value TEXT NOT NULL);", nullptr,
         "its table 'preferences' is not this game's"},
        {"ExtraColumn",
         "CREATE TABLE save_data (key TEXT PRIMARY KEY, value TEXT NOT NULL, stamp INTEGER);",
         nullptr, "its table 'save_data' is not this game's"},
        {"NotADatabase", nullptr, "this is a text file, not a database of any kind",
         "file is not a database"},
        {"OnlyOtherTables",
         "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); CREATE TABLE tags (name TEXT);",
         nullptr, "it is another program's database (its tables: notes, tags)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder_ / (std::string(c.name) + ".db");
        if (c.sql != nullptr) {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            // Closing ends SQLite's hold on the file before its bytes are taken for comparison.
            sqlite3_close(raw);
        } else {
            // The unnamed stream is destroyed at the end of this statement, so the text is flushed
            // and the file closed before ReadAll opens it.
            std::ofstream(file, std::ios::binary) << c.bytes;
        }
        const std::string before = ReadAll(file);
        std::string error;
        EXPECT_EQ(StorageDb::Open(file, &error), nullptr);
        // The message has to carry both the path and the cause, so that a player with several
        // saves can tell which file is meant.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(ReadAll(file), before);
        // SQLite's rollback journal beside the file would be a sign that a write had been started
        // on it.
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
    }
}

TEST_F(StorageDbTest, RecordsAndPreferencesSurviveReopening) {
    ASSERT_TRUE(db_->WriteRecord("BaseData", {{"Lv", 4}}));
    // 0.5 is exact in binary, so the comparison after reopening can ask for equality instead of
    // closeness.
    ASSERT_TRUE(db_->SetFloat("MscVolSize", 0.5f));
    ASSERT_TRUE(db_->SetString("LangLocale", "en_US"));
    // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
    // before the minus sign is applied.
    ASSERT_TRUE(db_->SetInt("ResVersion", -2147483647 - 1));
    Reopen();
    auto read = db_->ReadRecord("BaseData");
    EXPECT_EQ(read.status, StorageDb::ReadStatus::Ok);
    EXPECT_EQ(read.value["Lv"], 4);
    EXPECT_EQ(db_->ReadRecord("Other").status, StorageDb::ReadStatus::Missing);
    EXPECT_EQ(db_->GetFloat("MscVolSize"), 0.5f);
    EXPECT_EQ(db_->GetString("LangLocale"), "en_US");
    EXPECT_EQ(db_->GetFloat("LangLocale"), std::nullopt);  // a text is not a float
    EXPECT_EQ(db_->GetInt("ResVersion"), -2147483647 - 1);
    EXPECT_EQ(db_->GetInt("MscVolSize"), std::nullopt);  // a float is not an integer
    // Nor is an integer widened to a float: a preference is read back with the type it was set
    // with.
    EXPECT_EQ(db_->GetFloat("ResVersion"), std::nullopt);
}

TEST_F(StorageDbTest, ThrowInsideATransactionRollsBackEveryWrite) {
    ASSERT_TRUE(db_->WriteRecord("A", {{"v", 1}}));
    ASSERT_TRUE(db_->WriteRecord("B", {{"v", 1}}));
    // Record A already holds 2 inside the transaction when the exception comes. InTransaction has
    // to undo that write and also let the exception through to its caller; without the rollback A
    // would read 2 after the reopening.
    EXPECT_THROW(db_->InTransaction([&] {
        db_->WriteRecord("A", {{"v", 2}});
        throw std::runtime_error("crash between the statements");
    }),
                 std::runtime_error);
    Reopen();
    EXPECT_EQ(db_->ReadRecord("A").value["v"], 1);
    EXPECT_EQ(db_->ReadRecord("B").value["v"], 1);
    // A callback that returns normally is committed, and InTransaction answers true.
    EXPECT_TRUE(db_->InTransaction([&] {
        db_->WriteRecord("A", {{"v", 3}});
        db_->WriteRecord("B", {{"v", 3}});
    }));
    Reopen();
    EXPECT_EQ(db_->ReadRecord("B").value["v"], 3);
}

TEST_F(StorageDbTest, FileThatIsNotADatabaseIsRefusedWithItsName) {
    db_.reset();
    const auto bad = folder_ / "bad.db";
    std::ofstream(bad) << "this is not a database file, just some text that is long enough";
    std::string error;
    EXPECT_EQ(StorageDb::Open(bad, &error), nullptr);
    EXPECT_NE(error.find("bad.db"), std::string::npos) << error;
}

// Overwrites page `page` (1-based) of `file` with a pattern no page holds, and bumps the change
// counter so that an open connection reads the pages again.
void DamagePage(const std::filesystem::path& file, int page) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.good());
    // Page 1 starts at offset 0, page 2 at 4096 and page 3 at 8192. This relies on the store using
    // pages of 4096 bytes.
    f.seekp(4096L * (page - 1));
    const std::string garbage(4096, '\xa5');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    // The change counter is a four-byte big-endian number at offset 24 of the file header. Setting
    // its highest byte to 0x7f gives a value that a small test store does not reach by counting,
    // so a connection with cached pages sees a difference and drops them.
    f.seekp(24);
    f.put('\x7f');
    ASSERT_TRUE(f.good());
}

// A store with a damaged page is refused when it opens, with the file's name, and left byte for
// byte; one damaged while open reads as Unreadable, not as a missing record.
TEST_F(StorageDbTest, ADamagedStoreIsRefusedAndAFailedReadIsNoMissingRecord) {
    // 40 payloads of 300 characters are 12000 bytes. With keys and page overhead that takes more
    // than three pages of 4096 (12288 bytes), so the page damaged below is sure to exist.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(
            db_->WriteRecord("Record" + std::to_string(i), {{"payload", std::string(300, 'x')}}));
    }
    const std::filesystem::path file = folder_ / "save.db";
    db_.reset();
    ASSERT_GT(std::filesystem::file_size(file), 3 * 4096u);
    DamagePage(file, 2);
    // Taken after the damage, so that a difference later could come from nothing but the refused
    // open.
    const std::string before = ReadAll(file);
    std::string error;
    EXPECT_EQ(StorageDb::Open(file, &error), nullptr);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("it is damaged"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(file), before);

    // The damaged file would be refused again, so it is removed and Reopen starts a new store
    // under the same name.
    std::filesystem::remove(file);
    Reopen();
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(
            db_->WriteRecord("Record" + std::to_string(i), {{"payload", std::string(300, 'x')}}));
    }
    // This open has to come before the damage, as a store already damaged is refused. The read
    // that follows proves the record was good until then.
    Reopen();
    ASSERT_EQ(db_->ReadRecord("Record3").status, StorageDb::ReadStatus::Ok);
    const auto pages = static_cast<int>(std::filesystem::file_size(file) / 4096);
    // Page 1 holds the file header and the schema and keeps its contents apart from the counter.
    // The file is thus still recognised as a database, and the read fails on the table's own
    // pages.
    for (int page = 2; page <= pages; ++page) {
        DamagePage(file, page);
    }
    EXPECT_EQ(db_->ReadRecord("Record3").status, StorageDb::ReadStatus::Unreadable);
}

// The tables of the file as another program sees them, in name order.
std::string TablesOf(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    std::string names;
    // Opening read-only neither creates the file nor changes it. If the open fails, the result is
    // the same empty text as for a file without tables.
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            raw, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
            [](void* out, int, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                // Joins the names with commas, so rows "preferences" and "save_data" give
                // "preferences,save_data". Returning 0 tells SQLite to go on with the next row.
                text += (text.empty() ? "" : ",") + std::string(values[0]);
                return 0;
            },
            &names, nullptr);
    }
    // Runs after a failed open as well, because SQLite usually hands out a connection even then,
    // and closing a null one does nothing.
    sqlite3_close(raw);
    return names;
}

// A new store's tables come with its first transaction: until then reads find nothing (and
// fail nothing), a first transaction that rolls back takes the tables with it, and the next one
// makes them with its records.
TEST_F(StorageDbTest, ANewStoreMakesItsTablesWithItsFirstTransaction) {
    const std::filesystem::path file = folder_ / "save.db";
    EXPECT_EQ(db_->ReadRecord("BaseData").status, StorageDb::ReadStatus::Missing);
    EXPECT_FALSE(db_->HasKey("ResVersion"));
    EXPECT_EQ(db_->GetInt("ResVersion"), std::nullopt);
    // TablesOf uses a connection of its own, so it sees what has been committed and not what db_
    // holds in an open transaction.
    EXPECT_EQ(TablesOf(file), "");

    EXPECT_THROW(db_->InTransaction([&] {
        EXPECT_TRUE(db_->WriteRecord("BaseData", {{"Lv", 1}}));
        // Within the transaction, the store sees its own uncommitted record.
        EXPECT_EQ(db_->ReadRecord("BaseData").status, StorageDb::ReadStatus::Ok);
        throw std::runtime_error("crash before the commit");
    }),
                 std::runtime_error);
    EXPECT_EQ(TablesOf(file), "");
    EXPECT_EQ(db_->ReadRecord("BaseData").status, StorageDb::ReadStatus::Missing);

    EXPECT_TRUE(db_->InTransaction([&] {
        EXPECT_TRUE(db_->WriteRecord("BaseData", {{"Lv", 2}}));
        EXPECT_TRUE(db_->SetInt("ResVersion", 7));
    }));
    EXPECT_EQ(TablesOf(file), "preferences,save_data");
    Reopen();
    EXPECT_EQ(db_->ReadRecord("BaseData").value["Lv"], 2);
    EXPECT_EQ(db_->GetInt("ResVersion"), 7);
}

// A new store whose folder takes no files is refused when it opens, not at its first write.
TEST_F(StorageDbTest, ANewStoreInAFolderThatCannotBeWrittenIsRefused) {
    const std::filesystem::path file = folder_ / "no_such_folder" / "save.db";
    std::string error;
    EXPECT_EQ(StorageDb::Open(file, &error), nullptr);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("its folder cannot be written"), std::string::npos) << error;
    // The refusal must not make the missing folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

// A zero-length file (a save made but never written) is a new, empty store.
TEST_F(StorageDbTest, AZeroLengthFileIsANewStore) {
    db_.reset();
    const std::filesystem::path file = folder_ / "empty.db";
    std::ofstream(file, std::ios::binary).flush();
    ASSERT_EQ(std::filesystem::file_size(file), 0u);
    std::string error;
    // A local store, because Reopen is tied to save.db. It is destroyed when the body ends, before
    // TearDown removes the folder.
    auto db = StorageDb::Open(file, &error);
    ASSERT_NE(db, nullptr) << error;
    EXPECT_EQ(db->ReadRecord("BaseData").status, StorageDb::ReadStatus::Missing);
    EXPECT_TRUE(db->WriteRecord("BaseData", {{"Lv", 2}}));
}

}  // namespace
