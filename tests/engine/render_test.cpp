/*
 * Checks how material properties are stored and shared between renderers, and how particle
 * playback follows object activation and passing frames. The material test uses a lone object,
 * while the others build scene objects through the fixture, and the particle test also steps its
 * driver.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "test_support.h"

namespace engine_test {
namespace {

TEST(Material, PropertiesAreKeptByNameAndId) {
    engine::Material m("Qx/Character");
    m.SetFloat("_RimPower", 3);
    m.SetColor(engine::PropertyToId("_BaseColor"), {0.7f, 0.7f, 0.7f, 1});
    m.SetMainTexture("Facade/Skins/110000008_0");

    // Written by name and read by id, then the reverse for the color, so both kinds of key must
    // reach the same entry.
    EXPECT_FLOAT_EQ(m.GetFloat(engine::PropertyToId("_RimPower")), 3);
    EXPECT_EQ(m.GetColor("_BaseColor"), glm::vec4(0.7f, 0.7f, 0.7f, 1));
    EXPECT_EQ(m.main_texture(), "Facade/Skins/110000008_0");
    EXPECT_EQ(m.GetTexture("_MainTex"), "Facade/Skins/110000008_0");
    EXPECT_TRUE(m.HasProperty("_RimPower"));
    EXPECT_FALSE(m.HasProperty("_RimColor"));
    EXPECT_EQ(m.GetColor("_RimColor"), glm::vec4(1));  // unset: white
    EXPECT_FLOAT_EQ(m.GetFloat("_Unset"), 0);
}

TEST_F(SceneTest, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<engine::Material>("Qx/Road");
    shared->SetMainColor({1, 1, 1, 1});
    auto* a = scene.CreateObject("a")->AddComponent<engine::MeshRenderer>();
    auto* b = scene.CreateObject("b")->AddComponent<engine::SkinnedMeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    a->material().SetMainColor({0, 1, 0, 1});

    // The second material() call must return the same private copy, or the green set above would
    // be missing.
    EXPECT_EQ(a->material().color(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(a->material().shader(), "Qx/Road");
    EXPECT_EQ(b->shared_material()->color(), glm::vec4(1));
    EXPECT_EQ(shared->color(), glm::vec4(1));
}

TEST_F(SceneTest, ParticleSystemsPlayRestartAndEnd) {
    engine::SceneObject* effect = scene.CreateObject("Zr_Eff_Act");
    auto* ps = effect->AddComponent<engine::ParticleSystem>();
    ps->duration = 0.1f;
    EXPECT_TRUE(ps->IsPlaying());  // plays when shown
    driver.Run(5);
    EXPECT_FALSE(ps->IsPlaying());

    ps->Play();
    driver.Run(3);
    ps->Play();  // restarts
    EXPECT_FLOAT_EQ(ps->time(), 0);
    driver.Run(4);
    // Seven frames have passed since the earlier Play, and the first run ended within five, so
    // still playing shows that the restart reset the time.
    EXPECT_TRUE(ps->IsPlaying());
    effect->SetActive(false);
    effect->SetActive(true);  // hidden and shown again: replayed
    // First showing, two Play calls and the replay: 1 + 2 + 1 = 4.
    EXPECT_EQ(ps->play_count(), 4);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
}

}  // namespace
}  // namespace engine_test
