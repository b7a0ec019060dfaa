/*
 * Checks the small helpers that dialogs share: fixed-decimal text, typed access to window
 * arguments, and setters that accept a missing widget.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/dialogs/window_parts.h"
#include "engine/scene.h"
#include "engine/ui/label.h"

namespace {

struct FixedCase {
    float value;
    int decimals;
    const char* text;
};

TEST(WindowPartsTest, FixedTextHasExactlyTheDecimalsAskedFor) {
    // The fractions here are exact in binary, so no case depends on rounding. The last one prints
    // the nearest float to 1e30 in full, 33 characters, which a short fixed buffer could not hold.
    const FixedCase cases[] = {
        {2.5f, 1, "2.5"},   {1.0f, 1, "1.0"}, {0.25f, 2, "0.25"},
        {-1.5f, 1, "-1.5"}, {3.0f, 0, "3"},   {1e30f, 1, "1000000015047466219876688855040.0"},
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(core::FixedText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    }
}

TEST(WindowPartsTest, ArgAtGivesTheArgumentOnlyWhenItIsThereWithTheAskedType) {
    // The string is built explicitly, because a bare literal would be stored as a const char* and
    // not be found as std::string.
    const std::vector<std::any> args{std::any(7), std::any(std::string("seven"))};
    ASSERT_NE(core::ArgAt<int>(args, 0), nullptr);
    EXPECT_EQ(*core::ArgAt<int>(args, 0), 7);
    EXPECT_EQ(*core::ArgAt<std::string>(args, 1), "seven");
    EXPECT_EQ(core::ArgAt<float>(args, 0), nullptr);  // another type
    EXPECT_EQ(core::ArgAt<int>(args, 2), nullptr);    // past the end
    EXPECT_EQ(core::ArgAt<int>({}, 0), nullptr);
}

TEST(WindowPartsTest, TextAndShownReachAPresentWidgetAndSkipAMissingOne) {
    engine::Scene scene;
    engine::SceneObject* object = scene.CreateObject("Label");
    auto* label = object->AddComponent<engine::ui::Label>();
    core::SetText(label, "ready");
    EXPECT_EQ(label->text(), "ready");
    core::SetText(engine::HandleOf(label), 42);
    EXPECT_EQ(label->text(), "42");
    core::SetShown(engine::HandleOf(label), false);
    EXPECT_FALSE(object->active_self());
    core::SetShown(object->handle(), true);
    EXPECT_TRUE(object->active_self());

    // The cast gives the null pointer a widget type. These calls must return without touching
    // anything, so the label still reads "42" at the end.
    core::SetText(static_cast<engine::ui::Label*>(nullptr), "none");
    core::SetText(engine::Handle<engine::ui::Label>(), 1);
    core::SetShown(static_cast<engine::SceneObject*>(nullptr), true);
    core::SetShown(engine::Handle<engine::ui::Label>(), true);
    EXPECT_EQ(label->text(), "42");
}

}  // namespace
