#include <any>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/transform.h"
#include "engine/ui/sprite.h"
#include "reward_screen_fixture.h"
#include "screens/reward/gem_item.h"
#include "screens/reward/gold_fly_item.h"
#include "screens/reward/qx_gold_fly_window.h"

namespace reward_test {
namespace {

constexpr QxWindowID kFly = QxWindowID::E_WINDOW_ID_GOLD_FLY_WINDOW;

// Frame numbers of what a burst does, as the player sees it, from its opening.
struct BurstRecord {
    std::optional<int64_t> first_landing;  // a coin's sprite went out
    std::optional<int64_t> last_landing;   // every coin's sprite is out
    std::optional<int64_t> credited;       // the gem balance changed
    std::optional<int64_t> closed;         // the window was hidden
    std::optional<int64_t> called;         // the opener's callback ran
};

class CoinBurstTest : public RewardScreenTest {
  protected:
    void SetUp() override {
        RewardScreenTest::SetUp();
        Start().AddGem(40);
    }
    screens::QxGoldFlyWindow* Open(const core::QxWindowArgs& args) {
        return dynamic_cast<screens::QxGoldFlyWindow*>(
            core::QxUIWindowMgr::CreateHighPriorityWindow(kFly, args));
    }
    // Plays frames for up to three seconds, noting when each step of the burst happened.
    BurstRecord Watch(screens::QxGoldFlyWindow& window) {
        BurstRecord seen;
        const int32_t gems = Progress().GetGem();
        const int start_calls = opener->finished;
        for (int64_t frame = 1; frame <= 150; ++frame) {
            driver.Step();
            int out = 0;
            for (const auto& coin : window.GoldIconList) {
                out += coin.Get()->m_goldIcon.Get()->enabled() ? 0 : 1;
            }
            auto note = [frame](std::optional<int64_t>& at, bool now) {
                if (now && !at) {
                    at = frame;
                }
            };
            note(seen.first_landing, out > 0);
            note(seen.last_landing, out == static_cast<int>(window.GoldIconList.size()));
            note(seen.credited, Progress().GetGem() != gems);
            note(seen.closed, !Shown(kFly));
            note(seen.called, opener->finished != start_calls);
        }
        return seen;
    }
    ProgressEar ear_;
};

struct EndCase {
    const char* name;
    bool with_callback;
    int64_t close_after_last;  // frames from the last landing to the hiding
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class CoinBurstEndTest : public CoinBurstTest, public ::testing::WithParamInterface<EndCase> {};

// The gems are credited once, when the first coin lands; the window hides when the last one
// has, 0.2 s of real time later and after calling the opener back when it gave a callback.
TEST_P(CoinBurstEndTest, CreditsAtTheFirstLandingAndEndsAfterTheLast) {
    core::QxWindowArgs args{glm::vec3(0, -300, 0), int32_t{25}};
    if (GetParam().with_callback) {
        args.emplace_back(opener->Callback());
    }
    screens::QxGoldFlyWindow* window = Open(args);
    ASSERT_NE(window, nullptr);
    ASSERT_GE(window->GoldIconList.size(), 2u);

    BurstRecord seen = Watch(*window);

    ASSERT_TRUE(seen.first_landing && seen.last_landing && seen.credited && seen.closed);
    EXPECT_EQ(*seen.credited, *seen.first_landing);
    EXPECT_LT(*seen.first_landing, *seen.last_landing);  // the coins leave one after another
    EXPECT_NEAR(static_cast<double>(*seen.closed - *seen.last_landing),
                static_cast<double>(GetParam().close_after_last), 1.0);
    EXPECT_EQ(ear_.gems, (std::vector<int32_t>{40, 65}));
    EXPECT_EQ(opener->finished, GetParam().with_callback ? 1 : 0);
    if (GetParam().with_callback) {
        EXPECT_EQ(seen.called, seen.closed);
    }
}

INSTANTIATE_TEST_SUITE_P(Openers, CoinBurstEndTest,
                         ::testing::Values(EndCase{"WithCallback", true, 10},
                                           EndCase{"WithoutCallback", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every coin ends its flight on the gem counter's icon, 80 units left of the counter, and the
// burst starts where the opener said.
TEST_F(CoinBurstTest, CoinsFlyFromTheStartPointToTheGemCounter) {
    screens::QxGoldFlyWindow* window = Open({glm::vec3(120, -300, 0), int32_t{5}});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GoldPos.Get()->transform().local_position(), glm::vec3(120, -300, 0));
    RunSeconds(2);
    const glm::vec3 gem = window->m_gemItem.Get()->transform().Position();
    for (const auto& coin : window->GoldIconList) {
        const glm::vec3 at = coin.Get()->transform().Position();
        EXPECT_NEAR(at.x, gem.x - 80, 0.01f);
        EXPECT_NEAR(at.y, gem.y, 0.01f);
    }
}

// Each opening restarts the burst and credits again; the window is made once.
TEST_F(CoinBurstTest, EveryOpeningCreditsItsOwnAmountOnce) {
    screens::QxGoldFlyWindow* first = Open({glm::vec3(0), int32_t{10}});
    RunSeconds(2);
    screens::QxGoldFlyWindow* second = Open({glm::vec3(0), int32_t{7}, opener->Callback()});
    RunSeconds(2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(ear_.gems, (std::vector<int32_t>{40, 50, 57}));
    EXPECT_EQ(opener->finished, 1);
    EXPECT_FALSE(Shown(kFly));
}

// An opening without its arguments flies nothing worth anything but still ends.
TEST_F(CoinBurstTest, MissingArgumentsCreditNothingAndStillEnd) {
    ASSERT_NE(Open({std::string("not a point")}), nullptr);
    RunSeconds(2);
    EXPECT_EQ(Progress().GetGem(), 40);
    EXPECT_FALSE(Shown(kFly));
}

// The counter shows the saved balance, jumps to a new one at once and then counts to it from
// the old one over half a second.
TEST_F(CoinBurstTest, GemCounterCountsToTheNewBalance) {
    ASSERT_NE(Open({glm::vec3(0), int32_t{0}}), nullptr);
    driver.Step();  // the counter starts
    EXPECT_EQ(Text(kFly, "GemItem/GemLabel"), "40");

    Progress().AddGem(100);
    EXPECT_EQ(Text(kFly, "GemItem/GemLabel"), "140");
    driver.Step();
    const int32_t counting = std::stoi(Text(kFly, "GemItem/GemLabel"));
    EXPECT_GE(counting, 40);
    EXPECT_LT(counting, 70);
    RunSeconds(0.6);
    EXPECT_EQ(Text(kFly, "GemItem/GemLabel"), "140");
    EXPECT_EQ(High<screens::QxGoldFlyWindow>(kFly)->m_gemItem.Get()->m_currGold, 140);
}

}  // namespace
}  // namespace reward_test
