/*
 * Checks the sound manager through its static calls, reading results from the scene's audio mixer
 * and from the manager's two sources. Effects depend on the music switch, and background music
 * fades according to the music volume, both supplied by the fixture through callbacks. Time moves
 * only when a test drives the virtual clock, so fades can be checked frame by frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/sound/qx_sound_mgr.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/click_listener.h"
#include "engine/virtual_clock_driver.h"

namespace {

using core::QxSoundMgr;
using core::UISoundEffectType;
using Kind = engine::AudioEvent::Kind;

class SoundMgrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The callbacks read the fixture's members at each call, so a test changes the switch or
        // the volume by plain assignment.
        QxSoundMgr::SetMusicSwitchSource([this] { return music_on; });
        QxSoundMgr::SetMusicVolumeSource([this] { return music_volume; });
        mgr = scene.CreateObject("SoundMgr")->AddComponent<QxSoundMgr>();
    }
    void TearDown() override {
        // The sources are set through static functions and capture this fixture, so they are
        // cleared before it is destroyed.
        QxSoundMgr::SetMusicSwitchSource(nullptr);
        QxSoundMgr::SetMusicVolumeSource(nullptr);
    }
    std::vector<std::string> Sounding() { return engine::AudioMixer::Of(scene)->Sounding(); }
    const std::vector<engine::AudioEvent>& Record() {
        return engine::AudioMixer::Of(scene)->record();
    }

    bool music_on = true;
    float music_volume = 1;
    engine::Scene scene;
    // Holds on to the scene, so it must be declared after it.
    engine::VirtualClockDriver driver{scene};
    QxSoundMgr* mgr = nullptr;
};

TEST_F(SoundMgrTest, WakingMakesBothChannelsAndLoadsEveryEffectClip) {
    ASSERT_NE(mgr->SoundEffSource(), nullptr);
    ASSERT_NE(mgr->BgMusicSource(), nullptr);
    EXPECT_EQ(mgr->SoundEffSource()->object().name(), "SoundEffectSource");
    EXPECT_EQ(mgr->BgMusicSource()->object().name(), "BgMusicSource");
    // E_MAX is the end mark and has no clip. The loop relies on the values between the two being
    // consecutive.
    for (int v = static_cast<int>(UISoundEffectType::E_ATTACK);
         v < static_cast<int>(UISoundEffectType::E_MAX); ++v) {
        auto name = QxSoundMgr::GetSoundEffectName(static_cast<UISoundEffectType>(v));
        EXPECT_NE(mgr->GetAudioClip(name), nullptr) << name;
    }
    EXPECT_NE(mgr->GetAudioClip("click"), nullptr);
}

TEST_F(SoundMgrTest, EffectsAreSuppressedWhileTheMusicSwitchIsOff) {
    music_on = false;
    // The three calls cover a one-shot by type, a loop by type and a play by name, since each must
    // respect the switch.
    QxSoundMgr::PlaySE(UISoundEffectType::E_GEM_COLLECTED, false);
    QxSoundMgr::PlaySE(UISoundEffectType::E_BURST_COLLECTED, true);
    QxSoundMgr::PlaySE("key_collected");
    EXPECT_TRUE(Sounding().empty());
    EXPECT_TRUE(Record().empty());

    music_on = true;  // only later calls sound
    EXPECT_TRUE(Sounding().empty());
    QxSoundMgr::PlaySE("key_collected");
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"key_collected"}));
}

TEST_F(SoundMgrTest, OneShotsOverlapAndALoopReplacesTheLoopBefore) {
    QxSoundMgr::PlaySE(UISoundEffectType::E_GEM_COLLECTED, false);
    QxSoundMgr::PlaySE(UISoundEffectType::E_ATTACK, false);
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"gem_collected", "attack"}));

    // Clears the one-shots so that the next list can hold nothing but loops.
    QxSoundMgr::StopSoundEffect();
    QxSoundMgr::PlaySE(UISoundEffectType::E_BURST_COLLECTED, true);
    QxSoundMgr::PlaySE(UISoundEffectType::E_FLY, true);
    driver.Run(200);  // both clips are far shorter: only a loop keeps sounding
    EXPECT_EQ(Sounding(), (std::vector<std::string>{"fly"}));

    // Adds a one-shot over the running loop, so the single stop has to silence both.
    QxSoundMgr::PlaySE("attack");
    QxSoundMgr::StopSoundEffect();
    EXPECT_TRUE(Sounding().empty());
}

TEST_F(SoundMgrTest, UnknownNamesAndTypesPlayNothing) {
    engine::log::Capture log;
    EXPECT_EQ(QxSoundMgr::GetSoundEffectName(UISoundEffectType::E_MAX), "");
    // Counted before the PlaySE calls below, so the one error belongs to the name lookup.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
    // The 52 is the numeric value of E_MAX, so adding an effect type before it changes this text.
    EXPECT_TRUE(
        log.Contains(engine::log::Level::Error, "PlayUiSeByAb, type is not exist, type=52"));
    QxSoundMgr::PlaySE(UISoundEffectType::E_MAX, false);
    QxSoundMgr::PlaySE("no_such_clip");
    QxSoundMgr::PlaySE("");
    EXPECT_TRUE(Record().empty());
    // These two clip names are not the lower-case form of their enum names, unlike gem_collected
    // for E_GEM_COLLECTED.
    EXPECT_EQ(QxSoundMgr::GetSoundEffectName(UISoundEffectType::E_COMMON_BUTTON_CLICK), "click");
    EXPECT_EQ(QxSoundMgr::GetSoundEffectName(UISoundEffectType::E_UP_GRADE), "upgrade");
}

TEST_F(SoundMgrTest, WithoutAManagerCallsDoNothing) {
    scene.DestroyImmediate(&mgr->object());
    ASSERT_EQ(QxSoundMgr::Instance(), nullptr);
    QxSoundMgr::PlaySE("attack");
    QxSoundMgr::StopSoundEffect();
    EXPECT_FALSE(QxSoundMgr::PlayBgMusic("level_pass", true));
    // With no manager the overload by type returns true and the one by name false, so true does
    // not mean that music is playing.
    EXPECT_TRUE(QxSoundMgr::PlayBgMusic(core::BgMusicType::E_LOGIN, true));
    EXPECT_TRUE(Record().empty());
}

TEST_F(SoundMgrTest, AClickPlaysTheClickSoundUnlessMuted) {
    auto* button = scene.CreateObject("Button")->AddComponent<engine::ui::ClickListener>();
    button->OnClickPlayDefaultSound();
    button->MuteAudio = true;
    button->OnClickPlayDefaultSound();
    ASSERT_EQ(Record().size(), 1u);
    EXPECT_EQ(Record()[0].clip, "click");
}

TEST_F(SoundMgrTest, MusicAtVolumeZeroSwitchesAtOnce) {
    music_volume = 0;
    // The result is false although the switch takes place, as the next lines show.
    EXPECT_FALSE(QxSoundMgr::PlayBgMusic("level_pass", true));
    EXPECT_TRUE(mgr->BgMusicSource()->IsPlaying());
    EXPECT_TRUE(mgr->BgMusicSource()->loop);
    ASSERT_NE(mgr->BgMusicSource()->clip(), nullptr);
    EXPECT_EQ(mgr->BgMusicSource()->clip()->name, "level_pass");
}

TEST_F(SoundMgrTest, MusicFadesOutThenTheNewClipFadesIn) {
    // This step comes first because the fade takes its first step inside PlayBgMusic and needs a
    // frame time by then.
    driver.Step();  // a frame time of 0.02 s: 0.05 volume units a frame
    QxSoundMgr::PlayBgMusic("bonusTime", true);
    engine::AudioSource* music = mgr->BgMusicSource();
    EXPECT_NEAR(music->volume(), 0.95f, 1e-4f);  // the first step in the same frame
    driver.Run(10);
    EXPECT_FALSE(music->IsPlaying());
    // Ten more frames at 0.05 take 0.95 down to 0.45. The old volume fades out first even though
    // no clip was playing.
    EXPECT_NEAR(music->volume(), 0.45f, 1e-3f);
    // About nine frames use up the remaining 0.45, then the new clip starts near zero, hence the
    // bound of 0.1.
    driver.Run(10);
    EXPECT_TRUE(music->IsPlaying());
    ASSERT_NE(music->clip(), nullptr);
    EXPECT_EQ(music->clip()->name, "bonusTime");
    EXPECT_LT(music->volume(), 0.1f);
    // A full rise at 0.05 a frame takes 20 frames. The spare ones show that the volume stops at
    // exactly 1.
    driver.Run(25);
    EXPECT_EQ(music->volume(), 1.0f);
}

}  // namespace
