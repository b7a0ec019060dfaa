#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/storage/storage_db.h"

namespace {

using engine::StorageDb;

class StorageDbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("qx_storage_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Reopen();
    }
    void TearDown() override {
        db_.reset();
        std::filesystem::remove_all(folder_);
    }
    void Reopen() {
        db_.reset();
        std::string error;
        db_ = StorageDb::Open(folder_ / "save.db", &error);
        ASSERT_NE(db_, nullptr) << error;
    }
    std::filesystem::path folder_;
    std::unique_ptr<StorageDb> db_;
};

TEST_F(StorageDbTest, RecordsAndPreferencesSurviveReopening) {
    ASSERT_TRUE(db_->WriteRecord("BaseData", {{"Lv", 4}}));
    ASSERT_TRUE(db_->SetFloat("MscVolSize", 0.5f));
    ASSERT_TRUE(db_->SetString("LangLocale", "en_US"));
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
    EXPECT_EQ(db_->GetFloat("ResVersion"), std::nullopt);
}

TEST_F(StorageDbTest, ThrowInsideATransactionRollsBackEveryWrite) {
    ASSERT_TRUE(db_->WriteRecord("A", {{"v", 1}}));
    ASSERT_TRUE(db_->WriteRecord("B", {{"v", 1}}));
    EXPECT_THROW(db_->InTransaction([&] {
        db_->WriteRecord("A", {{"v", 2}});
        throw std::runtime_error("crash between the statements");
    }),
                 std::runtime_error);
    Reopen();
    EXPECT_EQ(db_->ReadRecord("A").value["v"], 1);
    EXPECT_EQ(db_->ReadRecord("B").value["v"], 1);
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

}  // namespace
