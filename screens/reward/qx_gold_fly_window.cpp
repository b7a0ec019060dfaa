/*
 * Flies a batch of coins to the gem counter and pays the gems on the way. Open reads its
 * arguments, resets the counters and launches the coins, each of which reports to FlyFinish. The
 * first report pays and the last one ends the burst through Finish, at once or after a short wait
 * when there is a callback to call.
 */
#include "screens/reward/qx_gold_fly_window.h"

#include <utility>

#include "core/dialogs/window_parts.h"
#include "data/qx_local_data_mgr.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "screens/reward/gem_item.h"
#include "screens/reward/gold_fly_item.h"

namespace screens {

namespace {

// The coins aim this far left of the gem counter's centre, at its icon.
constexpr float kEndOffsetX = 80.0f;
constexpr double kFinishWait = 0.2;

}  // namespace

void QxGoldFlyWindow::Awake() {
    GoldPos = core::ChildOf(object(), "GoldPos");
    m_gemItem = core::PartOf<GemItem>(object(), "GemItem");
    GoldIconList.clear();
    if (engine::SceneObject* pos = GoldPos.Get()) {
        // Child order fixes each coin's index, which Open later hands to DoFly; children without a
        // GoldFlyItem are skipped.
        for (engine::SceneObject* child : pos->children()) {
            if (GoldFlyItem* coin = child->GetComponent<GoldFlyItem>()) {
                GoldIconList.push_back(engine::HandleOf(coin));
            }
        }
    }
}

void QxGoldFlyWindow::Open(const core::QxWindowArgs& args) {
    const glm::vec3* start = core::ArgAt<glm::vec3>(args, 0);
    const int32_t* amount = core::ArgAt<int32_t>(args, 1);
    if (start == nullptr || amount == nullptr) {
        engine::log::Warning("coin burst opened without a start point and a gem amount");
    }
    const glm::vec3 s = start != nullptr ? *start : glm::vec3(0.0f);
    m_goldAmount = amount != nullptr ? *amount : 0;
    m_flyCallback = {};
    m_credit = {};
    if (args.size() == 3 || args.size() == 4) {
        if (const auto* callback = core::ArgAt<engine::Callback<>>(args, 2)) {
            m_flyCallback = *callback;
        }
    }
    if (args.size() == 4) {
        if (const auto* credit = core::ArgAt<engine::Callback<int32_t>>(args, 3)) {
            m_credit = *credit;
        }
    }
    m_finishCount = 0;
    m_isAddGold = false;
    // A wait left over from an earlier burst would otherwise call Finish in the middle of this
    // one, hiding the window and using up the new callback.
    StopRoutine(m_finishWait);
    m_finishWait = 0;

    engine::SceneObject* pos = GoldPos.Get();
    if (pos == nullptr || GoldIconList.empty()) {
        // A layout without coins still pays and ends the burst.
        engine::log::Warning("coin burst has no coins to fly");
        // With an empty list one call does everything: it pays, then the count of 1 is not below
        // 0, so the burst ends.
        FlyFinish();
        return;
    }
    pos->transform().SetLocalPosition(s);
    glm::vec3 e(0.0f);
    if (GemItem* gem = m_gemItem.Get()) {
        // Converted after GoldPos has been moved to the start point, because its local space moves
        // with it; converting earlier would put the end point off by that move.
        e = pos->transform().InverseTransformPoint(gem->transform().Position());
    }
    e.x -= kEndOffsetX;
    for (size_t i = 0; i < GoldIconList.size(); ++i) {
        if (GoldFlyItem* coin = GoldIconList[i].Get()) {
            coin->DoFly(s, e, static_cast<int32_t>(i), {this, &QxGoldFlyWindow::FlyFinish});
        }
    }
}

void QxGoldFlyWindow::FlyFinish() {
    // With ten coins, the first landing pays the whole amount and the other nine only count. The
    // flag is set before paying, so the payment cannot be repeated within a burst.
    if (!m_isAddGold) {
        m_isAddGold = true;
        if (m_credit.IsEmpty()) {
            data::QxLocalDataMgr::GetInstance().AddGem(m_goldAmount);
        } else {
            engine::Callback<int32_t> credit = m_credit;
            credit(m_goldAmount);
        }
    }
    ++m_finishCount;
    if (m_finishCount < static_cast<int32_t>(GoldIconList.size())) {
        return;
    }
    m_finishCount = 0;
    if (m_flyCallback.IsEmpty()) {
        Finish();
        return;
    }
    // The window is passed as a parameter, not captured: a coroutine keeps its parameters, while
    // captures would die with the temporary lambda at the first suspension.
    m_finishWait = StartRoutine([](QxGoldFlyWindow* self) -> engine::Routine {
        co_await engine::WaitRealSeconds(kFinishWait);
        // Cleared before Finish, whose callback may reopen this window; Open would otherwise stop
        // the very routine that is running.
        self->m_finishWait = 0;
        self->Finish();
    }(this));
}

// The member is emptied before the call, so the callback runs once per burst and a new burst
// started from it can store its own.
void QxGoldFlyWindow::Finish() {
    // Hidden first: a callback that starts another burst finds the window ready for it.
    engine::Callback<> callback = std::exchange(m_flyCallback, {});
    CloseWindow();
    callback();
}

}  // namespace screens
