#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "display/gl_renderer.h"
#include "display/image.h"
#include "tests/display/pixels.h"
#include "tests/display/x_window.h"
#include "tests/support/unique_temp_dir.h"

extern "C" char** environ;

namespace {

using namespace std::chrono_literals;

// Every saved record of the save store in `file`, "key=value" in key order, after checking
// the store is whole; a failed test when it cannot be read or is damaged.
std::vector<std::string> SavedRecords(const std::filesystem::path& file) {
    std::vector<std::string> records;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return records;
    }
    auto each_row = [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        return 0;
    };
    std::vector<std::string> check;
    char* error = nullptr;
    if (sqlite3_exec(db, "PRAGMA integrity_check", each_row, &check, &error) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT key || '=' || value FROM save_data ORDER BY key", each_row,
                     &records, &error) != SQLITE_OK) {
        ADD_FAILURE() << "cannot read " << file << ": " << (error != nullptr ? error : "");
        sqlite3_free(error);
    }
    EXPECT_EQ(check, std::vector<std::string>{"ok"});
    sqlite3_close(db);
    return records;
}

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

// At start-up the loading window covers the view (no sky shows) and its bar, at the bottom,
// fills over 4 s from the left: after 3 s its left end shows the fill and its right end the
// bar's track, two colours. The main screen's checks take this test's place when the level is
// drawn in it (its start button's colour, the level's track and player in the lower half).
TEST_F(ProgramWindowTest, FramesRunInTheWindowAndTheLastIsWrittenAsPng) {
    ASSERT_EQ(Run("--window --frames 150 --screenshot " + In("start.png")), 0) << errors;
    EXPECT_NE(errors.find("stopped after 150 frames"), std::string::npos) << errors;
    display::Image shot = Shot("start.png");
    EXPECT_EQ(shot.width, 405);
    EXPECT_EQ(shot.height, 720);
    EXPECT_EQ(pixels::Share(shot, {0, 0, shot.width, shot.height},
                            pixels::Rgb(display::GlRenderer::kSkyColour), 1),
              0.0);
    // The bar: 520 x 24 at 480 below the centre of a 720 x 1280 screen, drawn at 405 / 720.
    const glm::u8vec4 fill = shot.At(70, 630);
    const glm::u8vec4 track = shot.At(330, 630);
    const glm::ivec3 fill_rgb{fill.r, fill.g, fill.b};
    const glm::ivec3 track_rgb{track.r, track.g, track.b};
    EXPECT_FALSE(pixels::Near(fill, track_rgb, 8));
    EXPECT_EQ(pixels::Share(shot, {60, 626, 200, 634}, fill_rgb, 1), 1.0);
    EXPECT_EQ(pixels::Share(shot, {260, 626, 344, 634}, track_rgb, 1), 1.0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "save.db"));
}

// The window's libraries are loaded for a window only: the dynamic loader's own account of
// what it loaded (LD_DEBUG, on the error output) names none of them in a headless run, and the
// window module with SDL2 and OpenGL in a windowed one.
TEST_F(ProgramWindowTest, OnlyAWindowedRunLoadsTheWindowLibraries) {
    auto loaded = [this](const std::string& args) {
        ::setenv("LD_DEBUG", "libs", 1);
        const int status = Run(args);
        ::unsetenv("LD_DEBUG");
        EXPECT_EQ(status, 0) << errors;
        return errors;
    };
    const std::vector<std::string> window_stack{"qxgame_window", "libSDL2", "libOpenGL",
                                                "libGLX",        "libX11",  "libfreetype"};
    const std::string headless = loaded("--frames 1");
    ASSERT_NE(headless.find("calling init"), std::string::npos) << "no loader account";
    for (const std::string& library : window_stack) {
        EXPECT_EQ(headless.find(library), std::string::npos) << library;
    }
    const std::string windowed = loaded("--window --frames 1");
    for (const char* library : {"qxgame_window", "libSDL2", "libOpenGL"}) {
        EXPECT_NE(windowed.find(library), std::string::npos) << library;
    }
}

TEST_F(ProgramWindowTest, AWindowOfAnotherShapeShowsTheGameBetweenBars) {
    ASSERT_EQ(Run("--window --size 600x400 --frames 2 --screenshot " + In("wide.png")), 0)
        << errors;
    display::Image shot = Shot("wide.png");
    ASSERT_EQ(shot.width, 600);
    ASSERT_EQ(shot.height, 400);
    // 720 x 1280 fitted into 400 high is 225 wide, centred: 187 pixels of bar each side.
    const glm::ivec3 bar = pixels::Rgb(display::GlRenderer::kBarColour);
    EXPECT_EQ(pixels::Share(shot, {0, 0, 186, 400}, bar, 1), 1.0);
    EXPECT_EQ(pixels::Share(shot, {414, 0, 600, 400}, bar, 1), 1.0);
    // Between them the game: the loading window's picture, without bar colour.
    EXPECT_EQ(pixels::Share(shot, {189, 0, 411, 300}, bar, 1), 0.0);
}

// In real time the window plays until it is closed; closing it once the game is drawing ends
// the program as an interrupt would: status 0, and the save store whole with every record as
// it was.
TEST_F(ProgramWindowTest, ClosingTheWindowEndsRealTimePlayAndKeepsTheSave) {
    // What the centre of the window shows at start-up (the loading window's picture) is the
    // sign that the game is drawing.
    ASSERT_EQ(Run("--window --size 360x640 --frames 2 --screenshot " + In("first.png")), 0)
        << errors;
    const display::Image first = Shot("first.png");
    ASSERT_FALSE(first.empty());
    const glm::u8vec4 centre = first.At(first.width / 2, first.height / 2);
    const std::filesystem::path save = dir_ / "data" / "save.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE save_data SET value = json_set(value, '$.Gem', 250) "
                           "WHERE key = 'BaseData'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::vector<std::string> before = SavedRecords(save);
    ASSERT_NE(std::find_if(before.begin(), before.end(),
                           [](const std::string& r) { return r.find("\"Gem\":250") != r.npos; }),
              before.end());

    pid_t game = Start("--window --size 360x640");
    ASSERT_GT(game, 0);
    std::string why;
    bool asked = x_window::CloseWhenShowing("qxgame", {centre.r, centre.g, centre.b}, 60s, &why);
    std::optional<int> status = WaitForExit(game, 60s);
    ASSERT_TRUE(asked) << why;
    ASSERT_EQ(status, 0) << "the game did not end by itself after its window closed: " << errors;
    // It was drawn, so at least one frame ran before the close.
    EXPECT_NE(errors.find("stopped after"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("stopped after 0 frames"), std::string::npos) << errors;
    EXPECT_EQ(SavedRecords(save), before);
}

// The window only reads the game: the example script gives the same trace, line for line, with
// and without it.
TEST_F(ProgramWindowTest, TheSameScriptGivesTheSameTraceWithOrWithoutTheWindow) {
    const std::string script = std::string("'") + QX_SOURCE_DIR + "/tests/app/scripts/example.txt'";
    ASSERT_EQ(Run("--script " + script + " --trace " + In("headless.jsonl")), 0) << errors;
    std::filesystem::remove_all(dir_ / "data");
    ASSERT_EQ(Run("--window --script " + script + " --trace " + In("window.jsonl")), 0) << errors;
    std::string headless = Read("headless.jsonl");
    EXPECT_NE(headless.find("\"frame\":"), std::string::npos);
    EXPECT_EQ(Read("window.jsonl"), headless);
}

// Behind the main screen the level waits in the idle view: the band between the row of levels
// and the start hint shows the road, its walls and the player: more than one colour of some size,
// none of them covering the band and hardly any sky.
TEST_F(ProgramWindowTest, TheIdleLevelShowsBehindTheMainScreen) {
    std::string script = Script(
        "main.txt", "until-window 250 10\nscreenshot " + (dir_ / "main.png").string() + "\n");
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    display::Image shot = Shot("main.png");
    ASSERT_GT(shot.height, 0);
    const pixels::Rect band{0, shot.height * 3 / 10, shot.width, shot.height * 6 / 10};
    std::map<std::tuple<int, int, int>, int> colours;
    for (int y = band.y0; y < band.y1; ++y) {
        for (int x = band.x0; x < band.x1; ++x) {
            const glm::u8vec4 p = shot.At(x, y);
            ++colours[{p.r / 16, p.g / 16, p.b / 16}];
        }
    }
    const int area = pixels::Area(shot, band);
    int sizeable = 0;
    int largest = 0;
    for (const auto& [colour, count] : colours) {
        sizeable += count * 50 >= area ? 1 : 0;  // at least 2 % of the band
        largest = std::max(largest, count);
    }
    EXPECT_GE(sizeable, 2);
    EXPECT_LT(largest, area * 9 / 10);
    EXPECT_LT(pixels::Share(shot, band, pixels::Rgb(display::GlRenderer::kSkyColour)), 0.05);
}

// `screenshot FILE` writes the frame as it is at that point of the script; --screenshot the
// last one. With nothing run in between they are the same picture.
TEST_F(ProgramWindowTest, ScriptScreenshotsAreTakenWhereTheScriptSays) {
    std::string script =
        Script("shots.txt", "screenshot " + (dir_ / "first.png").string() +
                                "\nwait 0.5\nscreenshot " + (dir_ / "middle.png").string() + "\n");
    ASSERT_EQ(Run("--window --script " + script + " --screenshot " + In("last.png")), 0) << errors;
    display::Image first = Shot("first.png");
    display::Image middle = Shot("middle.png");
    display::Image last = Shot("last.png");
    EXPECT_EQ(first.width, 405);
    EXPECT_EQ(middle.rgba, last.rgba);

    // Without the window the command fails its line.
    EXPECT_EQ(Run("--script " + script), 3);
    EXPECT_NE(errors.find("line 1: screenshot"), std::string::npos) << errors;
}

TEST_F(ProgramWindowTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    EXPECT_EQ(Run("--window --frames 1 --screenshot " + In("no/such/folder/shot.png")), 1);
    EXPECT_NE(errors.find("shot.png"), std::string::npos) << errors;
    std::string script = Script(
        "bad.txt", "wait 0.1\nscreenshot " + (dir_ / "no" / "folder" / "a.png").string() + "\n");
    EXPECT_EQ(Run("--window --script " + script), 3);
    EXPECT_NE(errors.find("line 2: screenshot"), std::string::npos) << errors;
    EXPECT_EQ(Run("--frames 1 --screenshot " + In("shot.png")), 2);  // no window, no drawing
    EXPECT_NE(errors.find("needs --window"), std::string::npos) << errors;
}

}  // namespace

namespace {

// The share of `r`'s pixels for which `is` holds.
template <typename Pred>
double ShareWhere(const display::Image& shot, pixels::Rect r, Pred is) {
    r = pixels::Clamp(shot, r);
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            n += is(glm::ivec3(shot.At(x, y))) ? 1 : 0;
        }
    }
    const int area = pixels::Area(shot, r);
    return area > 0 ? static_cast<double>(n) / area : 0.0;
}

// A player's first look, as a person sees it: the main screen with its level label and start
// hint over the idle level, then the run down the road after the first touch.
TEST_F(ProgramWindowTest, TheMainScreenAndTheFirstRunAreDrawn) {
    std::string script =
        Script("play.txt", "until-window 250 10\nscreenshot " + (dir_ / "main.png").string() +
                               "\ndrag 200 600 201 600 0.1\n"
                               "wait 3\nscreenshot " +
                               (dir_ / "run.png").string() + "\n");
    ASSERT_EQ(Run("--window --script " + script), 0) << errors;
    const display::Image main = Shot("main.png");
    const display::Image run = Shot("run.png");
    ASSERT_EQ(main.width, 405);
    ASSERT_EQ(run.width, 405);
    EXPECT_FALSE(pixels::Blank(main));
    EXPECT_FALSE(pixels::Blank(run));

    // 720 x 1280 screen units drawn at 405 x 720: the label 400 x 60 at 520 above the centre,
    // the start hint 90 x 110 at 250 below it.
    const pixels::Rect label{90, 52, 315, 84};
    const double ink = ShareWhere(main, label, [](glm::ivec3 p) {
        return p.b < 110 && p.r < 80 && p.b > p.r;  // the label's dark navy
    });
    EXPECT_GT(ink, 0.03) << "no text where the level label is";
    EXPECT_LT(ink, 0.6) << "a block, not text, where the level label is";
    const pixels::Rect hint{182, 476, 222, 526};
    EXPECT_GT(ShareWhere(main, hint,
                         [](glm::ivec3 p) { return p.r > p.g && p.g > p.b && p.r - p.b > 40; }),
              0.9)
        << "the start hint's skin colour is missing";

    // After the start: the road (blue-grey) fills the lower half, its orange walls run along
    // the sides, and the player (white, shaded) stands in the middle of the picture.
    const pixels::Rect lower{0, 360, 405, 720};
    EXPECT_GT(ShareWhere(run, lower,
                         [](glm::ivec3 p) {
                             return p.b >= p.r && std::abs(p.r - p.g) < 24 && p.r > 40 && p.r < 150;
                         }),
              0.3)
        << "no road in the lower half";
    EXPECT_GT(ShareWhere(run, {0, 0, 405, 720},
                         [](glm::ivec3 p) { return p.r > p.g && p.g > p.b && p.r - p.b > 80; }),
              0.05)
        << "no walls along the road";
    EXPECT_GT(ShareWhere(run, {150, 280, 255, 400},
                         [](glm::ivec3 p) {
                             return std::min({p.r, p.g, p.b}) > 170;
                         }),
              0.2)
        << "no player in the middle";
}

}  // namespace
