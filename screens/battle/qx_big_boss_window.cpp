/*
 * Drives the big-boss overlay from two sides. Messages move the health bars and switch between the
 * swipe hint and the tap hint, while taps and drags on ClickGo go out as broadcasts. The hint's
 * hand runs in a loop: MoveHand starts a tween, its completion calls OnHandArrived, and that
 * starts the next sweep to the other side until StopHand ends it. m_canDrag links the two sides:
 * OnEndDodge clears it and OnDragEnd sets it again.
 */
#include "screens/battle/qx_big_boss_window.h"

#include "core/events/messenger.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "screens/battle/level_label.h"
#include "screens/battle/qx_battle_window.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"

namespace screens {

using core::Messenger;
using core::QxMacro;

void QxBigBossWindow::Awake() {
    ClickGo = WidgetOf(object(), "ClickGo");
    BossHpSlider = WidgetPartOf<engine::ui::ProgressBar>(object(), "BossHpSlider");
    HeroHpSlider = WidgetPartOf<engine::ui::ProgressBar>(object(), "HeroHpSlider");
    LinkBarFill(HeroHpSlider.Get());
    LinkBarFill(BossHpSlider.Get());
    LvLabel = WidgetPartOf<engine::ui::Label>(object(), "LvLabel");
    DodgeSlide = WidgetOf(object(), "DodgeSlide");
    SlideHand = WidgetOf(object(), "SlideHand");
    BattleClick = WidgetOf(object(), "BattleClick");
    OnClick(ClickGo.Get(), this, &QxBigBossWindow::OnClickBattle);
    // Drags are taken on the same object as the taps, so one area serves both; the lambdas drop
    // the object argument that the handlers have no use for.
    if (engine::SceneObject* area = ClickGo.Get()) {
        engine::ui::ClickListener* listener = engine::ui::ClickListener::Get(*area);
        listener->on_drag = {this, [this](engine::SceneObject&, glm::vec2 d) { OnDrag(d); }};
        listener->on_drag_end = {this, [this](engine::SceneObject&) { OnDragEnd(); }};
    }
    Messenger::AddListener<QxMacro::BOSS_HP>(this, &QxBigBossWindow::OnBossHp);
    Messenger::AddListener<QxMacro::HERO_HP>(this, &QxBigBossWindow::OnHeroHp);
    Messenger::AddListener<QxMacro::START_DODGE>(this, &QxBigBossWindow::OnStartDodge);
    Messenger::AddListener<QxMacro::END_DODGE>(this, &QxBigBossWindow::OnEndDodge);
    Messenger::AddListener<QxMacro::BIG_BOSS_CLICK>(this, &QxBigBossWindow::OnBigBossClick);
    Messenger::AddListener<QxMacro::STOP_BATTLE_CLICK>(this, &QxBigBossWindow::OnStopBattleClick);
}

void QxBigBossWindow::OnDestroy() {
    Messenger::RemoveListener<QxMacro::BOSS_HP>(this, &QxBigBossWindow::OnBossHp);
    Messenger::RemoveListener<QxMacro::HERO_HP>(this, &QxBigBossWindow::OnHeroHp);
    Messenger::RemoveListener<QxMacro::START_DODGE>(this, &QxBigBossWindow::OnStartDodge);
    Messenger::RemoveListener<QxMacro::END_DODGE>(this, &QxBigBossWindow::OnEndDodge);
    Messenger::RemoveListener<QxMacro::BIG_BOSS_CLICK>(this, &QxBigBossWindow::OnBigBossClick);
    Messenger::RemoveListener<QxMacro::STOP_BATTLE_CLICK>(this,
                                                          &QxBigBossWindow::OnStopBattleClick);
}

void QxBigBossWindow::Open(const core::QxWindowArgs& args) {
    ShowLevel(LvLabel.Get());
    // A missing fraction counts as 0, which shows an empty bar.
    const auto arg = [&args](size_t i) {
        const float* v = core::ArgAt<float>(args, i);
        return v != nullptr ? *v : 0.0f;
    };
    if (engine::ui::ProgressBar* bar = HeroHpSlider.Get()) {
        bar->SetValue(arg(0));
    }
    if (engine::ui::ProgressBar* bar = BossHpSlider.Get()) {
        bar->SetValue(arg(1));
    }
    // The fight opens in the dodging state: swipe hint on, tap hint off, until BIG_BOSS_CLICK
    // swaps them.
    SetShown(BattleClick.Get(), false);
    SetShown(DodgeSlide.Get(), true);
    MoveHand(-kHandReach);
}

void QxBigBossWindow::MoveHand(float target) {
    engine::SceneObject* hand = SlideHand.Get();
    if (hand == nullptr) {
        return;
    }
    // Kept because the completion callback gets no argument: OnHandArrived works out the next side
    // from it.
    m_handTarget = target;
    // Only x is replaced, so the hand keeps its height and depth during the sweep.
    glm::vec3 to = hand->transform().local_position();
    to.x = target;
    engine::tween::LocalMove(*hand, to, kHandSeconds)
        .OnComplete({this, &QxBigBossWindow::OnHandArrived});
}

// Puts the hand back in the centre before each new sweep. After arriving at -200 it jumps to 0 and
// goes to 200 in 0.8 s, then jumps to 0 again and goes to -200. If the hand is gone, MoveHand
// returns without a tween and the loop ends.
void QxBigBossWindow::OnHandArrived() {
    if (engine::SceneObject* hand = SlideHand.Get()) {
        hand->transform().SetLocalPosition(glm::vec3(0.0f));
    }
    MoveHand(-m_handTarget);
}

void QxBigBossWindow::StopHand() {
    if (engine::SceneObject* hand = SlideHand.Get()) {
        // The kill must not run the tween's completion: OnHandArrived would start another sweep
        // and the loop would go on. Centring comes after it, so that no running tween moves the
        // hand away again.
        engine::tween::Kill(scene(), hand, false);
        hand->transform().SetLocalPosition(glm::vec3(0.0f));
    }
}

void QxBigBossWindow::OnClickBattle(engine::SceneObject*) {
    Messenger::Broadcast<QxMacro::CLIK_BATTLE>();
}

// Steps that arrive while m_canDrag is false are dropped, not stored, so they are not sent later.
void QxBigBossWindow::OnDrag(glm::vec2 delta) {
    if (m_canDrag) {
        Messenger::Broadcast<QxMacro::DRAG_DODGE>(delta);
    }
}

// The one place that lets drags through again; OnStartDodge leaves m_canDrag as it is, so a new
// dodge phase does not revive a swipe that is already spent.
void QxBigBossWindow::OnDragEnd() {
    m_canDrag = true;
}

void QxBigBossWindow::OnHeroHp(float value) {
    TweenBar(HeroHpSlider.Get(), value);
}

void QxBigBossWindow::OnBossHp(float value) {
    TweenBar(BossHpSlider.Get(), value);
}

void QxBigBossWindow::OnStartDodge() {
    // A sweep still running is stopped first, so that one hand moves at a time.
    StopHand();
    MoveHand(-kHandReach);
    SetShown(DodgeSlide.Get(), true);
}

// The finger is usually still down when the dodge ends, and the remaining steps of that swipe
// would otherwise go out as further DRAG_DODGE messages.
void QxBigBossWindow::OnEndDodge() {
    m_canDrag = false;
    SetShown(DodgeSlide.Get(), false);
    StopHand();
}

void QxBigBossWindow::OnBigBossClick() {
    SetShown(BattleClick.Get(), true);
    SetShown(DodgeSlide.Get(), false);
}

// Hides the tap hint without bringing the swipe hint back; that waits for the next START_DODGE.
void QxBigBossWindow::OnStopBattleClick() {
    SetShown(BattleClick.Get(), false);
}

}  // namespace screens
