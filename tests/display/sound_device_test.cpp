#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "display/sound_device.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/log.h"
#include "tests/support/unique_temp_dir.h"

// The speakers through SDL's disk audio driver (no sound card needed): clips start on their
// channels and stop with their source; a clip whose file is missing or is no sound says so
// once and stays silent.
namespace {

using Kind = engine::AudioCue::Kind;

class SoundDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::UniqueTempDir("qx_sound_device_");
        std::filesystem::create_directories(dir_);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir_ / "out.raw").c_str(), 1);
        std::string why;
        device_ = display::SoundDevice::Open(&why);
        ASSERT_NE(device_, nullptr) << why;
    }
    void TearDown() override {
        device_.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove_all(dir_);
    }
    static engine::AudioCue Cue(Kind kind, uint32_t source, const engine::AudioClip* clip,
                                bool loop = false) {
        return {kind, source, clip, loop, 1.0f, 0.0, {}};
    }

    std::filesystem::path dir_;
    std::unique_ptr<display::SoundDevice> device_;
};

TEST_F(SoundDeviceTest, ClipsPlayOnTheirChannelsAndStopWithTheirSource) {
    auto click = engine::AudioClips::Global().Get("click");
    auto loop = engine::AudioClips::Global().Get("burst_collected");
    ASSERT_NE(click, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(device_->SoundingChannels(), 0);
    device_->Cue(Cue(Kind::Play, 1, loop.get(), true));
    device_->Cue(Cue(Kind::OneShot, 1, click.get()));
    device_->Cue(Cue(Kind::OneShot, 1, click.get()));  // one-shots overlap
    device_->Cue(Cue(Kind::OneShot, 2, click.get()));  // another source's
    EXPECT_EQ(device_->SoundingChannels(), 4);
    device_->Cue(Cue(Kind::Stop, 1, nullptr));
    EXPECT_EQ(device_->SoundingChannels(), 1);  // only the other source's one-shot
    device_->Cue(Cue(Kind::Play, 3, loop.get(), true));
    device_->Cue(Cue(Kind::Play, 3, loop.get(), true));  // a restart keeps one channel
    EXPECT_EQ(device_->SoundingChannels(), 2);
}

TEST_F(SoundDeviceTest, AClipThatCannotBeReadSaysSoOnceAndStaysSilent) {
    std::filesystem::create_directories(dir_ / "clips");
    { std::ofstream(dir_ / "clips" / "noise.wav") << "this is no sound"; }
    const engine::AudioClip missing{"missing", 1, dir_ / "clips" / "missing.wav"};
    const engine::AudioClip broken{"noise", 1, dir_ / "clips" / "noise.wav"};
    engine::log::Capture log;
    for (int i = 0; i < 3; ++i) {
        device_->Cue(Cue(Kind::Play, 1, &missing, true));
        device_->Cue(Cue(Kind::OneShot, 1, &broken));
    }
    EXPECT_EQ(device_->SoundingChannels(), 0);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "missing.wav"));
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "noise.wav"));
}

}  // namespace
