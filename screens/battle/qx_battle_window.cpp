/*
 * Turns fight messages into bar movements and taps into a message. Awake finds the widgets and
 * subscribes; from then on each health or power value heard becomes a tween of its bar, while a
 * tap on ClickGo goes out as a broadcast and changes nothing in this window. Open writes the bars
 * directly, so a new fight starts at its own values instead of sliding from those of the last one.
 */
#include "screens/battle/qx_battle_window.h"

#include "core/events/messenger.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "screens/battle/level_label.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"

namespace screens {

using core::Messenger;
using core::QxMacro;

namespace {

constexpr float kBarTime = 0.5f;

void SetBar(engine::ui::ProgressBar* bar, float value) {
    if (bar != nullptr) {
        bar->SetValue(value);
    }
}

// Gives 0 when ArgAt finds no float at position `i`, so opening without the fractions shows empty
// bars.
float FloatArg(const core::QxWindowArgs& args, size_t i) {
    const float* v = core::ArgAt<float>(args, i);
    return v != nullptr ? *v : 0.0f;
}

}  // namespace

// The start value is read from the bar at the call, not from the last target: a bar that has got
// to 0.7 on its way to 0.6 and is sent 0.5 starts from 0.7.
void TweenBar(engine::ui::ProgressBar* bar, float value) {
    if (bar != nullptr) {
        engine::tween::Value(bar->scene(), bar->value(), value, kBarTime,
                             {bar, &engine::ui::ProgressBar::SetValue});
    }
}

void QxBattleWindow::Awake() {
    ClickGo = WidgetOf(object(), "ClickGo");
    HeroHpSlider = WidgetPartOf<engine::ui::ProgressBar>(object(), "HeroHpSlider");
    BossHpSlider = WidgetPartOf<engine::ui::ProgressBar>(object(), "BossHpSlider");
    PowerSlider = WidgetPartOf<engine::ui::ProgressBar>(object(), "PowerSlider");
    LinkBarFill(HeroHpSlider.Get());
    LinkBarFill(BossHpSlider.Get());
    LinkBarFill(PowerSlider.Get());
    LvLabel = WidgetPartOf<engine::ui::Label>(object(), "LvLabel");
    OnClick(ClickGo.Get(), this, &QxBattleWindow::OnClickBattle);
    Messenger::AddListener<QxMacro::HERO_HP>(this, &QxBattleWindow::OnHeroHp);
    Messenger::AddListener<QxMacro::BOSS_HP>(this, &QxBattleWindow::OnBossHp);
    Messenger::AddListener<QxMacro::BATTLE_POWER_CHANGE>(this, &QxBattleWindow::OnPowerChange);
}

// Removes the same three method pointers that Awake added, so the two lists have to change
// together.
void QxBattleWindow::OnDestroy() {
    Messenger::RemoveListener<QxMacro::HERO_HP>(this, &QxBattleWindow::OnHeroHp);
    Messenger::RemoveListener<QxMacro::BOSS_HP>(this, &QxBattleWindow::OnBossHp);
    Messenger::RemoveListener<QxMacro::BATTLE_POWER_CHANGE>(this, &QxBattleWindow::OnPowerChange);
}

void QxBattleWindow::Open(const core::QxWindowArgs& args) {
    ShowLevel(LvLabel.Get());
    SetBar(HeroHpSlider.Get(), FloatArg(args, 0));
    SetBar(BossHpSlider.Get(), FloatArg(args, 1));
    // Power has no argument: it starts at 0 and moves with the next BATTLE_POWER_CHANGE.
    SetBar(PowerSlider.Get(), 0.0f);
}

void QxBattleWindow::OnClickBattle(engine::SceneObject*) {
    Messenger::Broadcast<QxMacro::CLIK_BATTLE>();
}

void QxBattleWindow::OnHeroHp(float value) {
    TweenBar(HeroHpSlider.Get(), value);
}

void QxBattleWindow::OnBossHp(float value) {
    TweenBar(BossHpSlider.Get(), value);
}

void QxBattleWindow::OnPowerChange(float value) {
    TweenBar(PowerSlider.Get(), value);
}

}  // namespace screens
