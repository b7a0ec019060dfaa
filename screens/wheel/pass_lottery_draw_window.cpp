/*
 * Draws a weighted prize when the window opens, then runs a hand round the ring to reveal it.
 * Control passes through completions: the start tap, the advertisement's result, RunLap and
 * AfterLap in turn, and finally Payout, which credits the prize and closes the window. m_spinning
 * is held from the tap until the payout or StopSpin, and m_paid bars a second spin until the next
 * Open.
 */
#include "screens/wheel/pass_lottery_draw_window.h"

#include <algorithm>
#include <string>

#include "core/dialogs/qx_lock_screen_window.h"
#include "core/sound/qx_sound_mgr.h"
#include "data/qx_game_const.h"
#include "data/qx_local_data_mgr.h"
#include "data/qx_local_game_data_mgr.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/tween/tweens.h"
#include "platform/sdk/qx_sdk_mgr.h"
#include "screens/common/screen_widgets.h"
#include "screens/wheel/pass_lottery_draw_item.h"

namespace screens {

void PassLotteryDrawWindow::Awake() {
    StartBtn = ChildOf(object(), "StartBtn");
    CloseBtn = ChildOf(object(), "CloseBtn");
    HandGo = ChildOf(object(), "HandGo");
    if (engine::SceneObject* ring = object().FindChild("Ring")) {
        for (engine::SceneObject* cell : ring->children()) {
            if (auto* item = cell->GetComponent<PassLotteryDrawItem>()) {
                PassLotteryDrawItemList.push_back(engine::HandleOf(item));
            }
        }
    }
    OnClick(StartBtn.Get(), this, &PassLotteryDrawWindow::OnClickStart);
    OnClick(CloseBtn.Get(), this, &PassLotteryDrawWindow::OnClickClose);
}

void PassLotteryDrawWindow::Open(const core::QxWindowArgs& args) {
    // Must come before the resets: a spin left from an earlier opening would otherwise go on and
    // pay out the prize drawn below.
    StopSpin();
    m_currLoop = 0;
    m_paid = false;
    m_targetObject.reset();
    OnFinishCallback = {};
    if (const auto* finish = core::ArgAt<engine::Callback<>>(args, 1)) {
        OnFinishCallback = *finish;
    }
    const int32_t* rewardId = core::ArgAt<int32_t>(args, 0);
    const auto* rows = rewardId != nullptr
                           ? data::QxLocalGameDataMgr::GetInstance().GetLevelPassLotteryDraw(*rewardId)
                           : nullptr;
    if (rows == nullptr || rows->empty()) {
        engine::log::Error("prize wheel: no reward table " +
                           (rewardId != nullptr ? std::to_string(*rewardId) : std::string("given")));
    }
    // With 8 rows and 12 cells, 8 cells are used and the last 4 hidden. With 15 rows and 12 cells,
    // the last 3 rows get no cell and are not entered in the draw.
    const size_t used = rows != nullptr ? std::min(rows->size(), PassLotteryDrawItemList.size()) : 0;
    m_usedCells = static_cast<int32_t>(used);
    std::vector<core::RandomObject> entries;
    for (size_t i = 0; i < PassLotteryDrawItemList.size(); ++i) {
        PassLotteryDrawItem* cell = PassLotteryDrawItemList[i].Get();
        if (cell == nullptr) {
            continue;
        }
        cell->object().SetActive(i < used);
        if (i >= used) {
            continue;
        }
        const auto& row = *(*rows)[i];
        cell->Init(row.mItemId(), row.mItemNum());
        // Id is the cell's place counted from 1, which is also the number of cells the hand passes
        // on its final run: index 2 gets Id 3, and CellPositions(3) ends on that cell.
        entries.push_back({.Weight = row.mWeight(),
                           .Id = static_cast<int32_t>(i) + 1,
                           .RewardId = row.mItemId(),
                           .Amount = row.mItemNum()});
    }
    m_targetObject = core::QxUtils::GetRandomWeight(entries);
}

void PassLotteryDrawWindow::OnClickStart(engine::SceneObject*) {
    platform::QxSdkMgr* sdk = platform::QxSdkMgr::Instance();
    if (m_spinning || m_paid || !m_targetObject || sdk == nullptr) {
        return;
    }
    // Taken before the advertisement: a second tap while it plays starts nothing.
    m_spinning = true;
    sdk->PlayRewardAd(core::Callback<bool>(this, &PassLotteryDrawWindow::OnRewardAd));
}

void PassLotteryDrawWindow::OnRewardAd(bool success) {
    engine::SceneObject* hand = HandGo.Get();
    // m_spinning is false here when StopSpin ran while the advertisement played, so a late result
    // starts nothing. Zero used cells would leave no starting position and make AfterLap divide by
    // zero. Clearing the flag lets the player tap start again after a failed advertisement.
    if (!success || !m_spinning || hand == nullptr || m_usedCells == 0) {
        m_spinning = false;
        return;
    }
    core::QxSoundMgr::PlaySE(core::UISoundEffectType::BONUS_TIME, true);
    hand->transform().SetPosition(CellPositions(1).front());
    m_currLoop = 0;
    core::QxLockScreenWindow::Create(kLockTime);
    RunLap();
}

std::vector<glm::vec3> PassLotteryDrawWindow::CellPositions(int32_t count) const {
    std::vector<glm::vec3> path;
    for (int32_t i = 0; i < count && i < m_usedCells; ++i) {
        if (PassLotteryDrawItem* cell = PassLotteryDrawItemList[static_cast<size_t>(i)].Get()) {
            path.push_back(cell->transform().Position());
        }
    }
    return path;
}

void PassLotteryDrawWindow::RunLap() {
    if (engine::SceneObject* hand = HandGo.Get()) {
        engine::tween::Path(*hand, CellPositions(m_usedCells), kLapTime)
            .SetEase(engine::Ease::Linear)
            .OnComplete({this, &PassLotteryDrawWindow::AfterLap});
    }
}

void PassLotteryDrawWindow::AfterLap() {
    engine::SceneObject* hand = HandGo.Get();
    if (hand == nullptr) {
        return;
    }
    ++m_currLoop;
    const float step = kLapTime / static_cast<float>(m_usedCells);
    // The lap ends on the last used cell, so a short hop back to the first one closes the ring
    // before the next lap. With m_loopCount at 5 there are five laps and four hops.
    if (m_currLoop < m_loopCount) {
        engine::tween::Move(*hand, CellPositions(1).front(), step)
            .SetEase(engine::Ease::Linear)
            .OnComplete({this, &PassLotteryDrawWindow::RunLap});
        return;
    }
    const int32_t id = m_targetObject->Id;
    // The hand sets out from the last cell, so reaching cell id takes id steps. With 8 cells a
    // step is 0.8 / 8 = 0.1, and a prize in cell 3 gives a run of 0.3 over cells 1, 2 and 3.
    engine::tween::Path(*hand, CellPositions(id), step * static_cast<float>(id))
        .SetEase(engine::Ease::Linear)
        .OnComplete({this, [this] { m_payoutRoutine = StartRoutine(Payout()); }});
}

engine::Routine PassLotteryDrawWindow::Payout() {
    core::QxSoundMgr::StopSoundEffect();
    co_await engine::WaitRealSeconds(kPayoutWait);
    // The only wait is over. Clearing the routine id and m_spinning makes the StopSpin inside
    // OnClickClose return at once, so this routine does not try to stop itself.
    m_payoutRoutine = 0;
    m_spinning = false;
    if (!m_paid) {
        m_paid = true;
        if (m_targetObject->RewardId == data::QxGameConst::GoldId) {
            data::QxLocalDataMgr::GetInstance().AddGem(m_targetObject->Amount);
        }
    }
    core::QxLockScreenWindow::Hide();
    OnClickClose(nullptr);
}

void PassLotteryDrawWindow::StopSpin() {
    // Without this test, opening or closing an idle window would stop sound effects and hide a
    // lock screen that no spin of its own had started.
    if (!m_spinning) {
        return;
    }
    m_spinning = false;
    if (engine::SceneObject* hand = HandGo.Get()) {
        engine::tween::Kill(scene(), hand);
    }
    StopRoutine(m_payoutRoutine);
    m_payoutRoutine = 0;
    core::QxSoundMgr::StopSoundEffect();
    core::QxLockScreenWindow::Hide();
}

void PassLotteryDrawWindow::OnClickClose(engine::SceneObject*) {
    StopSpin();
    CloseWindow();
    OnFinishCallback();
}

}  // namespace screens
