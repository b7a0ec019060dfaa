#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/templates/component_registry.h"

namespace engine_test {
namespace {

struct Lamp : engine::Component {
    float m_glow = 0;
};
struct Bell : engine::Component {
    int m_rings = 0;
};

// Each name and each type is registered once: a name registered again, or a type registered
// under another name, replaces the old entry, and both look-ups follow.
TEST(ComponentRegistryTest, ARegistrationAgainReplacesTheOldEntry) {
    engine::ComponentRegistry registry;
    registry.Register<Lamp>("Lamp").Field("m_glow", &Lamp::m_glow);
    registry.Register<Bell>("Bell");
    engine::Scene scene;
    engine::SceneObject* object = scene.CreateObject("Hall");
    auto* lamp = object->AddComponent<Lamp>();
    auto* bell = object->AddComponent<Bell>();

    ASSERT_NE(registry.Find("Lamp"), nullptr);
    EXPECT_EQ(registry.TypeOf(*lamp), registry.Find("Lamp"));
    EXPECT_EQ(registry.TypeOf(*bell), registry.Find("Bell"));
    EXPECT_NE(registry.Find("Lamp")->FindField("m_glow"), nullptr);

    // The same name for another type: Lamp is no longer known by type, Bell's old name is gone.
    registry.Register<Bell>("Lamp").Field("m_rings", &Bell::m_rings);
    EXPECT_EQ(registry.Find("Bell"), nullptr);
    EXPECT_EQ(registry.TypeOf(*lamp), nullptr);
    ASSERT_NE(registry.TypeOf(*bell), nullptr);
    EXPECT_EQ(registry.TypeOf(*bell), registry.Find("Lamp"));
    EXPECT_EQ(registry.Find("Lamp")->FindField("m_glow"), nullptr);
    EXPECT_NE(registry.Find("Lamp")->FindField("m_rings"), nullptr);

    registry.Register<Lamp>("Light");
    EXPECT_EQ(registry.TypeOf(*lamp), registry.Find("Light"));
    EXPECT_EQ(registry.Find("Nothing"), nullptr);
}

}  // namespace
}  // namespace engine_test
