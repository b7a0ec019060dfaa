/*
 * Gives each derived test its own folders on disk and points process-wide settings at them for the
 * length of the test. Because the environment and the data path are shared by the whole process,
 * such tests must not run side by side in threads. A derived fixture that overrides SetUp or
 * TearDown has to call these.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app_paths.h"
#include "tests/support/unique_temp_dir.h"

// A fresh data folder and package folder for each test: the data path points at `data`, the
// package (QX_ASSETS_DIR) at `package`, whose settings hold known keys. Restored afterwards.
class TempFolders : public testing::Test {
  protected:
    static constexpr const char* kDataKey = "ABCDEFGHIJKLM";   // 13 characters
    static constexpr const char* kTextKey = "abcdefghijklmn";  // 14 characters

    void SetUp() override {
        root_ = test_support::UniqueTempDir("qx_core_test_");
        std::filesystem::remove_all(root_);
        data = root_ / "data";
        package = root_ / "package";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(package / "StreamingAssets");
        // The keys go into the JSON unescaped, so they must not contain quotes or backslashes.
        Write(package / "settings.json", std::string(R"({"DataFileKey": ")") + kDataKey +
                                             R"(", "TextDataKey": ")" + kTextKey + R"("})");
        const char* previous = std::getenv("QX_ASSETS_DIR");
        // Tells an unset variable from one set to empty text, which TearDown restores differently.
        had_assets_ = previous != nullptr;
        // Copied into a string because setenv may invalidate the pointer from getenv.
        previous_assets_ = had_assets_ ? previous : "";
        setenv("QX_ASSETS_DIR", package.c_str(), 1);
        engine::app_paths::SetDataPath(data);
    }

    void TearDown() override {
        engine::app_paths::SetDataPath({});
        if (had_assets_) {
            setenv("QX_ASSETS_DIR", previous_assets_.c_str(), 1);
        } else {
            unsetenv("QX_ASSETS_DIR");
        }
        std::filesystem::remove_all(root_);
    }

    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes can be read back
        // at once.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::filesystem::path& path) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path data;
    std::filesystem::path package;

  private:
    std::filesystem::path root_;
    bool had_assets_ = false;
    std::string previous_assets_;
};
