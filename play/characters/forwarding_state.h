#pragma once

#include <type_traits>

#include "play/characters/qx_character_base.h"
#include "play/state_machine/state.h"

namespace engine {
class Collider;
}

namespace play {

using CharacterState = MyStateMachine::State<QxCharacterBase>;

// The one shape of a character's state: each hook calls a member function of the owner, a
// character of class `Owner` (the base or a class derived from it), given as a member-function
// pointer, or nullptr for a hook that does nothing. The owner is looked up on every call, never
// kept. An owner that is not an `Owner` (or no owner) is never called: for it the state is one
// without hooks (nothing done, contacts answered as State does by default). Main thread only,
// as the machine.
template <class Owner, auto OnEnter, auto OnExecute = nullptr, auto OnExit = nullptr,
          auto OnTriggerEnter = nullptr, auto OnTriggerExit = nullptr>
class ForwardingState : public CharacterState {
  public:
    void Enter(QxCharacterBase* owner) override { Call<OnEnter>(owner); }
    void Execute(QxCharacterBase* owner) override { Call<OnExecute>(owner); }
    void Exit(QxCharacterBase* owner) override { Call<OnExit>(owner); }
    bool TriggerEnter(QxCharacterBase* owner, engine::Collider* target) override {
        if constexpr (!std::is_null_pointer_v<decltype(OnTriggerEnter)>) {
            if (Owner* o = As(owner)) {
                return (o->*OnTriggerEnter)(target);
            }
        }
        return CharacterState::TriggerEnter(owner, target);
    }
    bool TriggerExit(QxCharacterBase* owner, engine::Collider* target) override {
        if constexpr (!std::is_null_pointer_v<decltype(OnTriggerExit)>) {
            if (Owner* o = As(owner)) {
                return (o->*OnTriggerExit)(target);
            }
        }
        return CharacterState::TriggerExit(owner, target);
    }

  private:
    static Owner* As(QxCharacterBase* owner) {
        if constexpr (std::is_same_v<Owner, QxCharacterBase>) {
            return owner;
        } else {
            return dynamic_cast<Owner*>(owner);
        }
    }
    template <auto Hook>
    static void Call(QxCharacterBase* owner) {
        if constexpr (!std::is_null_pointer_v<decltype(Hook)>) {
            if (Owner* o = As(owner)) {
                (o->*Hook)();
            }
        }
    }
};

}  // namespace play
