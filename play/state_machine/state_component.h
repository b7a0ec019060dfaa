#pragma once

#include <map>
#include <memory>

#include "engine/component.h"
#include "engine/physics/contact_listener.h"
#include "play/state_machine/act_state_type.h"
#include "play/state_machine/state_machine.h"

namespace play {

// The component base of an owner whose behaviour is a set of states keyed by ActStateType: the
// registered states, the machine and the type of the last switch. The owner decides when the
// machine steps. Main thread only.
//
// Engine hooks: when it wakes, CreateMachine, then InitState, then OnAwake; when it starts,
// OnStart; every frame, OnUpdate; when destroyed, DestroyObj. A trigger contact reaches the
// virtual TriggerEnter / TriggerExit only when the machine's current state accepts it.
template <class T>
class StateComponent : public engine::Component, public engine::ContactListener {
  public:
    using StatePtr = std::shared_ptr<MyStateMachine::State<T>>;
    using Machine = MyStateMachine::StateMachine<T>;

    // Registers the states (called once, when the component wakes).
    virtual void InitState() = 0;
    // Makes the machine for this owner (called once, when the component wakes).
    virtual std::unique_ptr<Machine> CreateMachine() = 0;

    // Stores `state` under `type` unless it is empty or the type already has one (the first
    // registration wins).
    virtual void AddState(ActStateType type, StatePtr state) {
        if (state) {
            m_CharacterActionDict.try_emplace(type, std::move(state));
        }
    }
    // The state registered under `type`, or nothing.
    virtual StatePtr GetState(ActStateType type) const {
        auto it = m_CharacterActionDict.find(type);
        return it != m_CharacterActionDict.end() ? it->second : nullptr;
    }
    // Records `type` as the current type, then changes the machine to its state when one is
    // registered (so IsState answers for the new type already while the old state is left).
    // A switch to an unregistered type only records it. Nothing at all when OnSwitchState
    // vetoes it.
    virtual void SwitchState(ActStateType type) {
        if (OnSwitchState(type)) {
            return;
        }
        m_currState = type;
        if (StatePtr state = GetState(type); state && m_stateMachine) {
            m_stateMachine->ChangeState(std::move(state));
        }
    }
    // True vetoes the switch to `type`; false by default.
    virtual bool OnSwitchState(ActStateType type) {
        (void)type;
        return false;
    }
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void DestroyObj() {}
    // Contact hooks, after the current state accepted the contact.
    virtual void TriggerEnter(engine::Collider* other) { (void)other; }
    virtual void TriggerExit(engine::Collider* other) { (void)other; }

    // Sets the machine's global state to the one registered under `type`; nothing when none
    // is. The current type is not touched.
    void SwitchGlobalState(ActStateType type) {
        if (StatePtr state = GetState(type); state && m_stateMachine) {
            m_stateMachine->SetGlobalState(std::move(state));
        }
    }
    // True when the last switch was to `type`.
    bool IsState(ActStateType type) const { return m_currState == type; }
    ActStateType CurrentStateType() const { return m_currState; }

    std::map<ActStateType, StatePtr> m_CharacterActionDict;
    std::unique_ptr<Machine> m_stateMachine;
    ActStateType m_currState = ActStateType::Idle;

  private:
    void Awake() override {
        m_stateMachine = CreateMachine();
        InitState();
        OnAwake();
    }
    void Start() override { OnStart(); }
    void Update() override { OnUpdate(); }
    void OnDestroy() override { DestroyObj(); }
    void OnTriggerEnter(engine::Collider& other) override {
        if (m_stateMachine && m_stateMachine->TriggerEnter(&other)) {
            TriggerEnter(&other);
        }
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (m_stateMachine && m_stateMachine->TriggerExit(&other)) {
            TriggerExit(&other);
        }
    }
};

}  // namespace play
