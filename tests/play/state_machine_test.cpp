/*
 * Checks the order in which a state machine calls its states, how an owner and its current state
 * share contacts, and how messages reach entities by id. The states write each hook, together with
 * the type recorded at that moment, into the walker's trace, and the cases compare the whole
 * sequence. The walker takes its states from a global pointer while it is being added to the
 * scene, so that pointer must be set beforehand. The messaging cases use process-wide singletons
 * and advance a virtual clock until delayed messages fall due.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/events/messenger.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/virtual_clock_driver.h"
#include "play/state_machine/entity_messaging.h"
#include "play/state_machine/state_component.h"
#include "tests/play/state_names.h"

namespace play_test {
namespace {

using play::ActStateType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Trace = std::vector<std::string>;

class Walker;
using WalkerState = play::MyStateMachine::State<Walker>;

// An owner whose states write what they do, and may act from inside their hooks.
class Walker : public play::StateComponent<Walker> {
  public:
    Trace trace;
    bool veto_run = false;
    int drags = 0;

    void InitState() override;
    std::unique_ptr<Machine> CreateMachine() override { return std::make_unique<Machine>(this); }
    // Returning true refuses the switch. With veto_run set, a switch to Run is dropped before the
    // old state is left or the new type recorded; other types still pass.
    bool OnSwitchState(ActStateType type) override { return veto_run && type == ActStateType::Run; }
    void OnAwake() override {
        trace.push_back("awake with " + std::to_string(Registered()) + " states");
    }
    void TriggerEnter(engine::Collider* other) override {
        trace.push_back("contact " + other->object().name());
    }
    void TriggerExit(engine::Collider* other) override {
        trace.push_back("left " + other->object().name());
    }
    void OnDrag(glm::vec2) { ++drags; }
    // Steps the machine in the fixed step, as a character on the track does.
    void FixedUpdate() override { m_stateMachine->SMUpdate(); }

  private:
    size_t Registered() const { return m_CharacterActionDict.size(); }
};

// Records "<tag>.<hook> (is <tag of the current type>)"; optionally switches from its Enter.
class Recording : public WalkerState {
  public:
    Recording(std::string tag, bool accept_contacts = true)
        : tag_(std::move(tag)), accept_(accept_contacts) {}
    std::optional<ActStateType> switch_on_enter;
    bool listens = false;  // subscribes to DRAG_MOVE while current

    // The order matters. The subscription comes before the nested switch, because that switch
    // already runs this state's Exit, which removes the listener again. "enter done" is written
    // after the nested switch has finished, so it shows the type that switch recorded.
    void Enter(Walker* w) override {
        Write(w, "enter");
        if (listens) {
            core::Messenger::AddListener<core::QxMacro::DRAG_MOVE>(w, &Walker::OnDrag);
        }
        if (switch_on_enter) {
            w->SwitchState(*switch_on_enter);
            Write(w, "enter done");
        }
    }
    void Execute(Walker* w) override { Write(w, "step"); }
    // Removes the same owner and method that Enter added; otherwise the walker would go on
    // counting drags after the state has been left.
    void Exit(Walker* w) override {
        Write(w, "exit");
        if (listens) {
            core::Messenger::RemoveListener<core::QxMacro::DRAG_MOVE>(w, &Walker::OnDrag);
        }
    }
    bool TriggerEnter(Walker*, engine::Collider*) override { return accept_; }
    bool TriggerExit(Walker*, engine::Collider*) override { return accept_; }

  private:
    void Write(Walker* w, const std::string& what) {
        w->trace.push_back(tag_ + "." + what + " (is " + StateName(w->CurrentStateType()) + ")");
    }
    std::string tag_;
    bool accept_;
};

struct WalkerStates {
    std::shared_ptr<Recording> idle = std::make_shared<Recording>("Idle");
    std::shared_ptr<Recording> run = std::make_shared<Recording>("Run");
    std::shared_ptr<Recording> dead = std::make_shared<Recording>("Dead", false);
    std::shared_ptr<Recording> burst = std::make_shared<Recording>("Burst");
};
// InitState takes no arguments and runs inside AddComponent<Walker>, so the states reach it
// through this pointer. It must point to a live WalkerStates before a walker is added, because
// InitState dereferences it without a check.
WalkerStates* g_states = nullptr;

void Walker::InitState() {
    AddState(ActStateType::Idle, g_states->idle);
    AddState(ActStateType::Run, g_states->run);
    AddState(ActStateType::Dead, g_states->dead);
    AddState(ActStateType::Burst, g_states->burst);
    // The first registration of a type stays and a null state is not stored, so these six calls
    // leave four entries.
    AddState(ActStateType::Run, std::make_shared<Recording>("SecondRun"));  // ignored
    AddState(ActStateType::Walk, nullptr);                                  // ignored
}

class StateMachineTest : public ::testing::Test {
  protected:
    StateMachineTest() {
        g_states = &states;
        walker = scene.CreateObject("walker")->AddComponent<Walker>();
        walker->trace.clear();
    }
    // The body runs before the members are destroyed. Cleanup drops listeners that a case may have
    // left behind, so they do not carry over into the next one.
    ~StateMachineTest() override {
        g_states = nullptr;
        core::Messenger::Cleanup();
    }

    WalkerStates states;
    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    Walker* walker = nullptr;
};

// Builds its own scene because the fixture clears the trace, and with it the "awake" line checked
// here. Idle is merely the type recorded from the start: the machine has no current state until
// the first switch.
TEST(StateComponentWake, MachineAndStatesExistBeforeOnAwakeAndNoStateIsEntered) {
    WalkerStates states;
    g_states = &states;
    engine::Scene scene;
    auto* walker = scene.CreateObject("walker")->AddComponent<Walker>();
    g_states = nullptr;

    EXPECT_THAT(walker->trace, ElementsAre("awake with 4 states"));
    EXPECT_TRUE(walker->IsState(ActStateType::Idle));
    EXPECT_EQ(walker->m_stateMachine->CurrState(), nullptr);
    EXPECT_EQ(walker->GetState(ActStateType::Run), states.run);  // the first registration
    EXPECT_EQ(walker->GetState(ActStateType::Walk), nullptr);
}

// The new type is recorded before the old state's Exit runs, hence "Idle.exit (is Run)". Switching
// to the type that is already current is not skipped: Run is left and entered again, and so
// becomes its own previous state.
TEST_F(StateMachineTest, SwitchLeavesTheOldStateAndEntersTheNewWithTheNewTypeAlreadyRecorded) {
    walker->SwitchState(ActStateType::Idle);
    walker->SwitchState(ActStateType::Run);
    walker->SwitchState(ActStateType::Run);

    EXPECT_THAT(walker->trace,
                ElementsAre("Idle.enter (is Idle)", "Idle.exit (is Run)", "Run.enter (is Run)",
                            "Run.exit (is Run)", "Run.enter (is Run)"));
    EXPECT_EQ(walker->m_stateMachine->PrevState(), states.run);
}

// After this the recorded type and the running state differ: the type says Walk, but the machine
// still holds Run and steps it.
TEST_F(StateMachineTest, SwitchToAnUnregisteredTypeOnlyRecordsItAndTheOldStateKeepsRunning) {
    walker->SwitchState(ActStateType::Run);
    walker->SwitchState(ActStateType::Walk);
    driver.Step();

    EXPECT_TRUE(walker->IsState(ActStateType::Walk));
    EXPECT_THAT(walker->trace, ElementsAre("Run.enter (is Run)", "Run.step (is Walk)"));
}

// Run's Enter switches to Dead, so Run.exit and Dead.enter happen while the outer switch is still
// inside Run.enter. When the outer switch finishes, it must not overwrite the result: Dead stays
// current and Run previous.
TEST_F(StateMachineTest, SwitchFromInsideEnterCompletesBeforeTheOuterEnterGoesOn) {
    states.run->switch_on_enter = ActStateType::Dead;
    walker->SwitchState(ActStateType::Idle);
    walker->SwitchState(ActStateType::Run);

    EXPECT_THAT(walker->trace, ElementsAre("Idle.enter (is Idle)", "Idle.exit (is Run)",
                                           "Run.enter (is Run)", "Run.exit (is Dead)",
                                           "Dead.enter (is Dead)", "Run.enter done (is Dead)"));
    EXPECT_EQ(walker->m_stateMachine->CurrState(), states.dead);
    EXPECT_EQ(walker->m_stateMachine->PrevState(), states.run);
}

TEST_F(StateMachineTest, AVetoedSwitchChangesNothing) {
    walker->SwitchState(ActStateType::Idle);
    walker->veto_run = true;
    walker->SwitchState(ActStateType::Run);

    EXPECT_TRUE(walker->IsState(ActStateType::Idle));
    EXPECT_THAT(walker->trace, ElementsAre("Idle.enter (is Idle)"));
}

TEST_F(StateMachineTest, GlobalStateStepsBeforeTheCurrentAndIsReenteredWhenSetAgain) {
    walker->SwitchState(ActStateType::Run);
    walker->SwitchGlobalState(ActStateType::Burst);
    walker->SwitchGlobalState(ActStateType::Burst);
    walker->SwitchGlobalState(ActStateType::Walk);  // unregistered: nothing
    driver.Step();
    // An unregistered type leaves the global state alone, so clearing it takes a direct null to
    // the machine. Burst still gets its Exit, and the next step reaches Run alone.
    walker->m_stateMachine->SetGlobalState(nullptr);
    driver.Step();

    EXPECT_TRUE(walker->IsState(ActStateType::Run));
    EXPECT_THAT(walker->trace,
                ElementsAre("Run.enter (is Run)", "Burst.enter (is Run)", "Burst.exit (is Run)",
                            "Burst.enter (is Run)", "Burst.step (is Run)", "Run.step (is Run)",
                            "Burst.exit (is Run)", "Run.step (is Run)"));
}

TEST_F(StateMachineTest, AStateSubscribesWhileItIsCurrent) {
    states.run->listens = true;
    walker->SwitchState(ActStateType::Run);
    core::Messenger::Broadcast<core::QxMacro::DRAG_MOVE>(glm::vec2(1, 0));
    walker->SwitchState(ActStateType::Idle);
    core::Messenger::Broadcast<core::QxMacro::DRAG_MOVE>(glm::vec2(1, 0));

    EXPECT_EQ(walker->drags, 1);
}

// A null ChangeState is refused with one log entry, and an update without states is silent.
// CurrStateEquals(nullptr) is false even though the current state is null, so it cannot be used to
// ask whether there is one.
TEST_F(StateMachineTest, MachineCallsWithoutAStateAreHarmless) {
    auto& machine = *walker->m_stateMachine;
    engine::log::Capture log;
    machine.ChangeState(nullptr);
    machine.SMUpdate();
    EXPECT_FALSE(machine.CurrStateEquals(nullptr));

    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text, "ChangeState, state==null");
    EXPECT_THAT(walker->trace, IsEmpty());
}

// The second SetCurrState replaces Idle without an "Idle.exit", unlike ChangeState, which leaves
// Run before entering Dead. The type reads Idle throughout, because calls made directly on the
// machine do not touch the type the owner has recorded.
TEST_F(StateMachineTest, SetCurrStateEntersWithoutLeavingAndPrevStateReturns) {
    auto& machine = *walker->m_stateMachine;
    machine.SetCurrState(states.idle);
    machine.SetCurrState(states.run);
    EXPECT_TRUE(machine.CurrStateEquals(states.run));
    machine.ChangeState(states.dead);
    machine.ChangeToPrevState();

    EXPECT_THAT(walker->trace,
                ElementsAre("Idle.enter (is Idle)", "Run.enter (is Idle)", "Run.exit (is Idle)",
                            "Dead.enter (is Idle)", "Dead.exit (is Idle)", "Run.enter (is Idle)"));
}

// A handler state that answers messages with a fixed answer.
class Answering : public WalkerState {
  public:
    Answering(std::vector<int>& seen, int tag, bool answer)
        : seen_(seen), tag_(tag), answer_(answer) {}
    bool OnMessage(Walker*, const play::MyStateMachine::Telegram& t) override {
        // Packs who answered and what was asked into one number: tag 2 with message 7 gives 207.
        seen_.push_back(tag_ * 100 + t.mMsgId);
        return answer_;
    }

  private:
    std::vector<int>& seen_;
    int tag_;
    bool answer_;
};

// With no states the message goes unhandled. Then state 1 declines, so the global state 2 is asked
// and accepts: 107, 207. State 3 accepts at once and the global state is not asked again, so 307
// is the last entry.
TEST_F(StateMachineTest, MessagesGoToTheCurrentStateThenTheGlobalOne) {
    std::vector<int> seen;
    auto& machine = *walker->m_stateMachine;
    play::MyStateMachine::Telegram telegram(0, 1, 2, 7, {});
    EXPECT_FALSE(machine.HandleMessage(telegram));

    machine.SetCurrState(std::make_shared<Answering>(seen, 1, false));
    machine.SetGlobalState(std::make_shared<Answering>(seen, 2, true));
    EXPECT_TRUE(machine.HandleMessage(telegram));
    machine.SetCurrState(std::make_shared<Answering>(seen, 3, true));
    EXPECT_TRUE(machine.HandleMessage(telegram));

    EXPECT_THAT(seen, ElementsAre(107, 207, 307));
}

// The walker runs along z through a gate; a dead walker's state refuses the contact.
class StateContactTest : public StateMachineTest, public ::testing::WithParamInterface<bool> {};

// At 10 units per second, 30 steps of 0.02 s cover 6 units. The gate spans z 1.75 to 2.25 and the
// sphere has a radius of 0.2, so the walker enters and leaves the gate well within the run.
TEST_P(StateContactTest, TheCurrentStateDecidesWhetherTheOwnerHearsAContact) {
    const bool dead = GetParam();
    auto* body = walker->object().AddComponent<engine::RigidBody>();
    body->use_gravity = false;
    body->velocity = {0, 0, 10};
    walker->object().AddComponent<engine::SphereCollider>()->radius = 0.2f;
    walker->SwitchState(dead ? ActStateType::Dead : ActStateType::Run);
    // Burst accepts contacts, so if the global state had a say, the dead walker would hear the
    // gate and the empty list below would fail.
    walker->SwitchGlobalState(ActStateType::Burst);  // never asked about contacts
    engine::SceneObject* gate = scene.CreateObject("gate");
    gate->transform().SetPosition({0, 0, 2});
    auto* box = gate->AddComponent<engine::BoxCollider>();
    box->size = {4, 4, 0.5f};
    box->is_trigger = true;
    walker->trace.clear();

    driver.Run(30);

    Trace contacts;
    for (const std::string& line : walker->trace) {
        if (line.find("gate") != std::string::npos) {
            contacts.push_back(line);
        }
    }
    if (dead) {
        EXPECT_THAT(contacts, IsEmpty());
    } else {
        EXPECT_THAT(contacts, ElementsAre("contact gate", "left gate"));
    }
}

INSTANTIATE_TEST_SUITE_P(DeadOrRunning, StateContactTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Dead" : "Running"; });

// An entity that keeps the ids of the messages it handled.
class Listener : public play::MyStateMachine::BaseGameEntity {
  public:
    std::vector<int> handled;
    bool HandleMessage(const play::MyStateMachine::Telegram& t) override {
        handled.push_back(t.mMsgId);
        return true;
    }
};

class EntityMessagingTest : public ::testing::Test {
  protected:
    EntityMessagingTest() {
        scene.CreateObject("messages")->AddComponent<play::MyStateMachine::EntityMessageManager>();
        listener = scene.CreateObject("listener")->AddComponent<Listener>();
        listener->SetId();
        Entities().RegisterEntity(listener);
    }
    ~EntityMessagingTest() override {
        // Both singletons outlive the scene, so they are released here; registered entities and
        // queued messages would otherwise reach the next case.
        play::MyStateMachine::EntityManager::Release();
        play::MyStateMachine::EntityMessageDispatcher::Release();
    }
    static play::MyStateMachine::EntityManager& Entities() {
        return play::MyStateMachine::EntityManager::GetInstance();
    }
    static play::MyStateMachine::EntityMessageDispatcher& Dispatcher() {
        return play::MyStateMachine::EntityMessageDispatcher::GetInstance();
    }

    engine::Scene scene;
    engine::VirtualClockDriver driver{scene};
    Listener* listener = nullptr;
};

TEST_F(EntityMessagingTest, ImmediateMessagesArriveAtOnceAndDelayedOnesWhenDue) {
    using play::MyStateMachine::EntityMessageManager;
    EntityMessageManager::SendMsg(0, listener->GetId(), 1, {});
    EXPECT_THAT(listener->handled, ElementsAre(1));

    EntityMessageManager::SendMsg(0.1f, 0, listener->GetId(), 2, {});
    // A delayed message to an id that nobody holds is not queued, which is why the count below is
    // 1 and not 2. The other one is due after five steps of 0.02 s.
    EntityMessageManager::SendMsg(0.1f, 0, listener->GetId() + 1000, 3, {});  // nobody
    EXPECT_EQ(Dispatcher().QueuedCount(), 1u);
    driver.Run(4);  // 0.08 s
    EXPECT_THAT(listener->handled, ElementsAre(1));
    driver.Run(1);
    EXPECT_THAT(listener->handled, ElementsAre(1, 2));
    EXPECT_EQ(Dispatcher().QueuedCount(), 0u);
}

TEST_F(EntityMessagingTest, ADueMessageWaitsWhileItsReceiverIsUnregistered) {
    using play::MyStateMachine::EntityMessageManager;
    EntityMessageManager::SendMsg(0.02f, 0, listener->GetId(), 5, {});
    // Removal has to come after the send, since a message to an unknown id would not be queued at
    // all. Once queued, it stays there past its due time and arrives in the first step after the
    // receiver is registered again.
    Entities().RemoveEntity(listener);
    driver.Run(3);
    EXPECT_THAT(listener->handled, IsEmpty());
    EXPECT_EQ(Dispatcher().QueuedCount(), 1u);

    Entities().RegisterEntity(listener);
    driver.Step();
    EXPECT_THAT(listener->handled, ElementsAre(5));
}

TEST_F(EntityMessagingTest, IdsRiseAndATakenIdIsRefused) {
    auto* other = scene.CreateObject("other")->AddComponent<Listener>();
    other->SetId();
    EXPECT_EQ(other->GetId(), listener->GetId() + 1);

    // Neither this entity nor the next calls SetId, so both keep id 0. The first to register holds
    // the id; the second is refused with one log entry.
    auto* impostor = scene.CreateObject("impostor")->AddComponent<Listener>();  // id 0 twice
    auto* second = scene.CreateObject("second")->AddComponent<Listener>();
    engine::log::Capture log;
    Entities().RegisterEntity(impostor);
    Entities().RegisterEntity(second);
    EXPECT_EQ(Entities().GetEntityFromId(0), impostor);
    EXPECT_EQ(log.Entries().size(), 1u);

    const int64_t id = listener->GetId();
    ASSERT_EQ(Entities().GetEntityFromId(id), listener);
    // Destroying an entity also takes it out of the register. The id was copied beforehand because
    // the listener may not be read after this.
    scene.DestroyImmediate(&listener->object());
    EXPECT_EQ(Entities().GetEntityFromId(id), nullptr);
}

}  // namespace
}  // namespace play_test
