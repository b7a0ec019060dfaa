// The qxproto developer tool, run as a program: output bytes, text and exit status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Result {
    int status;
    std::string out;
};

// Runs the tool through the shell, with its input and output redirected to temporary files. The
// file names depend only on the process id, so calls within one process must not overlap. Error
// output is dropped.
Result RunTool(const std::string& args, const std::string& input) {
    auto dir = std::filesystem::temp_directory_path();
    auto in = dir / ("qxproto_in_" + std::to_string(::getpid()));
    auto out = dir / ("qxproto_out_" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the whole input is on disk
    // before the tool starts.
    std::ofstream(in, std::ios::binary) << input;
    std::string cmd = std::string(QXPROTO_PATH) + " " + args + " < " + in.string() + " > " +
                      out.string() + " 2>/dev/null";
    // This is the raw value from std::system, not a decoded exit code, so the tests compare it
    // only with zero.
    int status = std::system(cmd.c_str());
    std::ifstream result(out, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(result)), {});
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    return {status, text};
}

TEST(QxprotoTool, Commands) {
    Result keys = RunTool("keys", "");
    EXPECT_EQ(keys.status, 0);
    EXPECT_EQ(keys.out.rfind("0 Abilities\n1 Ability\n", 0), 0u);

    // The explicit length is needed because the expected bytes contain zeros, at which a plain C
    // string would end.
    EXPECT_EQ(RunTool("new ItemMsg", "").out, std::string("\x08\x00\x10\x00", 4));
    Result newEnum = RunTool("new EComOpType", "");
    EXPECT_EQ(newEnum.status, 0);
    EXPECT_EQ(newEnum.out, std::string("\x08\x00", 2));
    // The bytes a0 06 are the key of field 100 as a varint (0x20 + 6 * 128 = 800 = 100 * 8), which
    // comes back after the known fields. Field 2 was absent from the input and is written as 10
    // 00.
    EXPECT_EQ(RunTool("recode Ability", "\x08\x05\xa0\x06\x07").out,
              std::string("\x08\x05\x10\x00\xa0\x06\x07", 7));
    // The literal is split because a hex escape takes in as many hex digits as follow, so
    // "\x03abc" would be read as one character.
    EXPECT_EQ(RunTool("dump ErrSC",
                      "\x0a\x03"
                      "abc\x10\x03")
                  .out,
              "ErrSC {\n  msg: \"abc\"\n  code: 3\n}\n");
}

TEST(QxprotoTool, FailuresExitNonZero) {
    // The length prefix announces 5 bytes but one follows.
    EXPECT_NE(RunTool("dump ErrSC",
                      "\x0a\x05"
                      "a")
                  .status,
              0);
    EXPECT_NE(RunTool("new NoSuchType", "").status, 0);
    // ActionType has no member 0, so it has no new value.
    Result noZero = RunTool("new ActionType", "");
    EXPECT_NE(noZero.status, 0);
    EXPECT_EQ(noZero.out, "");
    EXPECT_NE(RunTool("frobnicate", "").status, 0);
}

}  // namespace
