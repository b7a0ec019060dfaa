/*
 * Holds the shipped character models and their data against the names the code looks up in them. A
 * table lists, for each model, the states, attacks and children expected; two parameterised tests
 * instantiate the model and check its animator and attack row, then its fatality timeline. Two
 * plain tests read the data files directly, without a level. A renamed state, child or signal
 * therefore fails here by name and not as something silently missing in play.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/templates/resource_data.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/timeline/timeline_director.h"
#include "play/characters/qx_character_base.h"
#include "play/timeline/character_anim_name.h"
#include "play/timeline/character_animator.h"
#include "play/timeline/qx_character_entity.h"
#include "tests/play/level_fixture.h"

namespace play_test {
namespace {

using N = play::CharacterAnimName;

// The attack states of the combat loop, as a character starts with them.
std::vector<std::string> BattleActions() {
    // Read from a default-built character outside any scene, so the table follows the member's
    // initial value and needs no second list to keep in step.
    play::QxCharacterBase defaults;
    return {defaults.m_battleActions.begin(), defaults.m_battleActions.end()};
}

// What the character code looks up in one shipped model: the animator states it plays, the
// attacks it times by the model's attack row, the children it reaches and, for the player's
// weapon models, the fatality timeline's signals.
struct ModelCase {
    const char* path;
    const char* model;  // the animator object's name: the attack row's model name
    std::vector<std::string> states;
    std::vector<std::string> attacks;
    std::vector<std::string> children;
    bool flies = false;  // the timeline must knock the boss away before its end
};

void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.path;
}

// Shared by the three weapon models, whose animator objects are all named PlayerModel.
const std::vector<std::string> kPlayerStates = {
    N::Idle,    N::Run,     N::Normal_Idle, "normal_1", "normal_2", "normal_3",
    "normal_4", "normal_5", N::Hurt,        N::Dead,    N::KickOff, N::RightJump};

// The three weapon models look up the same attack row, as they share a model name, but each is
// checked against the clip lengths of its own controller. Only the normal one is marked as flying.
// An empty attack list, as for the box, means that no attack row is required.
std::vector<ModelCase> Models() {
    const std::vector<std::string> weapon_children = {"Zr_Eff_Act", "PlayerModel/Guadian"};
    return {
        {"Character/CharacterBoss",
         "NormalBoss",
         {N::Idle, N::Normal_Idle, N::FlyingStart, N::FlyingProgress, "normal_1", "normal_2",
          "normal_3", "normal_4", "normal_5", N::Hurt, N::FallDown_1, N::FallDown_2, N::FallDown_3,
          N::FallDown_4, N::FallDownToWall_2},
         BattleActions(),
         {"HurtEff", "NormalBoss/BossBoot"}},
        {"Character/CharacterBigBoss",
         "BigBoss",
         {N::Idle, N::Normal_Idle, N::Anger, N::ShowPower, N::Stun, N::StepTheGround, N::Stun1},
         {N::Anger},
         {"HurtEff", "LockTarget", "GiddinessEff", "HitGroundEff"}},
        {"Character/CharacterBox", "Box", {N::Idle, N::Box_Hurt}, {}, {"HurtEff"}},
        {"Facade/Weapons/Normal/2001", "PlayerModel", kPlayerStates, BattleActions(),
         weapon_children, true},
        {"Facade/Weapons/Bigboss/2001", "PlayerModel", kPlayerStates, BattleActions(),
         weapon_children},
        {"Facade/Weapons/Box/2001", "PlayerModel", kPlayerStates, BattleActions(), weapon_children},
    };
}

class CharacterContent : public LevelFixture, public ::testing::WithParamInterface<ModelCase> {};

// Goes from the animator to the children, the hurt effect and finally the attack row. The row
// comes last because models without attacks leave the test at that point.
TEST_P(CharacterContent, EveryStateAttackRowAndChildTheCodeNamesExists) {
    const ModelCase& c = GetParam();
    engine::SceneObject* root = Instantiate(c.path);
    ASSERT_NE(root, nullptr);
    play::CharacterAnimator animator;
    animator.Init(root);
    ASSERT_NE(animator.animator(), nullptr);
    // This name is also the key for the attack row below, so a wrong one would make the later
    // checks look at another model's data.
    ASSERT_EQ(animator.Modle()->name(), c.model);
    const engine::AnimatorController* controller = animator.animator()->controller();
    ASSERT_NE(controller, nullptr) << animator.animator()->controller_path;

    for (const std::string& state : c.states) {
        const auto* s = controller->FindState(state);
        ASSERT_NE(s, nullptr) << "state " << state;
        // Finding the state is not enough: a clip that can't be found has length 0, and a play of
        // it would finish on the next tick.
        EXPECT_GT(animator.GetAnimationLength(state), 0) << "clip " << state;
    }
    for (const std::string& child : c.children) {
        EXPECT_NE(root->FindChild(child), nullptr) << child;
    }
    // The two component types keep their hurt effect in different members. A model carrying
    // neither passes without this check.
    if (auto* character = root->GetComponent<play::QxCharacterBase>()) {
        ASSERT_NE(character->HurtEff.Get(), nullptr);  // the hit effect the template names
        EXPECT_EQ(character->HurtEff->transform().local_scale(), glm::vec3(0.5f));
    } else if (auto* entity = root->GetComponent<play::QxCharacterEntity>()) {
        EXPECT_NE(entity->m_hurtEffGo.Get(), nullptr);
    }

    auto row = data::QxLocalGameDataMgr::GetInstance().GetAttackInfoList(c.model);
    if (c.attacks.empty()) {
        return;
    }
    ASSERT_NE(row, nullptr) << "no attack row for " << c.model;
    // Takes the first entry with the attack's name, so a later duplicate would go unchecked.
    for (const std::string& attack : c.attacks) {
        SCOPED_TRACE(attack);
        const LocalDataProto::QxAttackPointInfo::AttackInfo* found = nullptr;
        for (const auto& entry : row->mAttackInfoList()) {
            if (entry->mAttackName() == attack) {
                found = entry;
                break;
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_NE(found->mAttackPoint(), nullptr);
        EXPECT_GT(found->mDelayTime(), 0);  // a delay of 0 never hits
        // The hit has to land while the clip is still running; a delay equal to the length already
        // fails.
        EXPECT_LT(found->mDelayTime(), animator.GetAnimationLength(attack));
    }
    // The model name is a plain character pointer, so one side has to be a std::string for the
    // text to be compared and not the addresses.
    if (c.model == std::string("PlayerModel")) {
        EXPECT_NE(row->mBattlePoint(), nullptr);  // where the walk to the boss stops
    }
}

// Also checks the opposite case: a model that isn't a player's weapon must have no entity
// component, and the test ends there.
TEST_P(CharacterContent, FatalityTimelinesNameCamerasTracksAndSignalsThatExist) {
    const ModelCase& c = GetParam();
    engine::SceneObject* root = Instantiate(c.path);
    ASSERT_NE(root, nullptr);
    auto* entity = root->GetComponent<play::QxCharacterEntity>();
    if (c.model != std::string("PlayerModel")) {
        EXPECT_EQ(entity, nullptr);
        return;
    }
    ASSERT_NE(entity, nullptr);
    engine::TimelineDirector* director = entity->m_playableDir.Get();
    ASSERT_NE(director, nullptr);
    const engine::TimelineAsset* asset = director->asset();
    ASSERT_NE(asset, nullptr) << director->timeline_path;
    EXPECT_FALSE(asset->shots.empty());
    for (size_t i = 0; i < asset->shots.size(); ++i) {
        // The director numbers its cameras like the asset's shots, so index i means the same shot
        // in both.
        EXPECT_NE(director->ShotCamera(i), nullptr) << asset->shots[i].camera;
    }
    ASSERT_FALSE(asset->animation_tracks.empty());
    for (const auto& track : asset->animation_tracks) {
        engine::Animator* bound = director->BoundAnimator(track.name);
        ASSERT_NE(bound, nullptr) << track.name;
        // A track can also be bound by a scene object's name, so this makes sure that the animator
        // belongs to this model and not to a namesake elsewhere.
        EXPECT_EQ(bound->object().parent(), root);
        for (const auto& clip : track.clips) {
            EXPECT_NE(bound->controller()->FindState(clip.state), nullptr) << clip.state;
        }
    }
    // Becomes true when at least one OnFly comes strictly before the end; one placed exactly at
    // the duration doesn't count. The comparison after the loop works both ways, so an unexpected
    // OnFly fails as well.
    bool flies = false;
    for (const auto& signal : asset->signals) {
        EXPECT_THAT(signal.name, ::testing::AnyOf("OnFly", "OnVibrate", "OnContinueHurtEff"));
        flies = flies || (signal.name == "OnFly" && signal.time < asset->duration);
    }
    EXPECT_EQ(flies, c.flies);
    for (const auto& vibration : asset->vibrations) {
        EXPECT_GT(vibration.duration, 0);
        EXPECT_GT(vibration.amplitude, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CharacterContent, ::testing::ValuesIn(Models()),
                         [](const auto& info) {
                             std::string name = info.param.path;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so Character/CharacterBox becomes Character_CharacterBox.
                             for (char& ch : name) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// Every data file under Data/ reads as what its folder holds, so none is left broken unused.
TEST(CharacterDataFiles, EveryControllerAndTimelineReads) {
    const std::filesystem::path data = SourcePath("assets/Resources/Data");
    int read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // Turns the file's location into a resource path without its extension, for example
        // Data/Animators/ColorItem.
        const std::string path =
            "Data/" + std::filesystem::relative(entry.path(), data).replace_extension().string();
        // Only the immediate parent folder decides how the file is read, so files in a deeper
        // subfolder would count as unknown.
        const std::string folder = entry.path().parent_path().filename().string();
        SCOPED_TRACE(path);
        if (folder == "Animators") {
            auto controller = engine::LoadResourceData<engine::AnimatorController>(path, "clips");
            ASSERT_NE(controller, nullptr);
            for (const auto& clip : controller->clips) {
                EXPECT_GT(clip.length, 0) << clip.name;
            }
        } else if (folder == "Timelines") {
            auto timeline = engine::LoadResourceData<engine::TimelineAsset>(path, "timeline");
            ASSERT_NE(timeline, nullptr);
            EXPECT_GT(timeline->duration, 0);
        } else {
            // An unknown folder fails instead of being skipped, so a new kind of data needs a
            // branch here. The loop goes on to the remaining files.
            ADD_FAILURE() << "unknown data folder " << folder;
        }
        ++read;
    }
    // Without this an empty directory would pass, as the loop would have checked nothing.
    EXPECT_GT(read, 0);
}

// The colour items play their idle state.
TEST(CharacterDataFiles, ColourItemsHaveTheirIdle) {
    auto controller =
        engine::LoadResourceData<engine::AnimatorController>("Data/Animators/ColorItem", "clips");
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(controller->FindState(N::Idle), nullptr);
}

}  // namespace
}  // namespace play_test
