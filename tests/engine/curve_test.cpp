#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/curve.h"

namespace {

struct CurveCase {
    float t;
    float expected;
};

// Linear between keys, flat outside them; keys sharing a time jump to the later one.
TEST(CurveTest, EvaluatesBetweenAndOutsideItsKeys) {
    const std::vector<glm::vec2> keys{{0.0f, 0.0f}, {0.5f, 0.8f}, {0.5f, 0.9f}, {1.0f, 1.0f}};
    for (const CurveCase& c :
         {CurveCase{-1.0f, 0.0f}, CurveCase{0.25f, 0.4f}, CurveCase{0.5f, 0.8f},
          CurveCase{0.75f, 0.95f}, CurveCase{1.0f, 1.0f}, CurveCase{2.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(engine::EvaluateCurve(keys, c.t), c.expected) << c.t;
    }
    EXPECT_FLOAT_EQ(engine::EvaluateCurve({}, 0.3f), 0.3f);
}

}  // namespace
