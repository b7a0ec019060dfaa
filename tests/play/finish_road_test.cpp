/*
 * Checks how far a beaten boss flies and how the road of numbered segments under that flight
 * behaves. A table drives ComputeFlyOff on its own, from a power share and two levels to a landing
 * animation, a segment count and a flight time. The road tests use the fight scene instead: the
 * BOSS_LAST_STRAW message lays the segments out, the boss is moved by hand, and frames are stepped
 * so the road can react. The results are read back from the controller's pooled segments by index,
 * position, text and colour. The message has to come first, because until then no segment is
 * shown.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "play/finish/qx_finish_segment.h"
#include "tests/play/fight_fixture.h"

namespace play_test {
namespace {

using play::ComputeFlyOff;
using play::FinishSegmentController;
using play::QxFinishSegment;

struct FlyCase {
    const char* name;
    float rate;
    int32_t power;
    int32_t rate_lv;
    const char* anim;
    int32_t segments;
    float fly_time;
};

class FlyOffTest : public ::testing::TestWithParam<FlyCase> {};

TEST_P(FlyOffTest, PowerShareAndLevelsGiveTheLandingAndTheSegmentsFlown) {
    const FlyCase& c = GetParam();
    const play::FlyOff fly = ComputeFlyOff(c.rate, c.power, c.rate_lv);
    EXPECT_STREQ(fly.ragdollAnim, c.anim);
    EXPECT_EQ(fly.segments, c.segments);
    EXPECT_FLOAT_EQ(fly.flyTime, c.fly_time);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlyOffTest,
    ::testing::Values(FlyCase{"HalfBar", 0.5f, 20, 30, "falldown_2", 3, 0.5f},
                      FlyCase{"FullBarPowerAboveRate", 1.0f, 10, 5, "falldown_4", 0, 0.1f},
                      FlyCase{"FullBarPowerBelowRate", 1.0f, 5, 10, "falldown_1", 0, 0.1f},
                      FlyCase{"FreshSaveFullBar", 1.0f, 0, 0, "falldown_4", 0, 0.1f},
                      FlyCase{"FreshSaveEmptyBar", 0.0f, 0, 0, "falldown_1", 0, 0.1f},
                      FlyCase{"BoundAtPointThree", 0.3f, 100, 100, "falldown_1", 24, 0.5f},
                      FlyCase{"BoundAtPointSix", 0.6f, 100, 100, "falldown_1", 54, 1.0f},
                      FlyCase{"BoundAtPointEight", 0.8f, 100, 100, "falldown_1", 74, 1.0f},
                      FlyCase{"ThreeQuarters", 0.75f, 100, 100, "falldown_3", 65, 1.0f},
                      FlyCase{"NinetyPercent", 0.9f, 100, 100, "falldown_4", 78, 1.0f},
                      FlyCase{"FortyNineSegments", 0.5f, 112, 200, "falldown_2", 49, 0.5f},
                      FlyCase{"FiftySegments", 0.5f, 114, 200, "falldown_2", 50, 1.0f},
                      FlyCase{"NinetyNineSegments", 0.5f, 212, 300, "falldown_2", 99, 1.0f},
                      FlyCase{"HundredSegments", 0.5f, 214, 300, "falldown_2", 100, 5.0f},
                      FlyCase{"RateLevelCapsTheFlight", 0.9f, 100, 20, "falldown_4", 8, 0.5f},
                      FlyCase{"AboveOneCountsAsOne", 1.5f, 10, 5, "falldown_4", 0, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

class FinishRoadTest : public FightFixture {
  protected:
    FinishSegmentController& Road() { return *level->road; }
    // Sorted because moved segments take new indices, so the pool's order says nothing about the
    // order along the road.
    std::vector<int32_t> ShownIndices() {
        std::vector<int32_t> out;
        for (const auto& h : Road().m_finishSegmentList) {
            if (h.Get()->object().active_self()) {
                out.push_back(h.Get()->Index());
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Gives nullptr when no shown segment carries the index. The tests dereference the result
    // directly, so they pass indices known to be on show.
    QxFinishSegment* SegmentAt(int32_t index) {
        for (const auto& h : Road().m_finishSegmentList) {
            if (h.Get()->Index() == index && h.Get()->object().active_self()) {
                return h.Get();
            }
        }
        return nullptr;
    }
    // Moves the boss's object, not the point GetPos() reports, which also takes in the local z of
    // BossBoot.
    void PutBossAt(float z) {
        const glm::vec3 p = boss->transform().Position();
        boss->transform().SetPosition({p.x, p.y, z});
    }
};

TEST_F(FinishRoadTest, ThePoolIsMadeOnceHiddenUnderTheCombatRootAndLaidOutAtTheLastStraw) {
    ASSERT_EQ(Road().m_finishSegmentList.size(), 30u);
    EXPECT_GT(Road().SegmentLen(), 0.0f);
    EXPECT_TRUE(ShownIndices().empty());
    EXPECT_FALSE(root->FindChild("FinishWall")->active_self());

    core::Messenger::Broadcast<core::QxMacro::BOSS_LAST_STRAW>(boss);
    std::vector<int32_t> all(30);
    for (int32_t i = 0; i < 30; ++i) {
        all[static_cast<size_t>(i)] = i;
    }
    // Equality with the full run 0 to 29 rules out gaps and duplicates as well as a wrong count.
    EXPECT_EQ(ShownIndices(), all);
    const float len = Road().SegmentLen();
    EXPECT_FLOAT_EQ(SegmentAt(4)->transform().Position().z, kRootZ + 4 * len);
    EXPECT_EQ(SegmentAt(0)->TmpGui.Get()->text, "x0.0");
    EXPECT_EQ(SegmentAt(3)->TmpGui.Get()->text, "x0.6");
    EXPECT_FLOAT_EQ(follow->transform().Position().z, boss->GetPos().z);
    EXPECT_EQ(cameras->m_currVirtualCamera.Get(), Camera(play::GameCameraType::BossFatality));
}

TEST_F(FinishRoadTest, SegmentsFarBehindTheBossMoveAheadUntilTheFlightEnds) {
    core::Messenger::Broadcast<core::QxMacro::BOSS_LAST_STRAW>(boss);
    const float len = Road().SegmentLen();
    // The boss's point 40 segments along: the segments 5 lengths or more behind it move ahead.
    PutBossAt(kRootZ + 40 * len - boss->BossBoot.Get()->transform().local_position().z);
    const float bz = boss->GetPos().z;
    driver.Step();  // every segment lies behind: all move ahead
    driver.Step();  // those the boss's point has reached take their colour
    const std::vector<int32_t> shown = ShownIndices();
    ASSERT_EQ(shown.size(), 30u);
    // Indices 0 to 29 lie at least 11 lengths behind point 40, past the limit of 5, so a highest
    // index above 29 can only come from a moved segment.
    EXPECT_GT(shown.back(), 29);
    for (const auto& h : Road().m_finishSegmentList) {
        QxFinishSegment* s = h.Get();
        EXPECT_FLOAT_EQ(s->transform().Position().z, kRootZ + static_cast<float>(s->Index()) * len);
    }
    // Each moved segment shows its own multiplier.
    QxFinishSegment* ahead = SegmentAt(shown.back());
    EXPECT_FLOAT_EQ(ahead->Rate(), data::QxGameConst::GetRateStep(shown.back()));
    EXPECT_NE(ahead->TmpGui.Get()->text, SegmentAt(shown.front())->TmpGui.Get()->text);
    // The farthest segment the boss's point has reached gives the multiplier.
    int32_t reached = -1;
    for (const auto& h : Road().m_finishSegmentList) {
        if (h.Get()->IsActive()) {
            reached = std::max(reached, h.Get()->Index());
            // A segment's position is its middle, so it counts as reached from half a length
            // before it.
            EXPECT_GE(bz, h.Get()->transform().Position().z - len / 2);
        }
    }
    ASSERT_GE(reached, 0);
    EXPECT_FLOAT_EQ(Road().GetEndRate(), data::QxGameConst::GetRateStep(reached));

    core::Messenger::Broadcast<core::QxMacro::FLY_END>();
    const std::vector<int32_t> before = ShownIndices();
    // The segment the boss had reached is now about 20 lengths behind, far past the limit of 5, so
    // it would move if the road still followed the boss.
    PutBossAt(boss->transform().Position().z + 20 * len);
    driver.Step();
    EXPECT_EQ(ShownIndices(), before);  // no segment moves after the flight ended
}

TEST_F(FinishRoadTest, TheResetHidesTheRoadAndNoSegmentReachedPaysNothing) {
    core::Messenger::Broadcast<core::QxMacro::BOSS_LAST_STRAW>(boss);
    // Short of the first segment, whose middle lies at kRootZ, so no index can supply a multiplier
    // and the rate has to come out as 0.
    PutBossAt(kRootZ - 50);
    driver.Step();
    EXPECT_FLOAT_EQ(Road().GetEndRate(), 0.0f);

    // The wall starts hidden, so it is shown first to give Clear something to hide.
    Road().SetWallPos(3);
    EXPECT_TRUE(root->FindChild("FinishWall")->active_self());
    Road().Clear();
    EXPECT_TRUE(ShownIndices().empty());
    EXPECT_FALSE(root->FindChild("FinishWall")->active_self());
    EXPECT_EQ(Road().m_target.Get(), nullptr);
    for (const auto& h : Road().m_finishSegmentList) {
        EXPECT_EQ(h.Get()->transform().local_position(), glm::vec3(0.0f));
    }
}

TEST_F(FinishRoadTest, AReachedSegmentTakesItsDistanceColourOnceAndTheResetTakesItBack) {
    core::Messenger::Broadcast<core::QxMacro::BOSS_LAST_STRAW>(boss);
    QxFinishSegment* first = SegmentAt(0);
    engine::MeshRenderer* surface = first->Mr.Get();
    ASSERT_NE(surface, nullptr);
    // Read before the boss is moved onto the segment, as the colour Clear has to bring back
    // exactly.
    const glm::vec4 base = surface->material().GetColor(engine::Material::kMainColor);
    PutBossAt(kRootZ);
    RunSeconds(0.2);
    EXPECT_TRUE(first->IsActive());
    const glm::vec4 reached = surface->material().GetColor(engine::Material::kMainColor);
    const glm::vec4 distance = data::QxLocalGameDataMgr::GetInstance().GetDistanceColor(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(reached[i], distance[i], 1e-5) << i;
    }
    Road().Clear();
    EXPECT_EQ(surface->material().GetColor(engine::Material::kMainColor), base);
}

}  // namespace
}  // namespace play_test
