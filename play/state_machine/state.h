#pragma once

namespace engine {
class Collider;
}

namespace play::MyStateMachine {

struct Telegram;

// One behaviour of an owner of type T, entered, stepped and left by a StateMachine<T>. It keeps
// no state of its own (one object may serve as the state of one owner only when it keeps
// some). The contact hooks answer whether the owner may handle the contact; the defaults accept
// it. Main thread only.
template <class T>
class State {
  public:
    State() = default;
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual void Enter(T* owner) { (void)owner; }
    virtual void Execute(T* owner) { (void)owner; }
    virtual void Exit(T* owner) { (void)owner; }
    virtual bool TriggerEnter(T* owner, engine::Collider* target) {
        (void)owner;
        (void)target;
        return true;
    }
    virtual bool TriggerExit(T* owner, engine::Collider* target) {
        (void)owner;
        (void)target;
        return true;
    }
    // True when the state handled the message; false by default.
    virtual bool OnMessage(T* owner, const Telegram& telegram) {
        (void)owner;
        (void)telegram;
        return false;
    }
};

}  // namespace play::MyStateMachine
