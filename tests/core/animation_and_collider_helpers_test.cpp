/*
 * Exercises the static helpers that play legacy animation clips and switch box and capsule
 * colliders on or off. The fixture owns one scene and builds objects with two short clips; each
 * test calls the helpers and then reads the components directly. No clock runs here, so every
 * expectation concerns the immediate effect of a call.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/utils/qx_animation_name.h"
#include "core/utils/qx_animation_utils.h"
#include "core/utils/qx_utils.h"
#include "engine/animation/legacy_animation.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"

using namespace core;

namespace {

class HelpersTest : public testing::Test {
  protected:
    // Gives the object a looping 1 s clip and a 0.5 s clip that ends. Automatic play is off, so a
    // clip that plays was started by the test.
    engine::SceneObject* Animated(const char* name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* object = scene_.CreateObject(name, parent);
        auto* animation = object->AddComponent<engine::LegacyAnimation>();
        animation->play_automatically = false;
        for (auto [clip, length, loop] : {std::tuple{QxAnimationName::IDLE, 1.0f, true},
                                          std::tuple{QxAnimationName::ATTACK, 0.5f, false}}) {
            engine::AnimationClip c;
            c.name = clip;
            c.length = length;
            c.loop = loop;
            animation->clips.push_back(c);
        }
        return object;
    }
    engine::Scene scene_;
};

TEST_F(HelpersTest, PlaysKnownClipsAndToleratesMissingOnes) {
    engine::SceneObject* boss = Animated("boss");
    EXPECT_TRUE(QxAnimationUtils::Play(boss, QxAnimationName::ATTACK, false));
    EXPECT_TRUE(QxAnimationUtils::IsPlaying(boss, "hit"));
    EXPECT_TRUE(QxAnimationUtils::PlayOnce(boss, "no_such_clip"));  // true, nothing changes
    EXPECT_TRUE(QxAnimationUtils::IsPlaying(boss, "hit"));
    engine::SceneObject* plain = scene_.CreateObject("plain");
    // An object with no animation component gives false, unlike a missing clip on a real player,
    // which gives true above.
    EXPECT_FALSE(QxAnimationUtils::Play(plain, "idle", true));
    EXPECT_FALSE(QxAnimationUtils::IsPlaying(plain, "idle"));
    EXPECT_FALSE(QxAnimationUtils::Play(static_cast<engine::SceneObject*>(nullptr), "idle", true));
}

TEST_F(HelpersTest, PlayAnimationUsesTheFirstInTheHierarchy) {
    engine::SceneObject* root = scene_.CreateObject("root");
    engine::SceneObject* model = Animated("model", root);
    engine::LegacyAnimation* played = QxUtils::PlayAnimation(root, "idle", true);
    // The root has no player of its own, so the one found must be the child's. The assert stops
    // the test before the pointer is used.
    ASSERT_EQ(played, model->GetComponent<engine::LegacyAnimation>());
    EXPECT_TRUE(played->IsPlaying("idle"));
    EXPECT_EQ(QxUtils::PlayAnimation(static_cast<engine::SceneObject*>(nullptr), "idle", true),
              nullptr);
    EXPECT_EQ(QxUtils::PlayAnimation(scene_.CreateObject("empty"), "idle", true), nullptr);
}

TEST_F(HelpersTest, CollidersAreSwitchedOnTheObjectOrItsActiveHierarchy) {
    engine::SceneObject* wall = scene_.CreateObject("wall");
    auto* box = wall->AddComponent<engine::BoxCollider>();
    auto* capsule = wall->AddComponent<engine::CapsuleCollider>();
    engine::SceneObject* brick = scene_.CreateObject("brick", wall);
    auto* brick_box = brick->AddComponent<engine::BoxCollider>();
    engine::SceneObject* hidden = scene_.CreateObject("hidden", wall);
    auto* hidden_box = hidden->AddComponent<engine::BoxCollider>();
    // Deactivating the object leaves the collider's own flag at true, which the last expectation
    // relies on.
    hidden->SetActive(false);

    // The wall carries both kinds of collider, so each call can be seen to leave the other kind
    // alone.
    QxUtils::SetCapsuleColliderUsable(wall, false);
    EXPECT_FALSE(capsule->enabled());
    EXPECT_TRUE(box->enabled());
    QxUtils::SetBoxColliderUsable(wall, false);
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(brick_box->enabled());
    QxUtils::SetBoxCollidersUsableInChildren(wall, false);
    EXPECT_FALSE(brick_box->enabled());
    EXPECT_TRUE(hidden_box->enabled());  // inactive objects are left alone
    QxUtils::SetBoxColliderUsable(nullptr, true);
    QxUtils::SetBoxCollidersUsableInChildren(nullptr, true);
}

}  // namespace
