#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/driver/headless_game.h"
#include "display/screen.h"
#include "tests/support/unique_temp_dir.h"

namespace drawn_game_test {

// The real program in process, in a fresh data folder, with the window's renderer to draw it
// at 405 x 720: a test calls Boot, plays script text and captures what the screen shows.
class DrawnGameTest : public ::testing::Test {
  protected:
    void TearDown() override {
        game.reset();
        screen.reset();
        if (!dir.empty()) {
            std::filesystem::remove_all(dir);
        }
    }

    // Makes the data folder `dir` (a new one named after `prefix`), runs `prepare` on it (to
    // put files there before start-up), opens the screen and boots the game, on the login road
    // with `login`; a failed test when either cannot start.
    template <class Prepare>
    void Boot(const std::string& prefix, bool login, Prepare prepare) {
        dir = test_support::UniqueTempDir(prefix);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prepare();
        std::string why;
        screen = display::Screen::Open({405, 720, true, false, prefix}, &why);
        ASSERT_NE(screen, nullptr) << why;
        game = app::HeadlessGame::Boot({dir / "data", &trace, std::nullopt, login}, &why);
        ASSERT_NE(game, nullptr) << why;
    }

    void Play(const std::string& script) {
        const app::ScriptOutcome outcome = game->Play(script);
        ASSERT_TRUE(outcome.ok()) << outcome.Describe();
    }

    std::filesystem::path dir;
    std::ostringstream trace;  // the run's trace, JSON Lines
    std::unique_ptr<display::Screen> screen;
    std::unique_ptr<app::HeadlessGame> game;
};

}  // namespace drawn_game_test
