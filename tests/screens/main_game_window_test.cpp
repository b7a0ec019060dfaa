/*
 * Drives the main game HUD by broadcasting the growth, shrink, gem, key, colour and reset events
 * of a run, then reads the window's labels, bars and fields and the run's counters in QxGameConst.
 * OpenHud comes first in a test, because it adds the settings before Start and creates the window
 * after it. Counters and burst events can be checked straight after a broadcast, but the bars and
 * pop-ups move by tweens, so RunSeconds has to pass before their end values are read. BurstEar
 * listens on the same bus and records burst starts and ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "data/qx_game_const.h"
#include "engine/tween/tweens.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "screens/hud/qx_main_game_window.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {
namespace {

using core::Messenger;
using core::QxMacro;
using data::QxGameConst;
using play::ColorType;
using screens::QxMainGameWindow;

// Counts the burst events and keeps the colour each START_BURST carried.
struct BurstEar {
    std::vector<ColorType> starts;
    int stops = 0;
    void OnStart(ColorType c) { starts.push_back(c); }
    void OnStop() { ++stops; }
    // The bus is given this object's address, so a BurstEar has to stay where it was built until
    // its destructor takes the same pairs off again.
    BurstEar() {
        Messenger::AddListener<QxMacro::START_BURST>(this, &BurstEar::OnStart);
        Messenger::AddListener<QxMacro::STOP_BURST>(this, &BurstEar::OnStop);
    }
    ~BurstEar() {
        Messenger::RemoveListener<QxMacro::START_BURST>(this, &BurstEar::OnStart);
        Messenger::RemoveListener<QxMacro::STOP_BURST>(this, &BurstEar::OnStop);
    }
};

class MainGameWindowTest : public ScreenTest {
  protected:
    static constexpr QxWindowID kHud = QxWindowID::E_WINDOW_ID_MAIN_GAME_WINDOW;

    // The HUD opened on a configuration with these counts (an empty text leaves the key out).
    QxMainGameWindow* OpenHud(const std::string& tanks = "5", const std::string& need = "30") {
        if (!tanks.empty()) {
            AddSetting("EnergyTanks", tanks);
        }
        if (!need.empty()) {
            AddSetting("completeLevelNum", need);
        }
        AddSetting("completeLevelBossPoint", "0.6");
        // The keys are added before the window exists, so the HUD opens with 2 on its key label.
        Start().AddKey(2);
        auto* hud = dynamic_cast<QxMainGameWindow*>(core::QxUIWindowMgr::CreateWindow(kHud));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a pointer.
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    float Bar(QxMainGameWindow* hud, const char* which) {
        // Any name other than "power" reads the burst bar.
        auto& bar = std::string(which) == "power" ? hud->PowerProgress : hud->BurstProgress;
        return bar.Get()->value();
    }
    void Grow(int n) {
        for (int i = 0; i < n; ++i) {
            Messenger::Broadcast<QxMacro::CHARACTER_LARGEN>();
        }
    }
    void Shrink(int n) {
        for (int i = 0; i < n; ++i) {
            Messenger::Broadcast<QxMacro::CHARACTER_MICRIFY>();
        }
    }
    BurstEar burst;
};

TEST_F(MainGameWindowTest, OpensWithTheLevelAndKeysAndCountsTheRun) {
    auto* hud = OpenHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(Text(kHud, "Top/LvLabel"), Localized("Level") + " 1");
    EXPECT_EQ(Text(kHud, "Counters/KeyLabel"), "2");
    EXPECT_FLOAT_EQ(hud->Point.Get()->transform().local_position().x, 0.6f * 400);

    Messenger::Broadcast<QxMacro::GAME_GET_GEM>();
    Messenger::Broadcast<QxMacro::GAME_GET_GEM>();
    Messenger::Broadcast<QxMacro::GAME_GET_KEY>();
    Messenger::Broadcast<QxMacro::CHANGE_COLOR>(ColorType::Red);
    Grow(3);
    Shrink(1);
    RunSeconds(0.6);
    EXPECT_EQ(Text(kHud, "Counters/GemLabel"), "2");
    EXPECT_EQ(Text(kHud, "Counters/KeyLabel"), "3");
    EXPECT_EQ(Text(kHud, "Counters/PersonLabel"), "3") << "shrinking does not lower the count";
    EXPECT_EQ(hud->PersonSprite.Get()->spriteName(), "Person_2");
    EXPECT_EQ(QxGameConst::CurrGetGem, 2);
    // Counts only this run's keys: the label's 3 is the 2 held at the start plus this 1.
    EXPECT_EQ(QxGameConst::CurrGetKey, 1);
    EXPECT_EQ(QxGameConst::CurrGetPerson, 3);
    // Progress follows the net growth, 3 - 1 = 2 of 30, while the person counters keep all 3.
    EXPECT_FLOAT_EQ(QxGameConst::CompleteLevelPercent, 2.0f / 30);
    EXPECT_NEAR(Bar(hud, "power"), 2.0f / 30, 1e-5);
    EXPECT_NEAR(Bar(hud, "burst"), 2.0f / 5, 1e-5);  // 3 up, 1 down
}

TEST_F(MainGameWindowTest, ProgressAndEnergyStayInTheirBounds) {
    auto* hud = OpenHud("5", "30");
    Shrink(2);
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(QxGameConst::CompleteLevelPercent, 0);
    EXPECT_FLOAT_EQ(hud->m_currBurstPerson, 0);
    Grow(31);
    EXPECT_FLOAT_EQ(QxGameConst::CompleteLevelPercent, 1) << "the 31st growth keeps it full";
    // The growths above have already started a burst at a need of 5; the reset clears the energy,
    // so the two halves add up from 0.
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    Messenger::Broadcast<QxMacro::ENERGY_CHANGE>(0.5f);
    Messenger::Broadcast<QxMacro::ENERGY_CHANGE>(0.5f);
    EXPECT_FLOAT_EQ(hud->m_currBurstPerson, 1) << "two halves make one growth's energy";
}

TEST_F(MainGameWindowTest, TheFifthGrowthBurstsOnceAndTheDrainEndsIt) {
    auto* hud = OpenHud("5");
    Messenger::Broadcast<QxMacro::CHANGE_COLOR>(ColorType::Yellow);
    Grow(4);
    EXPECT_TRUE(burst.starts.empty());
    Grow(1);
    ASSERT_EQ(burst.starts.size(), 1u);
    EXPECT_EQ(burst.starts[0], ColorType::Yellow);
    // Six more would fill the need of 5 again, so a second START_BURST would show here if the
    // first did not block it. They still count as people: 5 + 6 = 11 on the label at the end.
    Grow(6);
    Shrink(3);
    EXPECT_EQ(burst.starts.size(), 1u) << "one burst per run";
    RunSeconds(5);
    EXPECT_GT(Bar(hud, "burst"), 0.0f) << "halfway through the ten-second drain";
    EXPECT_LT(Bar(hud, "burst"), 1.0f);
    EXPECT_EQ(burst.stops, 0);
    RunSeconds(5.1);
    EXPECT_EQ(burst.stops, 1);
    EXPECT_EQ(Text(kHud, "Counters/PersonLabel"), "11");
}

TEST_F(MainGameWindowTest, AResetStopsOnlyTheHudsOwnTweens) {
    auto* hud = OpenHud("5");
    engine::SceneObject* other = scene.CreateObject("Other");
    // Lasts 20 seconds, so it is still running when the reset comes after 2 and can only be
    // inactive if the reset stopped it.
    auto foreign = engine::tween::Scale(*other, glm::vec3(3), 20);
    Grow(5);
    ASSERT_EQ(burst.starts.size(), 1u);
    RunSeconds(2);
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_TRUE(foreign.IsActive()) << "tweens of other objects run on";
    // Brings the time since the burst began to 12 seconds, more than the drain needs, so a drain
    // that survived the reset would have sent STOP_BURST.
    RunSeconds(10);
    EXPECT_EQ(burst.stops, 0) << "no burst end follows a reset during a burst";
    EXPECT_FLOAT_EQ(Bar(hud, "burst"), 0);
    EXPECT_EQ(Text(kHud, "Counters/PersonLabel"), "0");
    Grow(5);
    EXPECT_EQ(burst.starts.size(), 2u) << "after a reset a burst can start again";
}

TEST_F(MainGameWindowTest, CountsOfZeroDoNotDivideByZero) {
    // Both keys are left out, so each count is 0 and a plain division for the first growth would
    // be 1 / 0.
    auto* hud = OpenHud("", "");
    Grow(1);
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(QxGameConst::CompleteLevelPercent, 0);
    EXPECT_FLOAT_EQ(Bar(hud, "power"), 0);
    ASSERT_EQ(burst.starts.size(), 1u) << "a need of 0 bursts on the first growth";
    RunSeconds(1);
    EXPECT_FLOAT_EQ(Bar(hud, "burst"), 0);
}

TEST_F(MainGameWindowTest, ItemPopUpsReplaceEachOther) {
    auto* hud = OpenHud();
    engine::SceneObject* anchor = scene.CreateObject("Anchor");
    Messenger::Broadcast<QxMacro::ADD_ITEM>(&anchor->transform());
    engine::SceneObject* add = hud->AddGo.Get();
    engine::SceneObject* remove = hud->RemoveGo.Get();
    EXPECT_TRUE(add->active_self());
    EXPECT_FLOAT_EQ(add->transform().local_scale().x, 0.5f);
    // Lets the first tween run part of the way, so that the pop-up is replaced in the middle of
    // it.
    RunSeconds(0.2);
    const float stopped = add->transform().local_scale().x;
    Messenger::Broadcast<QxMacro::REMOVE_ITEM>(&anchor->transform());
    EXPECT_FALSE(add->active_self()) << "a pop-up of the other kind hides the first";
    EXPECT_TRUE(remove->active_self());
    EXPECT_FLOAT_EQ(remove->transform().local_scale().x, 0.5f);
    EXPECT_FLOAT_EQ(add->transform().local_scale().x, stopped) << "stopped where it was";
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(remove->transform().local_scale().x, 0) << "gone at the end of its tween";
}

}  // namespace
}  // namespace screens_test
