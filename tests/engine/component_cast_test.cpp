#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component_cast.h"
#include "engine/scene.h"

namespace engine_test {
namespace {

// A small class tree with a second base that does not start the object, so a cast to it moves
// the pointer.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
class Shape : public engine::Component {};
class Box : public Shape {};
class Crate : public Box, public Listener {};
class Ear : public engine::Component, public Listener {};
class Lamp : public engine::Component {};

// Each look-up gives what dynamic_cast gives, for every class and target, asked twice (the
// second time from what the first kept) and for two objects of each class.
TEST(ComponentCastTest, GivesWhatDynamicCastGivesForEveryClassAndTarget) {
    engine::Scene scene;
    engine::SceneObject* object = scene.CreateObject("things");
    std::vector<engine::Component*> components;
    for (int copy = 0; copy < 2; ++copy) {
        components.push_back(object->AddComponent<Shape>());
        components.push_back(object->AddComponent<Box>());
        components.push_back(object->AddComponent<Crate>());
        components.push_back(object->AddComponent<Ear>());
        components.push_back(object->AddComponent<Lamp>());
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < components.size(); ++i) {
            engine::Component* c = components[i];
            SCOPED_TRACE("component " + std::to_string(i) + ", round " + std::to_string(round));
            EXPECT_EQ(engine::ComponentCast<Shape>(c), dynamic_cast<Shape*>(c));
            EXPECT_EQ(engine::ComponentCast<Box>(c), dynamic_cast<Box*>(c));
            EXPECT_EQ(engine::ComponentCast<Crate>(c), dynamic_cast<Crate*>(c));
            EXPECT_EQ(engine::ComponentCast<Ear>(c), dynamic_cast<Ear*>(c));
            EXPECT_EQ(engine::ComponentCast<Lamp>(c), dynamic_cast<Lamp*>(c));
            EXPECT_EQ(engine::ComponentCast<Listener>(c), dynamic_cast<Listener*>(c));
            EXPECT_EQ(engine::ComponentCast<engine::Component>(c), c);
        }
    }
    // The moved pointer is the real second base: writing through it reaches the object.
    auto* crate = static_cast<Crate*>(components[2]);
    engine::ComponentCast<Listener>(crate)->heard = 7;
    EXPECT_EQ(crate->heard, 7);
    EXPECT_NE(static_cast<void*>(engine::ComponentCast<Listener>(crate)),
              static_cast<void*>(crate));
    EXPECT_EQ(engine::ComponentCast<Lamp>(nullptr), nullptr);
    // Look-ups by type on the object follow the same rules.
    EXPECT_EQ(object->GetComponent<Box>(), components[1]);
    EXPECT_EQ(object->GetComponents<Listener>().size(), 4u);
    EXPECT_EQ(scene.FindComponents<Shape>().size(), 6u);
}

}  // namespace
}  // namespace engine_test
