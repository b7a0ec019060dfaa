/*
 * Runs one table of files through engine::ReadWholeFile and ReadWholeFileBytes and checks that
 * both give the complete content, or no value for a missing file and for a folder. A row with
 * content is written first, then read both ways, in a scratch folder named by process id that is
 * emptied before use.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/whole_file.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

TEST(WholeFileTest, ReadsEveryByteOrNothing) {
    const fs::path folder =
        fs::temp_directory_path() / ("qx_whole_file_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "a_folder");
    // The explicit length 8 keeps the bytes after the embedded NUL; without it the string would
    // end at "PNG".
    const std::string binary("PNG\0\r\n\x1a\xff", 8);
    const std::string large(300000, 'x');  // more than one read of a stream's buffer
    struct Case {
        const char* name;
        std::optional<std::string> content;  // written to the file first; nothing: not written
        std::optional<std::string> read;
    };
    const Case cases[] = {
        {"empty", std::string(), std::string()},
        {"binary", binary, binary},
        {"large", large, large},
        {"missing", std::nullopt, std::nullopt},
        {"a_folder", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / c.name;
        if (c.content) {
            std::ofstream(file, std::ios::binary) << *c.content;
        }
        // An empty file must give an empty string, which differs from no value.
        EXPECT_EQ(engine::ReadWholeFile(file), c.read);
        const auto bytes = engine::ReadWholeFileBytes(file);
        ASSERT_EQ(bytes.has_value(), c.read.has_value());
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.read);
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine_test
