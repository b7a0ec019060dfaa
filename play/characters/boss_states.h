#pragma once

#include "play/characters/character_states.h"
#include "play/characters/qx_characrer_boss.h"

// The normal boss's own states: each forwards its hooks to the boss's operations of the same
// name, and does nothing for a character that is not a normal boss.
namespace play {

namespace detail {
inline QxCharacrerBoss* AsBoss(QxCharacterBase* owner) {
    return dynamic_cast<QxCharacrerBoss*>(owner);
}
}  // namespace detail

#define QX_BOSS_STATE(Name)                                      \
    class QxCharacter_##Name##State : public CharacterState {    \
      public:                                                    \
        void Enter(QxCharacterBase* owner) override {            \
            if (QxCharacrerBoss* boss = detail::AsBoss(owner)) { \
                boss->On##Name##Enter();                         \
            }                                                    \
        }                                                        \
        void Execute(QxCharacterBase* owner) override {          \
            if (QxCharacrerBoss* boss = detail::AsBoss(owner)) { \
                boss->On##Name##Execute();                       \
            }                                                    \
        }                                                        \
        void Exit(QxCharacterBase* owner) override {             \
            if (QxCharacrerBoss* boss = detail::AsBoss(owner)) { \
                boss->On##Name##Exit();                          \
            }                                                    \
        }                                                        \
    }

QX_BOSS_STATE(Fly);
QX_BOSS_STATE(AutoAttack);
QX_BOSS_STATE(FlyEnd);
QX_BOSS_STATE(Ragdoll);

#undef QX_BOSS_STATE

}  // namespace play
