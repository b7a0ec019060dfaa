#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "display/image.h"
#include "tests/support/unique_temp_dir.h"

extern "C" char** environ;

namespace program_window_test {

using namespace std::chrono_literals;

// Runs the real program in a window under this test's virtual X server, in a fresh data
// folder, and reads back what it wrote.
class ProgramWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::UniqueTempDir("qx_program_window_");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The shell command running `qxgame ARGS --data-dir <temp>`, its error output to a file.
    std::string CommandLine(const std::string& args) const {
        return std::string("'") + QX_QXGAME + "' " + args + " --data-dir '" +
               (dir_ / "data").string() + "' 2>'" + (dir_ / "stderr").string() + "' >/dev/null";
    }

    // The exit status of `qxgame ARGS --data-dir <temp>`; its error output in `errors`.
    int Run(const std::string& args) {
        int status = std::system(CommandLine(args).c_str());
        errors = Read("stderr");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts `qxgame ARGS --data-dir <temp>` without waiting for it; its error output goes
    // where Run puts it. The process id, or a failed test and -1.
    pid_t Start(const std::string& args) {
        std::string command = "exec " + CommandLine(args);
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            ADD_FAILURE() << "cannot start " << command;
            return -1;
        }
        return pid;
    }

    // The exit status of the started program, waiting up to `limit`; nothing when it did not
    // end in time (then it is killed) or did not exit by itself.
    std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return std::nullopt;
            }
            std::this_thread::sleep_for(20ms);
        }
        errors = Read("stderr");
        return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    }

    // The screenshot `name` in the temp folder, or a failed test.
    display::Image Shot(const std::string& name) {
        std::string why;
        std::optional<display::Image> image = display::LoadImageFile(dir_ / name, &why);
        EXPECT_TRUE(image) << why;
        return image ? *image : display::Image();
    }

    std::string In(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

    // Writes a script file into the temp folder and returns its quoted path.
    std::string Script(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return In(name);
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
    std::string errors;
};

}  // namespace program_window_test
