#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/headless_game.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "tests/support/unique_temp_dir.h"

namespace app_test {

// The real program booted headless on a fresh data folder of its own, with its trace kept in
// memory. Boot() may be called again to restart on the same folder (what the save holds);
// OnBoot() lets a test place its own objects in every booted scene. Advertisements end with
// success again after each test.
class HeadlessGameTest : public ::testing::Test {
  protected:
    explicit HeadlessGameTest(std::string_view folder_prefix) : prefix_(folder_prefix) {}

    void SetUp() override {
        dir_ = test_support::UniqueTempDir(prefix_);
        std::filesystem::remove_all(dir_);
        Boot();
    }
    void TearDown() override {
        game_.reset();
        platform::QxSdkMgr::SetOffDeviceAds(platform::OffDeviceAds::Succeed);
        std::filesystem::remove_all(dir_);
    }
    // Starts the program anew: the trace goes to `trace` (the in-memory one by default), and a
    // script may run at most `max_frames` frames.
    void Boot(std::optional<int64_t> max_frames = std::nullopt, std::ostream* trace = nullptr) {
        game_.reset();
        std::string error;
        game_ =
            app::HeadlessGame::Boot({dir_, trace != nullptr ? trace : &trace_, max_frames}, &error);
        ASSERT_NE(game_, nullptr) << error;
        OnBoot();
    }
    virtual void OnBoot() {}

    // The in-memory trace so far, one parsed object a line.
    std::vector<nlohmann::json> Trace() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    // Plays `script`. A script that fails fails the test and stops it there: the failure is
    // thrown, since a fatal assertion inside a helper would only leave the helper.
    void Play(const std::string& script) {
        const app::ScriptOutcome outcome = game_->Play(script);
        if (!outcome.ok()) {
            throw std::runtime_error("script failed: " + outcome.Describe());
        }
    }

    // The script's notes in the trace so far (the taps that found nothing to press), in order.
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        for (const nlohmann::json& entry : Trace()) {
            if (entry.contains("note")) {
                notes.push_back(entry["note"]);
            }
        }
        return notes;
    }

    // How many times `event` is in the trace so far.
    int Count(const char* event) const {
        int n = 0;
        for (const nlohmann::json& line : Trace()) {
            n += line.value("event", "") == event ? 1 : 0;
        }
        return n;
    }

    std::filesystem::path dir_;
    std::ostringstream trace_;
    std::unique_ptr<app::HeadlessGame> game_;

  private:
    std::string prefix_;
};

}  // namespace app_test
