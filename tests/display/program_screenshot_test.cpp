#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/gl_renderer.h"
#include "display/image.h"
#include "tests/display/pixels.h"
#include "tests/support/unique_temp_dir.h"

namespace {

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

    // The exit status of `qxgame ARGS --data-dir <temp>`; its error output in `errors`.
    int Run(const std::string& args) {
        std::string command = std::string("'") + QX_QXGAME + "' " + args + " --data-dir '" +
                              (dir_ / "data").string() + "' 2>'" + (dir_ / "stderr").string() +
                              "' >/dev/null";
        int status = std::system(command.c_str());
        std::ifstream in(dir_ / "stderr");
        errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// At start-up no screen is open yet and no level camera exists: the frame is the empty view,
// the sky colour from edge to edge. The main screen's checks take this test's place when it
// exists (its start button's colour, the level's track and player in the lower half).
TEST_F(ProgramWindowTest, FramesRunInTheWindowAndTheLastIsWrittenAsPng) {
    ASSERT_EQ(Run("--window --frames 20 --screenshot " + In("start.png")), 0) << errors;
    EXPECT_NE(errors.find("stopped after 20 frames"), std::string::npos) << errors;
    display::Image shot = Shot("start.png");
    EXPECT_EQ(shot.width, 405);
    EXPECT_EQ(shot.height, 720);
    EXPECT_EQ(pixels::Share(shot, {0, 0, shot.width, shot.height},
                            pixels::Rgb(display::GlRenderer::kSkyColour), 1),
              1.0);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "save.db"));
}

TEST_F(ProgramWindowTest, AWindowOfAnotherShapeShowsTheGameBetweenBars) {
    ASSERT_EQ(Run("--window --size 600x400 --frames 2 --screenshot " + In("wide.png")), 0)
        << errors;
    display::Image shot = Shot("wide.png");
    ASSERT_EQ(shot.width, 600);
    ASSERT_EQ(shot.height, 400);
    // 720 x 1280 fitted into 400 high is 225 wide, centred: 187 pixels of bar each side.
    const glm::ivec3 bar = pixels::Rgb(display::GlRenderer::kBarColour);
    const glm::ivec3 sky = pixels::Rgb(display::GlRenderer::kSkyColour);
    EXPECT_EQ(pixels::Share(shot, {0, 0, 186, 400}, bar, 1), 1.0);
    EXPECT_EQ(pixels::Share(shot, {414, 0, 600, 400}, bar, 1), 1.0);
    EXPECT_EQ(pixels::Share(shot, {189, 0, 411, 400}, sky, 1), 1.0);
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
