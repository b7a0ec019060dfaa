#include <gtest/gtest.h>

#include "engine/scene.h"
#include "screens/common/find_widget.h"

namespace {

// A screen binds its widgets by the rule a script taps them by: a path, or a bare name whose
// shown object comes before a hidden one of the same name.
TEST(FindWidgetTest, AScreenFindsAWidgetAsAScriptNamesIt) {
    engine::Scene scene;
    engine::SceneObject* window = scene.CreateObject("Window");
    engine::SceneObject* chest = scene.CreateObject("Chest", window);
    engine::SceneObject* hidden = scene.CreateObject("ClaimBtn", chest);
    chest->SetActive(false);
    engine::SceneObject* buttons = scene.CreateObject("Buttons", window);
    engine::SceneObject* shown = scene.CreateObject("ClaimBtn", buttons);

    EXPECT_EQ(screens::FindWidget(*window, "ClaimBtn"), shown);
    EXPECT_EQ(screens::FindWidget(*window, "Chest/ClaimBtn"), hidden);
    EXPECT_EQ(screens::WidgetOf(*window, "Buttons/ClaimBtn").Get(), shown);
    EXPECT_EQ(screens::FindWidget(*window, "Missing"), nullptr);
}

}  // namespace
