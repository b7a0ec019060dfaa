#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/utils/qx_random.h"
#include "core/utils/qx_utils.h"

using namespace core;

namespace {

// Counts how often each entry wins over `draws` seeded draws.
std::map<int32_t, int> CountWins(const std::vector<RandomObject>& list, int draws) {
    std::mt19937_64 generator(20261227);
    std::map<int32_t, int> wins;
    for (int i = 0; i < draws; ++i) {
        auto won = QxUtils::GetRandomWeight(list, generator);
        EXPECT_TRUE(won.has_value());
        ++wins[won->Id];
    }
    return wins;
}

// The exact chance of each entry under the rule, by going through every combination of draws:
// each entry scores weight + 1 + r with r in 0 .. total - 1, the first highest wins.
std::map<int32_t, double> ExactChances(const std::vector<RandomObject>& list) {
    int64_t total = 0;
    for (const RandomObject& e : list) {
        total += e.Weight + 1;
    }
    std::map<int32_t, double> chances;
    std::vector<int64_t> draws(list.size(), 0);
    const double each = 1.0 / std::pow(static_cast<double>(total), list.size());
    while (true) {
        size_t best = 0;
        for (size_t i = 1; i < list.size(); ++i) {
            if (list[i].Weight + draws[i] > list[best].Weight + draws[best]) {
                best = i;
            }
        }
        chances[list[best].Id] += each;
        size_t i = 0;
        while (i < draws.size() && ++draws[i] == total) {
            draws[i++] = 0;
        }
        if (i == draws.size()) {
            return chances;
        }
    }
}

// Heavier entries win more often, with the chances the scores give, not in proportion to the
// weights; an entry of weight 0 can win, ties go to the first.
TEST(GetRandomWeightTest, ChancesFollowTheScoreRule) {
    const std::vector<std::vector<RandomObject>> lists = {
        {{1, 10, 0, 0}, {3, 20, 0, 0}, {6, 30, 0, 0}},
        {{0, 1, 0, 0}, {2, 2, 0, 0}},
        {{4, 1, 0, 0}, {4, 2, 0, 0}},
    };
    const int draws = 100000;
    for (const auto& list : lists) {
        const std::map<int32_t, double> exact = ExactChances(list);
        std::map<int32_t, int> wins = CountWins(list, draws);
        for (const auto& [id, chance] : exact) {
            EXPECT_NEAR(wins[id] / double(draws), chance, 0.01) << "entry " << id;
        }
    }
    // Weights 1, 3 and 6: heavier wins more often, but weight 1 wins about 0.14, well above
    // the tenth a proportional draw would give it.
    const std::map<int32_t, double> three = ExactChances(lists[0]);
    EXPECT_LT(three.at(10), three.at(20));
    EXPECT_LT(three.at(20), three.at(30));
    EXPECT_GT(three.at(10), 0.13);
    EXPECT_GT(ExactChances(lists[1]).at(1), 0.05);  // weight 0 wins now and then
    EXPECT_GT(ExactChances(lists[2]).at(1), ExactChances(lists[2]).at(2));  // the tie's first
}

TEST(GetRandomWeightTest, HugeWeightsDoNotOverflow) {
    std::vector<RandomObject> list{{INT32_MAX, 1, 0, 0}, {INT32_MAX, 2, 0, 0}, {1, 3, 0, 0}};
    auto wins = CountWins(list, 20000);
    // The total is about 2^32 (it overflows 32 bits): the light entry wins only when its draw
    // beats both others' by half the range, 1 in 24.
    EXPECT_NEAR(wins[1] / 20000.0, 23.0 / 48, 0.015);
    EXPECT_NEAR(wins[2] / 20000.0, 23.0 / 48, 0.015);
    EXPECT_NEAR(wins[3] / 20000.0, 1.0 / 24, 0.01);
}

TEST(GetRandomWeightTest, EdgeLists) {
    EXPECT_FALSE(QxUtils::GetRandomWeight({}).has_value());
    auto single = QxUtils::GetRandomWeight({{5, 7, 8, 9}});
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->Id, 7);
    EXPECT_EQ(single->RewardId, 8);
    EXPECT_EQ(single->Amount, 9);
    // All weights zero: the total is 2, so the first wins the ties (3 in 4).
    auto wins = CountWins({{0, 1, 0, 0}, {0, 2, 0, 0}}, 10000);
    EXPECT_NEAR(wins[1] / 10000.0, 0.75, 0.03);
    // Negative weights that bring the total below 1 still give an entry: the highest weight.
    wins = CountWins({{-5, 1, 0, 0}, {-2, 2, 0, 0}}, 100);
    EXPECT_EQ(wins[2], 100);
}

TEST(ListRandomTest, EveryOrderIsEquallyLikely) {
    std::mt19937_64 generator(7);
    std::map<std::array<int, 3>, int> seen;
    const int shuffles = 60000;
    for (int i = 0; i < shuffles; ++i) {
        std::array<int, 3> items{1, 2, 3};
        QxUtils::ListRandom(std::span<int>(items), generator);
        ++seen[items];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) {
        EXPECT_NEAR(count / double(shuffles), 1.0 / 6.0, 0.01);
    }
}

TEST(ListRandomTest, KeepsTheElementsAndHandlesTinyArrays) {
    std::vector<int> items{5, 1, 4, 1, 3};
    QxUtils::ListRandom(items);
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{1, 1, 3, 4, 5}));
    std::vector<int> empty;
    QxUtils::ListRandom(empty);
    EXPECT_TRUE(empty.empty());
    // Two elements: both orders occur (a shuffle that always swaps is biased).
    std::mt19937_64 generator(3);
    std::map<int, int> first;
    for (int i = 0; i < 1000; ++i) {
        std::array<int, 2> pair{1, 2};
        QxUtils::ListRandom(std::span<int>(pair), generator);
        ++first[pair[0]];
    }
    EXPECT_GT(first[1], 400);
    EXPECT_GT(first[2], 400);
}

TEST(QxRandomTest, FollowsThe48BitGenerator) {
    QxRandom random(0);
    random.SetSeed(42);
    // The state after each step, worked out in 128 bits.
    auto step = [](uint64_t state) {
        return static_cast<uint64_t>((static_cast<unsigned __int128>(state) * 25214903917u + 11) %
                                     (static_cast<unsigned __int128>(1) << 48));
    };
    uint64_t state = step((42 ^ 25214903917u) & ((uint64_t{1} << 48) - 1));
    EXPECT_EQ(random.nextInt(), static_cast<int32_t>(static_cast<uint32_t>(state >> 16)));
    state = step(state);
    EXPECT_EQ(random.next(8), static_cast<int32_t>(state >> 40));
}

TEST(QxRandomTest, RandomStaysBelowTheBound) {
    QxRandom random(12345);
    EXPECT_EQ(random.Random(0), -1);
    EXPECT_EQ(random.Random(-3), -1);
    for (int32_t bound : {1, 2, 7, 16, 1000, INT32_MAX}) {
        for (int i = 0; i < 200; ++i) {
            int32_t v = random.Random(bound);
            EXPECT_GE(v, 0);
            EXPECT_LT(v, bound);
        }
    }
}

TEST(QxRandomTest, RangeIncludesBothEnds) {
    EXPECT_EQ(QxRandom::Range(5, 5), 5);
    std::map<int32_t, int> seen;
    for (int i = 0; i < 2000; ++i) {
        ++seen[QxRandom::Range(-1, 1)];
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.begin()->first, -1);
    EXPECT_EQ(seen.rbegin()->first, 1);
    std::set<float> floats;
    for (int i = 0; i < 5000; ++i) {
        floats.insert(QxRandom::Range(0.5f, 0.75f));
    }
    EXPECT_EQ(*floats.begin(), 0.5f);
    EXPECT_EQ(*floats.rbegin(), 0.75f);  // the top thousandth, not a rounding above it
    EXPECT_TRUE(QxRandom::Triggered(1.0f));
    EXPECT_TRUE(QxRandom::Triggered(100));
    EXPECT_FALSE(QxRandom::Triggered(-1));
    EXPECT_FALSE(QxRandom::Triggered(-0.5f));
}

}  // namespace
