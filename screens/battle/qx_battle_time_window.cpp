/*
 * Runs a timed bonus phase in which hits raise a rate. Open works out the phase's length and the
 * gain per hit from the target type, then starts a tween that drains the bar and broadcasts
 * BATTLE_TIME_OUT when it completes. Meanwhile each BATTLE_HURT adds the gain to
 * QxGameConst::CurrRate, which is shared state outside the window, and pulses the label. Close
 * stops both the tween and the hurt subscription.
 */
#include "screens/battle/qx_battle_time_window.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <cmath>
#include <string>

#include "core/events/messenger.h"
#include "core/utils/qx_utils.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "screens/battle/level_label.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"

namespace screens {

using core::Messenger;
using core::QxMacro;
using data::QxGameConst;
using play::TriType;

namespace {

constexpr float kSecondsFactor = 2.4f;
// Duration of each half of the pulse: up to 1.2, then down to 0.8, where the label stays until the
// next hit.
constexpr float kRateGrowSeconds = 0.2f;
constexpr float kRateGrowScale = 1.2f;
constexpr float kRateRestScale = 0.8f;

// `value` in the general format: the shortest text that reads back the same.
std::string General(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

// The gain per hit, rounded to one decimal. With x = 50 and 10 seconds the length is 24, and 50 /
// 24 = 2.083 gives 2.1; for BigBoss x is halved first, and 25 / 24 = 1.042 gives 1.0.
float QxBattleTimeWindow::EachRate(float x, int32_t seconds, TriType target) {
    const float length = static_cast<float>(seconds) * kSecondsFactor;
    // Zero or negative seconds would otherwise divide by zero or produce a negative gain.
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    const double share =
        target == TriType::BigBoss ? static_cast<double>(x) * 0.5 : static_cast<double>(x);
    const double v = share / static_cast<double>(length);
    // std::nearbyint rounds halves to the even integer in the default rounding mode.
    return static_cast<float>(std::nearbyint(v * 10.0) / 10.0);
}

void QxBattleTimeWindow::Awake() {
    LvLabel = WidgetPartOf<engine::ui::Label>(object(), "LvLabel");
    RateLabel = WidgetPartOf<engine::ui::Label>(object(), "RateLabel");
    GemLabel = WidgetPartOf<engine::ui::Label>(object(), "GemLabel");
    TimeProgressBar = WidgetPartOf<engine::ui::ProgressBar>(object(), "TimeProgressBar");
    LinkBarFill(TimeProgressBar.Get());
    ClickGo = WidgetOf(object(), "ClickGo");
    OnClick(ClickGo.Get(), this, &QxBattleTimeWindow::OnClickBattle);
}

void QxBattleTimeWindow::OnDestroy() {
    Unsubscribe();
}

void QxBattleTimeWindow::Open(const core::QxWindowArgs& args) {
    const TriType* type = core::ArgAt<TriType>(args, 0);
    m_targetType = type != nullptr ? *type : TriType::NONE;
    const data::QxLocalDataMgr& progress = data::QxLocalDataMgr::GetInstance();
    const float x = QxGameConst::GetRateStep(progress.GetRateLv() + QxGameConst::InitLv) +
                    static_cast<float>(progress.GetPower());
    // Other target types leave m_outTime and m_eachRate as they were.
    if (m_targetType == TriType::Box || m_targetType == TriType::BigBoss) {
        const char* key = m_targetType == TriType::Box ? "boxBonusTime" : "bossBonusTime";
        m_outTime = core::QxUtils::ParseInt(data::QxLocalGameDataMgr::GetInstance().GetConfig(key));
        if (m_outTime <= 0) {
            engine::log::Error(std::string("QxBattleTimeWindow: \"") + key +
                               "\" is not a positive number of seconds; the phase ends at once");
        }
        m_eachRate = EachRate(x, m_outTime, m_targetType);
    }
    // A second opening restarts the phase: its time-out comes once, from the new bar.
    m_timeTween.Kill(false);
    // Fills the bar right away instead of relying on the tween's first step.
    SetTimeLeft(1.0f);
    // The value runs from 1 to 0 as the share of time left, so the bar needs no knowledge of the
    // seconds. A negative duration is raised to 0.
    m_timeTween =
        engine::tween::Value(scene(), 1.0f, 0.0f, static_cast<float>(std::max(m_outTime, 0)),
                             {this, &QxBattleTimeWindow::SetTimeLeft});
    m_timeTween.SetEase(engine::Ease::Linear).OnComplete({this, &QxBattleTimeWindow::OnTimeOut});
    ShowLevel(LvLabel.Get());
    // Without the flag a second Open with no Close between would register the listener again, and
    // a hit could count twice.
    if (!m_hurtSubscribed) {
        Messenger::AddListener<QxMacro::BATTLE_HURT>(this, &QxBattleTimeWindow::OnBattleHurt);
        m_hurtSubscribed = true;
    }
    // The rate starts over with each opening, whereas CurrGetGem is only displayed here. The label
    // first reads "#0".
    QxGameConst::CurrRate = 0.0f;
    if (engine::ui::Label* label = RateLabel.Get()) {
        label->SetText("#" + General(QxGameConst::CurrRate));
    }
    if (engine::ui::Label* label = GemLabel.Get()) {
        label->SetText(std::to_string(QxGameConst::CurrGetGem));
    }
}

void QxBattleTimeWindow::SetTimeLeft(float share) {
    if (engine::ui::ProgressBar* bar = TimeProgressBar.Get()) {
        bar->SetValue(share);
    }
}

void QxBattleTimeWindow::Close() {
    Unsubscribe();
    // A phase closed or covered before its end (the level rebuilt) must not time out later,
    // into the next level's fight.
    m_timeTween.Kill(false);
}

// Called from both Close and OnDestroy; the flag makes the second call do nothing.
void QxBattleTimeWindow::Unsubscribe() {
    if (m_hurtSubscribed) {
        Messenger::RemoveListener<QxMacro::BATTLE_HURT>(this, &QxBattleTimeWindow::OnBattleHurt);
        m_hurtSubscribed = false;
    }
}

void QxBattleTimeWindow::OnTimeOut() {
    Messenger::Broadcast<QxMacro::BATTLE_TIME_OUT>();
}

void QxBattleTimeWindow::OnClickBattle(engine::SceneObject*) {
    Messenger::Broadcast<QxMacro::CLIK_BATTLE>();
}

void QxBattleTimeWindow::OnBattleHurt() {
    // Added before the label is looked up, so a hit counts even when there is nothing to show it
    // on. With a gain of 2.1, three hits make about 6.3.
    QxGameConst::CurrRate += m_eachRate;
    engine::ui::Label* label = RateLabel.Get();
    if (label == nullptr) {
        return;
    }
    label->SetText("#" + core::FixedText(QxGameConst::CurrRate, 1));
    // The shrink is chained to the end of the growth, so the two scalings of one pulse run in
    // turn, 0.4 seconds in all.
    engine::tween::Scale(label->object(), glm::vec3(kRateGrowScale), kRateGrowSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete({this, &QxBattleTimeWindow::ShrinkRate});
}

void QxBattleTimeWindow::ShrinkRate() {
    // Runs after the growth has finished, by which time the label may be gone, so the handle is
    // asked again.
    if (engine::ui::Label* label = RateLabel.Get()) {
        engine::tween::Scale(label->object(), glm::vec3(kRateRestScale), kRateGrowSeconds)
            .SetEase(engine::Ease::Linear);
    }
}

}  // namespace screens
