#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/utils/qx_utils.h"
#include "core/windows/qx_base_window.h"
#include "engine/callback.h"
#include "engine/handle.h"
#include "engine/routine.h"

namespace screens {

class PassLotteryDrawItem;

// The prize wheel (window 261): a ring of prize cells filled from one weighted reward table of
// the configuration. The prize is drawn when the window opens; after a rewarded advertisement
// the hand runs five laps along the ring and stops on the prize's cell, which is then paid
// (gems only) once, and the window closes. The table may have fewer rows than the ring has
// cells: the cells without a row are hidden and the hand runs over the others; a table with no
// rows (or an unknown id) leaves the wheel without a prize, and start does nothing.
//
// Widgets found when it wakes: StartBtn, CloseBtn, HandGo, and the cells: every
// PassLotteryDrawItem directly under "Ring", in ring order. Main thread only.
class PassLotteryDrawWindow : public core::QxBaseWindow {
  public:
    static constexpr float kLapTime = 0.8f;
    static constexpr float kLockTime = 20.0f;
    static constexpr double kPayoutWait = 1.0;

    engine::Handle<engine::SceneObject> StartBtn;
    engine::Handle<engine::SceneObject> CloseBtn;
    engine::Handle<engine::SceneObject> HandGo;
    std::vector<engine::Handle<PassLotteryDrawItem>> PassLotteryDrawItemList;
    std::optional<core::RandomObject> m_targetObject;
    int32_t m_loopCount = 5;
    int32_t m_currLoop = 0;
    engine::Callback<> OnFinishCallback;

    // args[0]: the reward-table id (int32_t); args[1], when given: the callback run after the
    // window closes (engine::Callback<>). Fills the cells and draws the prize.
    void Open(const core::QxWindowArgs& args) override;
    // Plays a rewarded advertisement and spins on success; nothing while a spin is under way,
    // after the prize was paid, or without a prize.
    void OnClickStart(engine::SceneObject* go);
    // Closes the window, then runs OnFinishCallback. A spin under way is stopped unpaid.
    void OnClickClose(engine::SceneObject* go);

    // The cells in use (as many as the table has rows, at most the ring's count).
    int32_t UsedCells() const { return m_usedCells; }

  private:
    void Awake() override;
    void OnRewardAd(bool success);
    void RunLap();
    void AfterLap();
    engine::Routine Payout();
    void StopSpin();
    std::vector<glm::vec3> CellPositions(int32_t count) const;

    int32_t m_usedCells = 0;
    bool m_spinning = false;
    bool m_paid = false;
    engine::RoutineId m_payoutRoutine = 0;
};

}  // namespace screens
