/*
 * Turns the run's game messages into counters, label texts and bar movements. Person gains and
 * losses feed two tallies: level progress, which TweenPower turns into a fraction and a bar tween,
 * and burst energy, which OnEnergyChange gathers until it starts a burst. The burst runs on a
 * drain tween that lowers the energy to 0 and ends by broadcasting STOP_BURST. Awake reads the
 * needs that the handlers divide by, and Open adds the saved level and keys.
 */
#include "screens/hud/qx_main_game_window.h"

#include <algorithm>
#include <string>

#include "core/events/messenger.h"
#include "core/utils/qx_parse.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/camera/camera.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"
#include "engine/ui/localization.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "play/camera_rig/qx_camera_controller.h"
#include "screens/common/find_widget.h"
#include "screens/common/screen_widgets.h"

namespace screens {

using core::Messenger;
using core::QxMacro;
using data::QxGameConst;

namespace {

// a / b, or 0 for a need of 0 or less (a configuration without the count).
float Ratio(float a, int32_t b) {
    // 3 persons of a needed 5 give 0.6. The guard keeps infinity and NaN out of the bars and
    // CompleteLevelPercent.
    return b > 0 ? a / static_cast<float>(b) : 0.0f;
}

void SetBar(const engine::Handle<engine::ui::ProgressBar>& bar, float value) {
    if (engine::ui::ProgressBar* b = bar.Get()) {
        b->SetValue(value);
    }
}

// A missing bar reads as 0, so a tween starting from it still has a valid start value.
float BarValue(const engine::Handle<engine::ui::ProgressBar>& bar) {
    const engine::ui::ProgressBar* b = bar.Get();
    return b != nullptr ? b->value() : 0.0f;
}

}  // namespace

void QxMainGameWindow::Awake() {
    engine::SceneObject& root = object();
    LvLabel = core::PartOf<engine::ui::Label>(root, "Top/LvLabel");
    PowerProgress = core::PartOf<engine::ui::ProgressBar>(root, "Top/PowerProgress");
    PointLen = core::PartOf<engine::ui::Sprite>(root, "Top/PointLen");
    Point = ChildOf(root, "Top/PointStart/Point");
    PersonSprite = core::PartOf<engine::ui::Sprite>(root, "Counters/PersonSprite");
    PersonLabel = core::PartOf<engine::ui::Label>(root, "Counters/PersonLabel");
    GemLabel = core::PartOf<engine::ui::Label>(root, "Counters/GemLabel");
    KeyLabel = core::PartOf<engine::ui::Label>(root, "Counters/KeyLabel");
    BurstProgress = core::PartOf<engine::ui::ProgressBar>(root, "BurstProgress");
    LinkBarFill(PowerProgress.Get());
    LinkBarFill(BurstProgress.Get());
    AddGo = ChildOf(root, "AddGo");
    RemoveGo = ChildOf(root, "RemoveGo");

    Messenger::AddListener<QxMacro::GAME_GET_GEM>(this, &QxMainGameWindow::OnGetGem);
    Messenger::AddListener<QxMacro::GAME_GET_KEY>(this, &QxMainGameWindow::OnGetKey);
    Messenger::AddListener<QxMacro::GAME_RESET>(this, &QxMainGameWindow::OnGameReset);
    Messenger::AddListener<QxMacro::CHANGE_COLOR>(this, &QxMainGameWindow::OnChangeColor);
    Messenger::AddListener<QxMacro::CHARACTER_LARGEN>(this, &QxMainGameWindow::OnCharacterLargen);
    Messenger::AddListener<QxMacro::ENERGY_CHANGE>(this, &QxMainGameWindow::OnEnergyChange);
    Messenger::AddListener<QxMacro::CHARACTER_MICRIFY>(this, &QxMainGameWindow::OnCharacterMicrify);
    Messenger::AddListener<QxMacro::ADD_ITEM>(this, &QxMainGameWindow::OnAddItem);
    Messenger::AddListener<QxMacro::REMOVE_ITEM>(this, &QxMainGameWindow::OnRemoveItem);

    const auto& tables = data::QxLocalGameDataMgr::GetInstance();
    // The configured counts replace the header's defaults of 5 and 30.
    m_burstNeedPerson = core::parse::Int(tables.GetConfig("EnergyTanks"));
    m_needPerson = core::parse::Int(tables.GetConfig("completeLevelNum"));
    if (engine::SceneObject* point = Point.Get()) {
        const float b = core::parse::Float(tables.GetConfig("completeLevelBossPoint"));
        const float w = PointLen.Get() != nullptr ? PointLen.Get()->width : 0.0f;
        // The boss point is multiplied by the width of PointLen: 0.8 on a width of 500 puts the
        // marker at x = 400. Without PointLen the width counts as 0.
        point->transform().SetLocalPosition(glm::vec3(b * w, 0, 0));
    }
    InitData();
}

// Mirrors the registrations in Awake, message by message, so the two lists must change together.
void QxMainGameWindow::OnDestroy() {
    Messenger::RemoveListener<QxMacro::GAME_GET_GEM>(this, &QxMainGameWindow::OnGetGem);
    Messenger::RemoveListener<QxMacro::GAME_GET_KEY>(this, &QxMainGameWindow::OnGetKey);
    Messenger::RemoveListener<QxMacro::GAME_RESET>(this, &QxMainGameWindow::OnGameReset);
    Messenger::RemoveListener<QxMacro::CHANGE_COLOR>(this, &QxMainGameWindow::OnChangeColor);
    Messenger::RemoveListener<QxMacro::CHARACTER_LARGEN>(this,
                                                         &QxMainGameWindow::OnCharacterLargen);
    Messenger::RemoveListener<QxMacro::ENERGY_CHANGE>(this, &QxMainGameWindow::OnEnergyChange);
    Messenger::RemoveListener<QxMacro::CHARACTER_MICRIFY>(this,
                                                          &QxMainGameWindow::OnCharacterMicrify);
    Messenger::RemoveListener<QxMacro::ADD_ITEM>(this, &QxMainGameWindow::OnAddItem);
    Messenger::RemoveListener<QxMacro::REMOVE_ITEM>(this, &QxMainGameWindow::OnRemoveItem);
}

void QxMainGameWindow::Open(const core::QxWindowArgs& args) {
    QxBaseWindow::Open(args);
    const data::QxLocalDataMgr& save = data::QxLocalDataMgr::GetInstance();
    if (engine::ui::Label* label = LvLabel.Get()) {
        label->SetText(engine::ui::Localization::Get("Level") + " " +
                       std::to_string(save.GetLevel()));
    }
    // OnGetKey adds to this copy, so 7 keys at opening and 2 found since show 9.
    m_keyAmount = save.KeyAmount();
    SetText(KeyLabel, m_keyAmount);
}

void QxMainGameWindow::InitData() {
    QxGameConst::ResetRunCounters();
    m_reaminPerson = 0;
    m_currBurstPerson = 0;
    SetText(GemLabel, 0);
    SetText(PersonLabel, 0);
    SetBar(PowerProgress, 0);
    SetBar(BurstProgress, 0);
    m_isBurstState = false;
}

void QxMainGameWindow::ResetData() {
    // A running tween would write over the cleared bars on its next step, and the drain would also
    // put energy back, so they stop before InitData. A killed drain does not reach OnBurstDrained.
    m_powerTween.Kill();
    m_burstTween.Kill();
    m_burstDrain.Kill();
    m_Tweener.Kill();
    InitData();
}

void QxMainGameWindow::OnGetGem() {
    QxGameConst::CurrGetGem += 1;
    SetText(GemLabel, QxGameConst::CurrGetGem);
}

void QxMainGameWindow::OnGetKey() {
    QxGameConst::CurrGetKey += 1;
    m_keyAmount += 1;
    SetText(KeyLabel, m_keyAmount);
}

void QxMainGameWindow::OnChangeColor(play::ColorType colorType) {
    m_colorType = colorType;
    if (engine::ui::Sprite* sprite = PersonSprite.Get()) {
        // The name is built from the enum's number, so renumbering ColorType would select other
        // sprites.
        sprite->SetSpriteName("Person_" + std::to_string(static_cast<int32_t>(colorType)));
    }
}

// CompleteLevelPercent takes the new fraction at once, 0.5 for 15 of 30 persons, while the bar
// follows over kBarSeconds. Starting from the bar's present value avoids a jump when a running
// tween is replaced.
void QxMainGameWindow::TweenPower() {
    QxGameConst::CompleteLevelPercent = Ratio(m_reaminPerson, m_needPerson);
    m_powerTween.Kill();
    m_powerTween =
        engine::tween::Value(scene(), BarValue(PowerProgress), QxGameConst::CompleteLevelPercent,
                             kBarSeconds, {this, &QxMainGameWindow::SetProgress});
}

void QxMainGameWindow::SetProgress(float value) {
    SetBar(PowerProgress, value);
}

void QxMainGameWindow::OnCharacterLargen() {
    QxGameConst::CurrGetPerson += 1;
    SetText(PersonLabel, QxGameConst::CurrGetPerson);
    // Progress stops at the need: with 30 needed, a 31st person leaves it at 30 and a loss after
    // that gives 29. CurrGetPerson keeps counting and does not fall on a loss.
    m_reaminPerson = std::min(m_reaminPerson + 1, static_cast<float>(std::max(m_needPerson, 0)));
    TweenPower();
    OnEnergyChange(1);
}

void QxMainGameWindow::OnCharacterMicrify() {
    m_reaminPerson = std::max(m_reaminPerson - 1, 0.0f);
    TweenPower();
    // During a burst the drain tween sets the energy, so a loss lowers just the progress.
    if (!m_isBurstState) {
        OnEnergyChange(-1);
    }
}

// With a need of 5, energy 4 and a value of 1 reach 5 and start the burst, while energy 0 and a
// value of -1 are held at 0. Values arriving during a burst are dropped.
void QxMainGameWindow::OnEnergyChange(float value) {
    if (m_isBurstState) {
        return;
    }
    m_currBurstPerson += value;
    const float need = static_cast<float>(m_burstNeedPerson);
    if (m_currBurstPerson < need) {
        m_currBurstPerson = std::max(m_currBurstPerson, 0.0f);
        m_burstTween.Kill();
        m_burstTween = engine::tween::Value(scene(), BarValue(BurstProgress),
                                            Ratio(m_currBurstPerson, m_burstNeedPerson),
                                            kBarSeconds, {this, &QxMainGameWindow::SetBurstValue});
        return;
    }
    // Energy beyond the need is not kept. The fill tween stops because the drain writes to the
    // same bar.
    m_currBurstPerson = need;
    m_burstTween.Kill();
    Messenger::Broadcast<QxMacro::START_BURST>(m_colorType);
    // The drain runs in energy units, not as a bar fraction, because SetBurstDrain stores each
    // value as the energy left. With a need of 5, a value of 2 shows as 0.4.
    m_burstDrain =
        engine::tween::Value(scene(), need, 0, static_cast<float>(QxGameConst::BurstTime),
                             {this, &QxMainGameWindow::SetBurstDrain});
    m_burstDrain.OnComplete({this, &QxMainGameWindow::OnBurstDrained});
    m_isBurstState = true;
}

void QxMainGameWindow::SetBurstValue(float value) {
    SetBar(BurstProgress, value);
}

void QxMainGameWindow::SetBurstDrain(float value) {
    m_currBurstPerson = value;
    SetBar(BurstProgress, Ratio(value, m_burstNeedPerson));
}

void QxMainGameWindow::OnBurstDrained() {
    Messenger::Broadcast<QxMacro::STOP_BURST>();
}

void QxMainGameWindow::OnAddItem(engine::Transform* target) {
    PopUp(AddGo.Get(), RemoveGo.Get(), target);
}

void QxMainGameWindow::OnRemoveItem(engine::Transform* target) {
    PopUp(RemoveGo.Get(), AddGo.Get(), target);
}

void QxMainGameWindow::PopUp(engine::SceneObject* shown, engine::SceneObject* hidden,
                             engine::Transform* target) {
    if (shown == nullptr) {
        return;
    }
    const play::QxCameraController* cameras = play::QxCameraController::Instance();
    const engine::Camera* eye = cameras != nullptr ? cameras->MainCamera() : nullptr;
    const engine::ui::UiCamera* ui = engine::ui::UiCamera::Main();
    // The target's position goes through the main camera to the screen and from there into the UI
    // camera's world, without its depth. If the target or a camera is missing, the marker pops up
    // where it last stood.
    if (target != nullptr && eye != nullptr && ui != nullptr) {
        const glm::vec3 screen = eye->WorldToScreenPoint(target->Position());
        shown->transform().SetPosition(ui->ScreenToWorldPoint(glm::vec3(screen.x, screen.y, 0)));
    }
    shown->SetActive(true);
    // Both markers share this tween, so an earlier pop-up must stop before its completion can hide
    // the new one.
    m_Tweener.Kill();
    shown->transform().SetLocalScale(glm::vec3(kPopStartScale));
    // HidePopUp takes no argument, so the marker it has to hide is remembered here.
    m_popShown = shown->handle();
    m_Tweener = engine::tween::Scale(*shown, glm::vec3(1), kPopSeconds);
    m_Tweener.OnComplete({this, &QxMainGameWindow::HidePopUp});
    if (hidden != nullptr) {
        hidden->SetActive(false);
    }
}

void QxMainGameWindow::HidePopUp() {
    if (engine::SceneObject* shown = m_popShown.Get()) {
        // The marker is hidden by scale and stays active; PopUp sets the scale again for the next
        // showing.
        shown->transform().SetLocalScale(glm::vec3(0));
    }
}

}  // namespace screens
