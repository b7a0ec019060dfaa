/*
 * Checks that log lines go to the most recently created capture, and that the one before it takes
 * over again when that capture ends.
 */
#include <gtest/gtest.h>

#include "engine/log.h"

namespace engine_test {
namespace {

TEST(LogTest, CaptureCollectsLinesAndTheNewestCaptureWins) {
    engine::log::Capture outer;
    engine::log::Info("to outer");
    {
        engine::log::Capture inner;
        engine::log::Warning("to inner");
        EXPECT_EQ(inner.Entries().size(), 1u);
        EXPECT_TRUE(inner.Contains(engine::log::Level::Warning, "inner"));
        EXPECT_FALSE(inner.Contains(engine::log::Level::Error, "inner"));
    }
    engine::log::Error("to outer again");
    // Two entries, not three: the warning went to the inner capture alone.
    ASSERT_EQ(outer.Entries().size(), 2u);
    EXPECT_EQ(outer.Entries()[0].text, "to outer");
    EXPECT_EQ(outer.Count(engine::log::Level::Error), 1u);
}

}  // namespace
}  // namespace engine_test
