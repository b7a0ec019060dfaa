/*
 * Drives a real window over a small scene that holds one UI camera. Input is simulated by pushing
 * events onto SDL's queue before a frame is shown, and the effect is read from the frame's result
 * or from the camera's pointer. Screenshots go to a directory made for the test and are loaded
 * back to check their size.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/window_run.h"
#include "display/image.h"
#include "engine/scene.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "tests/support/unique_temp_dir.h"

namespace {

// The program's window: it reports being closed, takes screenshots of the scene as it is,
// and hands the mouse to the scene only when asked to.
class GameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::UniqueTempDir("qx_game_window_");
        // Cleared first, so that files left under the same path cannot pass for this run's
        // screenshots.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::SceneObject* ui = scene_.CreateObject("UIRoot");
        scene_.CreateObject("UICamera", ui)->AddComponent<engine::ui::UiCamera>();
        // The scene keeps ownership; this pointer is good only while the camera's object lives.
        camera_ = ui->GetComponentInChildren<engine::ui::UiCamera>();
        options_.window = true;
        options_.window_size = {360, 640};
        ASSERT_EQ(app::WindowUnavailable(), "");
        std::string why;
        window_ = app::GameWindow::Open(options_, &why);
        ASSERT_NE(window_, nullptr) << why;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The position is the middle of the 360 by 640 window. The button fields are filled in
    // whatever the type, so this suits only mouse button events.
    void Push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 180;
        e.button.y = 320;
        SDL_PushEvent(&e);
    }

    std::filesystem::path dir_;
    engine::Scene scene_;
    engine::ui::UiCamera* camera_ = nullptr;
    app::AppOptions options_;
    // Declared last and so destroyed first, while the scene and options still exist.
    std::unique_ptr<app::GameWindow> window_;
};

TEST_F(GameWindowTest, ShowsFramesUntilClosed) {
    EXPECT_TRUE(window_->ShowFrame(scene_, false));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window_->ShowFrame(scene_, false));
    // No second quit event is pushed: once closed, the window must keep reporting it.
    EXPECT_FALSE(window_->ShowFrame(scene_, false));
}

TEST_F(GameWindowTest, TheMouseReachesThePointerOnlyInPlay) {
    Push(SDL_MOUSEBUTTONDOWN);
    window_->ShowFrame(scene_, false);
    EXPECT_TRUE(camera_->pointer().Idle());
    // Pushed anew, so the check does not rely on the first press still being queued.
    Push(SDL_MOUSEBUTTONDOWN);
    window_->ShowFrame(scene_, true);
    EXPECT_FALSE(camera_->pointer().Idle());
}

TEST_F(GameWindowTest, ScreenshotsHaveTheWindowsSizeOrSayWhyNot) {
    scene_.CreateObject("Sprite", scene_.Find("UIRoot"))->AddComponent<engine::ui::Sprite>();
    std::string why;
    ASSERT_TRUE(window_->Screenshot(scene_, dir_ / "shot.png", &why)) << why;
    std::optional<display::Image> shot = display::LoadImageFile(dir_ / "shot.png", &why);
    ASSERT_TRUE(shot) << why;
    EXPECT_EQ(shot->width, 360);
    EXPECT_EQ(shot->height, 640);
    // The parent directory was never created, so the file cannot be written, and the message must
    // name it.
    EXPECT_FALSE(window_->Screenshot(scene_, dir_ / "missing" / "shot.png", &why));
    EXPECT_NE(why.find("shot.png"), std::string::npos);
}

}  // namespace
