#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/driver/trace_path.h"
#include "tests/support/unique_temp_dir.h"

namespace {

namespace fs = std::filesystem;

class TracePathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = test_support::UniqueTempDir("qx_trace_path_");
        fs::remove_all(root_);
        data_ = root_ / "data";
        fs::create_directories(data_ / "Config");
        Write(data_ / "save.db", "SQLite format 3");
        Write(data_ / "Config/GameInfo.pb", "\x0a\x02");
        Write(data_ / "trace.jsonl", "{\"frame\":0,\"t\":0.0,\"window\":10014,\"open\":true}\n");
        Write(data_ / "empty.jsonl", "");
    }
    void TearDown() override { fs::remove_all(root_); }
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    fs::path root_;
    fs::path data_;
};

// The save store, its journal and the settings are refused by name, however the path reaches
// them (relative parts, a link), and so is any other file of the data folder that is no trace;
// a new file, an earlier trace or a file outside the folder is taken.
TEST_F(TracePathTest, RefusesTheFilesOfTheDataFolder) {
    fs::create_symlink(data_ / "save.db", root_ / "link.db");
    const fs::path refused[] = {data_ / "save.db",       data_ / "Config/../save.db",
                                root_ / "link.db",       data_ / "save.db-journal",
                                data_ / "settings.json", data_ / "Config/GameInfo.pb"};
    for (const fs::path& trace : refused) {
        const std::string why = app::TracePathRefusal(trace, data_);
        EXPECT_NE(why.find("would destroy it"), std::string::npos) << trace << ": " << why;
    }
    EXPECT_NE(app::TracePathRefusal(data_ / "save.db", data_).find("save store"),
              std::string::npos);
    const fs::path taken[] = {data_ / "trace.jsonl", data_ / "empty.jsonl", data_ / "new.jsonl",
                              data_ / "sub/new.jsonl", root_ / "elsewhere.jsonl"};
    for (const fs::path& trace : taken) {
        EXPECT_EQ(app::TracePathRefusal(trace, data_), "") << trace;
    }
}

}  // namespace
