/*
 * Checks that vibration clips on a timeline reach the device with the right length and amplitude.
 * A small timeline is parsed from JSON and put on a director beside a character entity; playing it
 * through the entity leaves calls in the host's log, which the case compares as text. The asset's
 * own amplitude rule is tested apart, without a scene.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/timeline/timeline_asset.h"
#include "engine/timeline/timeline_director.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "play/timeline/qx_character_entity.h"
#include "play/timeline/vibration_track.h"
#include "tests/play/level_fixture.h"

namespace play_test {
namespace {

using ::testing::ElementsAre;

TEST(VibrationAssetTest, ThePlayableTakesTheClipsAmplitude) {
    play::VibrationAsset asset;
    EXPECT_EQ(asset.VibrationAmplitude, 20);
    EXPECT_EQ(asset.m_vibrationBehaviour.VibrationAmplitude, 10);
    // The clip's amplitude goes into the playable that is returned, while the shared template
    // keeps its 10.
    asset.VibrationAmplitude = 30;
    EXPECT_EQ(asset.CreatePlayable().VibrationAmplitude, 30);
    EXPECT_EQ(asset.m_vibrationBehaviour.VibrationAmplitude, 10) << "the template is kept";
}

// A character model's timeline vibrates the device through its vibration track and the
// vibration manager: one call per clip with its length and amplitude, none with the saved
// switch off or without a manager.
class VibrationTrackTest : public LevelFixture {
  protected:
    VibrationTrackTest() {
        std::string error;
        // The clips overlap, the second leaves out its amplitude to get the default of 20, and the
        // third is shorter than a millisecond.
        auto asset = engine::TimelineAsset::FromJson(nlohmann::json::parse(R"({
            "vibrations": [{"start": 0.0, "duration": 0.35, "amplitude": 30},
                           {"start": 0.1, "duration": 0.2},
                           {"start": 0.2, "duration": 0.0005, "amplitude": 5}],
            "duration": 0.4})"),
                                                     error);
        EXPECT_TRUE(asset) << error;
        engine::Scene::WakeBatch batch(scene);
        engine::SceneObject* model = scene.CreateObject("Weapon");
        director = model->AddComponent<engine::TimelineDirector>();
        // EXPECT_TRUE does not stop the constructor, so a failed parse falls back to an empty
        // timeline instead of dereferencing an empty result.
        director->SetAsset(std::make_shared<const engine::TimelineAsset>(
            asset ? std::move(*asset) : engine::TimelineAsset{}));
        entity = model->AddComponent<play::QxCharacterEntity>();
    }
    // The switch is static and would otherwise carry over into later tests.
    ~VibrationTrackTest() override { platform::QxSdkMgr::SetVibrationSwitch({}); }
    void PlayThrough() {
        entity->PlayTimeline();
        // Longer than the 0.4 s timeline, so every clip has started and ended.
        RunSeconds(0.5);
    }

    engine::TimelineDirector* director = nullptr;
    play::QxCharacterEntity* entity = nullptr;
};

TEST_F(VibrationTrackTest, EachClipVibratesForItsLengthAtItsAmplitude) {
    PlayThrough();
    // Lengths are whole milliseconds, cut down: 0.35 s gives 350, and 0.0005 s is half a
    // millisecond and gives 0.
    EXPECT_THAT(Vibrations(),
                ElementsAre("VibrateOnce(350,30)", "VibrateOnce(200,20)", "VibrateOnce(0,5)"));

    host->calls.clear();
    platform::QxSdkMgr::SetVibrationSwitch([] { return false; });
    director->Stop();
    PlayThrough();
    EXPECT_TRUE(Vibrations().empty()) << "the vibration setting is off";

    // The switch that answered false is taken off first, so the silence below can only come from
    // the missing manager.
    platform::QxSdkMgr::SetVibrationSwitch({});
    scene.DestroyImmediate(&platform::QxSdkMgr::Instance()->object());
    director->Stop();
    PlayThrough();
    EXPECT_TRUE(Vibrations().empty()) << "no vibration manager";
}

}  // namespace
}  // namespace play_test
