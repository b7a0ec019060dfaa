#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/window_run.h"
#include "engine/scene.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "tests/support/unique_temp_dir.h"

namespace {

// The program's window loop: it ends when the window is closed, in either clock, and still
// writes the screenshot of the last frame.
class WindowRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::UniqueTempDir("qx_window_run_");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SceneObject* ui = scene_.CreateObject("UIRoot");
        scene_.CreateObject("UICamera", ui)->AddComponent<engine::ui::UiCamera>();
        scene_.CreateObject("Sprite", ui)->AddComponent<engine::ui::Sprite>();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs until the window is closed after `calls` checks of the keep-running callback.
    int RunClosingAfter(app::AppOptions options, int calls, int64_t* frames) {
        int seen = 0;
        return app::RunInWindow(
            scene_, options,
            [&] {
                if (++seen == calls) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                }
                return true;
            },
            frames);
    }

    using SceneObject = engine::SceneObject;
    std::filesystem::path dir_;
    engine::Scene scene_;
};

TEST_F(WindowRunTest, ClosingTheWindowEndsAVirtualClockRun) {
    ASSERT_EQ(app::WindowUnavailable(), "");
    app::AppOptions options;
    options.window = true;
    options.frames = 1'000'000;
    options.screenshot = dir_ / "closed.png";
    int64_t frames = -1;
    EXPECT_EQ(RunClosingAfter(options, 3, &frames), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(scene_.clock().frame_count, 3);
    EXPECT_TRUE(std::filesystem::is_regular_file(options.screenshot));
}

TEST_F(WindowRunTest, ClosingTheWindowEndsARealTimeRun) {
    app::AppOptions options;
    options.window = true;
    int64_t frames = -1;
    EXPECT_EQ(RunClosingAfter(options, 4, &frames), 0);
    EXPECT_EQ(frames, 4);  // a frame after each check; the next one sees the close
}

TEST_F(WindowRunTest, AScreenshotThatCannotBeWrittenIsAnError) {
    app::AppOptions options;
    options.window = true;
    options.frames = 2;
    options.screenshot = dir_ / "missing" / "shot.png";
    int64_t frames = -1;
    EXPECT_EQ(RunClosingAfter(options, 100, &frames), 1);
    EXPECT_EQ(frames, 2);
}

}  // namespace
