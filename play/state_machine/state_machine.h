#pragma once

#include <memory>

#include "engine/log.h"
#include "play/state_machine/state.h"

namespace play::MyStateMachine {

// The current, previous and global state of one owner. The machine owns nothing: its states
// are shared with whoever registered them (a state stays alive while the machine holds it,
// also when it is replaced from inside its own hook). Main thread only.
template <class T>
class StateMachine {
  public:
    using StatePtr = std::shared_ptr<State<T>>;

    explicit StateMachine(T* owner) : mOwner(owner) {}
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    T* Owner() const { return mOwner; }
    const StatePtr& CurrState() const { return mCurrState; }
    const StatePtr& PrevState() const { return mPrevState; }
    const StatePtr& GlobalState() const { return mGlobalState; }

    // Makes `state` current and enters it; the old current state is not left.
    void SetCurrState(StatePtr state) {
        mCurrState = std::move(state);
        if (mCurrState) {
            StatePtr keep = mCurrState;
            keep->Enter(mOwner);
        }
    }

    // Leaves the old global state (if any), then stores `state` and enters it; with no state
    // the slot is cleared. Setting the state already global leaves and enters it again.
    void SetGlobalState(StatePtr state) {
        if (StatePtr old = mGlobalState) {
            old->Exit(mOwner);
        }
        mGlobalState = std::move(state);
        if (StatePtr entered = mGlobalState) {
            entered->Enter(mOwner);
        }
    }

    // One step: the global state's Execute, then the current state's.
    void SMUpdate() {
        if (StatePtr global = mGlobalState) {
            global->Execute(mOwner);
        }
        if (StatePtr current = mCurrState) {
            current->Execute(mOwner);
        }
    }

    // Leaves the current state and enters `state`, remembering the old one as previous. The
    // same state is left and entered again. With no state the engine log gets an error and
    // nothing changes.
    void ChangeState(StatePtr state) {
        if (!state) {
            engine::log::Error("ChangeState, state==null");
            return;
        }
        mPrevState = mCurrState;
        if (StatePtr old = mCurrState) {
            old->Exit(mOwner);
        }
        mCurrState = state;
        state->Enter(mOwner);
    }

    void ChangeToPrevState() { ChangeState(mPrevState); }

    // The current state's answer, else the global state's; false when neither handles it.
    bool HandleMessage(const Telegram& telegram) {
        if (StatePtr current = mCurrState;
            current && mOwner != nullptr && current->OnMessage(mOwner, telegram)) {
            return true;
        }
        if (StatePtr global = mGlobalState; global && mOwner != nullptr) {
            return global->OnMessage(mOwner, telegram);
        }
        return false;
    }

    // True when `state` is the current state and not empty.
    bool CurrStateEquals(const StatePtr& state) const { return state && state == mCurrState; }

    // The current state's answer to a contact (the global state is not asked); a machine
    // without a current state accepts it.
    bool TriggerEnter(engine::Collider* target) {
        StatePtr current = mCurrState;
        return !current || current->TriggerEnter(mOwner, target);
    }
    bool TriggerExit(engine::Collider* target) {
        StatePtr current = mCurrState;
        return !current || current->TriggerExit(mOwner, target);
    }

  private:
    T* mOwner;
    StatePtr mPrevState;
    StatePtr mCurrState;
    StatePtr mGlobalState;
};

}  // namespace play::MyStateMachine
