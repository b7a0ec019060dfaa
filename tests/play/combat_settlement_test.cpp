/*
 * Checks how the finish road is laid out, merged for showing and looked up by level. Each test
 * calls Make first to build the scene around a given segment template. Init then places numbered
 * segments along z and puts the wall behind them, and ShowSegment switches the display on and
 * fuses the surfaces into one static child called road. ShowSegment comes after Init because it
 * merges what Init has laid out. The lookup test fills m_settlements itself and needs neither
 * call.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/qx_game_const.h"
#include "engine/render/combined_mesh.h"
#include "engine/render/renderer.h"
#include "play/finish/qx_combat_settlement.h"
#include "play/finish/qx_finish_segment.h"
#include "tests/play/level_fixture.h"

namespace play_test {
namespace {

using play::QxCombatSettlement;
using play::QxFinishSegment;

// The still display of the finish road with the shipped segment template under a display
// object that stands away from the origin, so that the merge's placing shows.
class CombatSettlementTest : public LevelFixture {
  protected:
    void Make(const std::string& prefab) {
        // The component is added before its references and template path are set, so the batch has
        // to span those assignments; it ends with Make. The tests read m_segmentLength right
        // afterwards, without Init or a frame.
        engine::Scene::WakeBatch batch(scene);
        display = scene.CreateObject("DisPlay");
        display->transform().SetPosition({2, 0, 50});
        // Starts inactive so that the merge test can see ShowSegment switch it on; Segments
        // therefore asks for inactive objects too.
        display->SetActive(false);
        wall = scene.CreateObject("FinishWall", display);
        settlement = scene.CreateObject("Settlement")->AddComponent<QxCombatSettlement>();
        settlement->DisPlayGo.Set(display);
        settlement->FinishWall.Set(wall);
        settlement->FinishSegmentGo = prefab;
    }
    std::vector<QxFinishSegment*> Segments() const {
        return display->GetComponentsInChildren<QxFinishSegment>(true);
    }

    engine::SceneObject* display = nullptr;
    engine::SceneObject* wall = nullptr;
    QxCombatSettlement* settlement = nullptr;
};

TEST_F(CombatSettlementTest, InitLaysOutTheSegmentsAndTheWallBehindThem) {
    Make("Other/FinishSegment");
    ASSERT_FLOAT_EQ(settlement->m_segmentLength, 3.0f);
    settlement->Init(4);
    const std::vector<QxFinishSegment*> segments = Segments();
    ASSERT_EQ(segments.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments[i]->Index(), i);
        EXPECT_FLOAT_EQ(segments[i]->Rate(), data::QxGameConst::GetRateStep(i));
        EXPECT_EQ(segments[i]->transform().local_position(), glm::vec3(0, 0, 3.0f * i));
        EXPECT_EQ(segments[i]->TmpGui.Get()->text.rfind("x", 0), 0u);
    }
    EXPECT_EQ(segments[3]->TmpGui.Get()->text, "x0.6");
    // The last segment stands at 3 x 3 = 9 and the wall half a length further, at 12 - 1.5 = 10.5.
    EXPECT_EQ(wall->transform().local_position(), glm::vec3(0, 0, 4 * 3.0f - 1.5f));
}

// Showing merges every segment's surface into one road: one sub-mesh per segment where the
// surface stood within the display (its size kept), with the surfaces' materials, the second
// turned green in a copy of its own; the surfaces are gone, the labels stay.
TEST_F(CombatSettlementTest, ShowingMergesTheSurfacesIntoOneRoadOfSubMeshes) {
    Make("Other/FinishSegment");
    settlement->Init(3);
    // Read before the merge, because the surface is gone afterwards.
    const glm::vec4 surface_colour =
        Segments()[0]->Mr.Get()->shared_material()->GetColor(engine::Material::kMainColor);
    settlement->ShowSegment();
    driver.Step();  // the merged surfaces are destroyed at the end of the frame

    EXPECT_TRUE(display->active_self());
    engine::SceneObject* road = display->FindChild("road");
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->is_static());
    EXPECT_EQ(road->transform().local_position(), glm::vec3(0));
    auto* combined = road->GetComponent<engine::CombinedMeshRenderer>();
    ASSERT_NE(combined, nullptr);
    ASSERT_EQ(combined->sub_meshes.size(), 3u);
    ASSERT_EQ(combined->materials.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The matrix is relative to the display and its column 3 is the translation: segment 2
        // gives z = 6 and x = 0, where world placing would give z = 56 and x = 2.
        const glm::mat4& local = combined->sub_meshes[i].local;
        EXPECT_EQ(combined->sub_meshes[i].mesh, "box");
        EXPECT_NEAR(local[3].z, 3.0f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(local[3].x, 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(glm::vec3(local[0])), 5.8f, 1e-4f);
    }
    EXPECT_EQ(combined->materials[0]->color(), surface_colour);
    EXPECT_EQ(combined->materials[1]->color(), glm::vec4(0, 1, 0, 1));
    // Still the plain colour: tinting the shared material itself would have turned this one and
    // the first green as well.
    EXPECT_EQ(combined->materials[2]->color(), surface_colour);
    for (QxFinishSegment* segment : Segments()) {
        EXPECT_EQ(segment->object().FindChild(QxCombatSettlement::kSurfaceName), nullptr);
        EXPECT_NE(segment->TmpGui.Get(), nullptr);
    }
    EXPECT_TRUE(display->GetComponentsInChildren<engine::MeshRenderer>(true).empty());
}

TEST_F(CombatSettlementTest, WithoutATemplateNothingIsLaidOut) {
    Make("Other/NoSuchSegment");
    EXPECT_EQ(settlement->m_segmentLength, 0.0f);
    // Moved to 7 first so that an untouched wall can be told from one placed with a length of 0,
    // which would land at 0.
    wall->transform().SetLocalPosition({0, 0, 7});
    settlement->Init(5);
    EXPECT_TRUE(Segments().empty());
    EXPECT_EQ(wall->transform().local_position(), glm::vec3(0, 0, 7));
    settlement->ShowSegment();
    auto* road = display->FindChild("road");
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->GetComponent<engine::CombinedMeshRenderer>()->sub_meshes.empty());
}

TEST_F(CombatSettlementTest, TheTargetSettlementIsTheEntryOfTheLevelOrNone) {
    Make("Other/FinishSegment");
    EXPECT_EQ(settlement->GetTargetSettlement(0), nullptr);
    engine::SceneObject* first = scene.CreateObject("First");
    engine::SceneObject* second = scene.CreateObject("Second");
    settlement->m_settlements = {first->handle(), {}, second->handle()};
    EXPECT_EQ(settlement->GetTargetSettlement(0), first);
    EXPECT_EQ(settlement->GetTargetSettlement(1), nullptr);
    EXPECT_EQ(settlement->GetTargetSettlement(2), second);
    EXPECT_EQ(settlement->GetTargetSettlement(3), nullptr);
    EXPECT_EQ(settlement->GetTargetSettlement(-1), nullptr);
    // The list holds handles that do not keep their objects alive: once the object is destroyed
    // its entry reads as null, like the empty entry 1 and the indices 3 and -1 outside the list.
    scene.DestroyImmediate(second);
    EXPECT_EQ(settlement->GetTargetSettlement(2), nullptr);
}

}  // namespace
}  // namespace play_test
