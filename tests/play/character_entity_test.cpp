/*
 * Plays the timelines of a weapon model's entity and checks what comes out of them: callbacks,
 * shot cameras, vibrations and hurt effects. Most tests use the shipped normal model placed under
 * a player, while the last two build an entity around a timeline written as JSON. Those two depend
 * on the order of waking, since the entity binds the director's tracks and checks the shots when
 * it wakes. A recorder component owns the callbacks and notes when each came.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/log.h"
#include "engine/render/particle_system.h"
#include "engine/timeline/timeline_director.h"
#include "play/timeline/qx_character_entity.h"
#include "tests/play/level_fixture.h"

namespace play_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Owns the entity's callbacks and notes the real time of each call.
class Calls : public engine::Component {
  public:
    std::vector<double> fly;
    std::vector<double> hurt;
    std::vector<double> done;
    void Fly() { fly.push_back(Now()); }
    void Hurt() { hurt.push_back(Now()); }
    void Done() { done.push_back(Now()); }

  private:
    double Now() const { return scene().clock().real_time_since_startup; }
};

// Returns an asset in either case: if the JSON isn't a valid timeline, the error is recorded and
// an empty timeline stands in, so that the optional is not read while empty. EXPECT is used
// because ASSERT can't leave a function that returns a value.
std::shared_ptr<const engine::TimelineAsset> Timeline(const char* json) {
    std::string error;
    auto asset = engine::TimelineAsset::FromJson(nlohmann::json::parse(json), error);
    EXPECT_TRUE(asset.has_value()) << error;
    return std::make_shared<const engine::TimelineAsset>(asset ? std::move(*asset)
                                                               : engine::TimelineAsset{});
}

// The player wearing the shipped normal-level weapon model, in a level with its cameras.
class CharacterEntityTest : public LevelFixture {
  protected:
    // The entity and the director are components of the same model object, so destroying the model
    // removes both.
    CharacterEntityTest() {
        engine::SceneObject* player = scene.CreateObject("Player");
        model = Instantiate("Facade/Weapons/Normal/2001", player);
        entity = model->GetComponent<play::QxCharacterEntity>();
        director = model->GetComponent<engine::TimelineDirector>();
        calls = scene.CreateObject("calls")->AddComponent<Calls>();
    }

    // Builds an entity whose director holds `asset`; `before_wake` runs before the wake hooks.
    template <class BeforeWake>
    play::QxCharacterEntity* EntityWith(std::shared_ptr<const engine::TimelineAsset> asset,
                                        BeforeWake before_wake) {
        // Holds back the wake hooks until the function returns. The entity is added before its
        // director, and without the batch it would wake with no director to find and before the
        // caller could bind anything.
        engine::Scene::WakeBatch batch(scene);
        engine::SceneObject* o = scene.CreateObject("Weapon");
        auto* made = o->AddComponent<play::QxCharacterEntity>();
        o->AddComponent<engine::TimelineDirector>()->SetAsset(std::move(asset));
        before_wake(*o->GetComponent<engine::TimelineDirector>());
        return made;
    }

    // Gives the time of the first signal with that name. A missing one is reported as a failure
    // and yields 0.
    double SignalTime(const std::string& name) const {
        for (const auto& s : director->asset()->signals) {
            if (s.name == name) {
                return s.time;
            }
        }
        ADD_FAILURE() << "no signal " << name;
        return 0;
    }

    engine::SceneObject* model = nullptr;
    play::QxCharacterEntity* entity = nullptr;
    engine::TimelineDirector* director = nullptr;
    Calls* calls = nullptr;
};

// Runs the whole fatality frame by frame, noting the brain's override camera after each step, and
// compares the resulting sequence.
TEST_F(CharacterEntityTest, TheNormalFatalityFliesOnceAndDrivesItsShotsAndVibrations) {
    ASSERT_NE(director->asset(), nullptr);
    const auto& shots = director->asset()->shots;
    ASSERT_FALSE(shots.empty());
    for (size_t i = 0; i < shots.size(); ++i) {  // bound to the level's cameras by name
        EXPECT_EQ(director->ShotCamera(i), cameras->GetVirtualCamera(shots[i].camera));
    }
    EXPECT_EQ(director->brain(), brain);
    engine::Animator* animator = director->BoundAnimator("PlayerModel");
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->object().parent(), model);

    entity->FlyCallback = {calls, &Calls::Fly};
    entity->PlayTimeline();
    std::vector<std::string> shown;  // the shot cameras the brain was given, in order
    for (int frame = 0; frame < 200; ++frame) {
        driver.Step();
        engine::VirtualCamera* c = brain->override_camera();
        std::string name = c != nullptr ? c->object().name() : "-";
        // Notes a camera only when it changes, so many frames on one shot leave a single entry; a
        // dash stands for no override.
        if (shown.empty() || shown.back() != name) {
            shown.push_back(name);
        }
    }

    ASSERT_EQ(calls->fly.size(), 1u);
    // No frame ran before PlayTimeline, so real time and timeline time start together. A signal is
    // raised on the first frame that reaches it, hence a tolerance of one step.
    EXPECT_NEAR(calls->fly[0], SignalTime("OnFly"), Step() + 1e-6);
    EXPECT_FALSE(director->IsPlaying());  // the knock stops the timeline
    EXPECT_THAT(shown, ElementsAre("FinishTrack", "BossFatality", "-"));
    EXPECT_EQ(animator->current_state(), "Fatality");
    // OnVibrate's long vibration, then the clip's own length and amplitude.
    EXPECT_THAT(Vibrations(), ElementsAre("VibrateOnce(200,20)", "VibrateOnce(350,30)"));
}

// The shipped timeline is stopped early by its own OnFly, yet the callback still comes after the
// full duration, so it doesn't depend on the director still playing.
TEST_F(CharacterEntityTest, PlayTimelineCallsBackAfterTheDurationUnlessTheEntityIsGone) {
    entity->PlayTimeline({calls, &Calls::Done});
    RunSeconds(director->duration() + 0.5);
    ASSERT_EQ(calls->done.size(), 1u);
    EXPECT_NEAR(calls->done[0], director->duration(), Step() + 1e-6);

    entity->PlayTimeline({calls, &Calls::Done});
    // The callback's owner is alive here; it is the loss of the entity that keeps the second call
    // from coming.
    scene.DestroyImmediate(model);
    RunSeconds(3);
    EXPECT_EQ(calls->done.size(), 1u);
}

TEST_F(CharacterEntityTest, OnFlyWithoutACallbackOnlyStopsTheTimeline) {
    entity->PlayTimeline();
    RunSeconds(0.3);
    // Makes sure that the timeline's own OnFly hasn't come yet, as otherwise the direct call below
    // would prove nothing.
    ASSERT_TRUE(director->IsPlaying());
    entity->OnFly();
    EXPECT_FALSE(director->IsPlaying());
    EXPECT_EQ(director->time(), 0);
    EXPECT_THAT(calls->fly, IsEmpty());
}

TEST_F(CharacterEntityTest, TheHurtEffectHookPlaysEveryParticleSystemUnderItsObject) {
    engine::SceneObject* effect = model->FindChild("HurtEffect");
    ASSERT_NE(effect, nullptr);
    // Added after the model woke, so the hook must also reach systems that weren't there at that
    // time.
    engine::SceneObject* spark = scene.CreateObject("Spark", effect);
    auto* sparks = spark->AddComponent<engine::ParticleSystem>();
    auto* own = effect->GetComponent<engine::ParticleSystem>();
    // Counts are compared with their values before the call, since a system may already have
    // played by then.
    const int sparks_before = sparks->play_count();
    const int own_before = own->play_count();
    ASSERT_EQ(entity->m_hurtEffGo.Get(), effect);  // named by the model
    entity->HurtCallback = {calls, &Calls::Hurt};
    entity->OnContinueHurtEff();
    EXPECT_EQ(own->play_count(), own_before + 1);
    EXPECT_EQ(sparks->play_count(), sparks_before + 1);
    EXPECT_EQ(calls->hurt.size(), 1u);

    entity->m_hurtEffGo.Set(nullptr);  // without the object only the callback comes
    entity->OnContinueHurtEff();
    EXPECT_EQ(sparks->play_count(), sparks_before + 1);
    EXPECT_EQ(calls->hurt.size(), 2u);
}

TEST_F(CharacterEntityTest, AnAnimationTrackBoundBeforeTheWakeKeepsItsAnimator) {
    engine::SceneObject* other = scene.CreateObject("Other");
    auto* own = other->AddComponent<engine::Animator>();
    // One track per outcome: PlayerModel is bound beforehand and must be left alone, Nobody
    // matches no object and stays unbound, and Other is found by name.
    auto asset = Timeline(R"({"animation_tracks": [
        {"name": "PlayerModel", "clips": [{"start": 0, "duration": 1, "state": "Fatality"}]},
        {"name": "Nobody", "clips": [{"start": 0, "duration": 1, "state": "x"}]},
        {"name": "Other", "clips": [{"start": 0, "duration": 1, "state": "x"}]}]})");
    // The binding is made inside the wake batch, so it is in place when the entity looks for
    // unbound tracks.
    play::QxCharacterEntity* made =
        EntityWith(asset, [&](engine::TimelineDirector& d) { d.BindAnimator("PlayerModel", own); });
    auto* d = made->m_playableDir.Get();

    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->BoundAnimator("PlayerModel"), own);
    EXPECT_EQ(d->BoundAnimator("Nobody"), nullptr);
    EXPECT_EQ(d->BoundAnimator("Other"), own);  // found by the scene object's name
}

TEST_F(CharacterEntityTest, AShotNamedAfterNoCameraKindIsAnErrorWhenTheEntityWakes) {
    // Has to exist before the entity is built, because the error is logged while EntityWith is
    // closing its batch.
    engine::log::Capture log;
    EntityWith(Timeline(R"({"camera_shots": [{"start": 0, "duration": 1, "camera": "Crane"},
                                            {"start": 1, "duration": 1, "camera": "Run"}]})"),
               [](engine::TimelineDirector&) {});
    const std::vector<std::string> errors = Errors(log);
    // Exactly one error also shows that the second shot, Run, was accepted.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("Crane"));
}

}  // namespace
}  // namespace play_test
