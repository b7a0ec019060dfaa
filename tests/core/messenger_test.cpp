/*
 * Checks how the static event bus Messenger delivers events: call order, duplicate listeners,
 * changes made while a broadcast runs, destroyed components, exceptions, observers and permanent
 * events. Listeners append short texts to a trace held by the fixture, and comparing the whole
 * trace checks the calls and their order at once. The bus outlives a single test, so the fixture
 * cleans it before and after each one. Which method shapes an event accepts is settled at compile
 * time by static assertions, and a test outside the fixture covers the conversion between event
 * values and names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "core/events/messenger.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace core_test {
namespace {

using core::Messenger;
using core::QxMacro;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Trace = std::vector<std::string>;

// A listening component that writes "<tag>:<what>" to a shared trace.
class Ear : public engine::Component {
  public:
    // Keeps a reference to the trace, so the trace must outlive the component.
    Ear(Trace& trace, std::string tag) : trace_(trace), tag_(std::move(tag)) {}

    void OnReset() { trace_.push_back(tag_ + ":reset"); }
    void OnOtherReset() { trace_.push_back(tag_ + ":other"); }
    void OnGem(int32_t total) { trace_.push_back(tag_ + ":" + std::to_string(total)); }
    void OnFacade(LocalDataProto::ItemType kind, int32_t id) {
        // The kind is written as its number: kind 2 with id 7 gives "a:2/7" for the tag "a".
        trace_.push_back(tag_ + ":" + std::to_string(static_cast<int32_t>(kind)) + "/" +
                         std::to_string(id));
    }

  private:
    Trace& trace_;
    std::string tag_;
};

// A listener that is no component: it must remove itself before it goes.
struct PlainEar {
    Trace* trace;
    void OnReset() { trace->push_back("plain:reset"); }
};

// A free function has no object to carry the trace, so it goes through this pointer. It must be
// set before a broadcast reaches FreeOnReset, which dereferences it unchecked.
Trace* g_free_trace = nullptr;
void FreeOnReset() {
    g_free_trace->push_back("free:reset");
}

// The event's shape is fixed: listeners of another shape do not compile.
static_assert(core::ListenerOf<QxMacro::ADD_GEM, Ear, void (Ear::*)(int32_t)>);
// A listener cannot ignore the argument: ADD_GEM carries an int32_t, so a method without
// parameters is rejected.
static_assert(!core::ListenerOf<QxMacro::ADD_GEM, Ear, void (Ear::*)()>);
static_assert(!core::ListenerOf<QxMacro::GAME_RESET, Ear, void (Ear::*)(int32_t)>);
// Both arguments are required; a method taking just one integer does not fit.
static_assert(!core::ListenerOf<QxMacro::FACADE_CHANGE, Ear, void (Ear::*)(int32_t)>);
static_assert(core::ListenerOf<QxMacro::FACADE_CHANGE, Ear,
                               void (Ear::*)(LocalDataProto::ItemType, int32_t)>);

class MessengerTest : public ::testing::Test {
  protected:
    // Cleanup leaves the listeners of permanent events in place, so a test that subscribes to one
    // has to remove its listener itself.
    void SetUp() override { Messenger::Cleanup(); }
    void TearDown() override { Messenger::Cleanup(); }

    // Puts an Ear on a new scene object named after the tag. The pointer is valid only until that
    // object is destroyed, and callers do not delete it.
    Ear* MakeEar(const std::string& tag) {
        return scene.CreateObject(tag)->AddComponent<Ear>(trace, tag);
    }

    // Declared before the scene, so it is destroyed after it: the components' references to the
    // trace stay valid while the scene is torn down.
    Trace trace;
    engine::Scene scene;
};

TEST_F(MessengerTest, BroadcastCallsListenersInSubscriptionOrderWithItsArguments) {
    Ear* a = MakeEar("a");
    Ear* b = MakeEar("b");
    Ear* c = MakeEar("c");
    // Subscribing in the order c, a, b, unlike the creation order a, b, c, shows that the order of
    // the calls comes from the subscriptions.
    Messenger::AddListener<QxMacro::ADD_GEM>(c, &Ear::OnGem);
    Messenger::AddListener<QxMacro::ADD_GEM>(a, &Ear::OnGem);
    Messenger::AddListener<QxMacro::ADD_GEM>(b, &Ear::OnGem);
    Messenger::AddListener<QxMacro::FACADE_CHANGE>(a, &Ear::OnFacade);

    Messenger::Broadcast<QxMacro::ADD_GEM>(120);
    Messenger::Broadcast<QxMacro::FACADE_CHANGE>(static_cast<LocalDataProto::ItemType>(2), 7);
    Messenger::Broadcast<QxMacro::GAME_RESET>();  // nobody listens: nothing happens

    EXPECT_THAT(trace, ElementsAre("c:120", "a:120", "b:120", "a:2/7"));
}

TEST_F(MessengerTest, DuplicateListenerIsCalledPerCopyAndRemovedOneCopyAtATime) {
    Ear* a = MakeEar("a");
    Messenger::AddListener<QxMacro::GAME_RESET>(a, &Ear::OnReset);
    // The same object and method again is not merged with the first entry, so one broadcast calls
    // it twice.
    Messenger::AddListener<QxMacro::GAME_RESET>(a, &Ear::OnReset);
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, ElementsAre("a:reset", "a:reset"));

    trace.clear();
    // Takes out one of the two copies; the other still answers the next broadcast.
    Messenger::RemoveListener<QxMacro::GAME_RESET>(a, &Ear::OnReset);
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, ElementsAre("a:reset"));

    trace.clear();
    Messenger::RemoveListener<QxMacro::GAME_RESET>(a, &Ear::OnReset);
    EXPECT_FALSE(Messenger::HasListeners(QxMacro::GAME_RESET));
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(MessengerTest, RemoveListenerMatchesOnlyTheSameObjectAndMethod) {
    // One row per way to build the delegate handed to RemoveListener. The field removed says
    // whether it should match the subscribed one.
    struct Case {
        const char* name;
        bool same_object;
        void (Ear::*method)();
        bool removed;
    };
    const Case cases[] = {
        {"new delegate of the same object and method", true, &Ear::OnReset, true},
        {"same method of another object", false, &Ear::OnReset, false},
        {"another method of the same object", true, &Ear::OnOtherReset, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp does not run again between rows. Rows that expect no match leave their listener
        // subscribed, and it would write into the next row's trace.
        Messenger::Cleanup();
        trace.clear();
        Ear* subscribed = MakeEar("s");
        Ear* other = MakeEar("o");
        Messenger::AddListener<QxMacro::GAME_RESET>(subscribed, &Ear::OnReset);

        // Built separately from the delegate made when subscribing, so a match has to come from
        // comparing object and method, not from the identity of the delegate.
        core::Callback<> fresh(c.same_object ? subscribed : other, c.method);
        Messenger::RemoveListener<QxMacro::GAME_RESET>(fresh);
        Messenger::Broadcast<QxMacro::GAME_RESET>();

        // Two views of the same outcome: a removed listener writes nothing and leaves the event
        // without listeners, while one that did not match still writes "s:reset" and stays listed.
        EXPECT_EQ(trace.empty(), c.removed);
        EXPECT_EQ(Messenger::HasListeners(QxMacro::GAME_RESET), !c.removed);
    }
}

TEST_F(MessengerTest, RemovingWhatWasNeverAddedChangesNothing) {
    Ear* a = MakeEar("a");
    Messenger::RemoveListener<QxMacro::GAME_RESET>(a, &Ear::OnReset);  // event without a list
    Messenger::AddListener<QxMacro::GAME_RESET>(a, &Ear::OnReset);
    // The event has a list by now, but it holds OnReset and not OnOtherReset, so nothing matches.
    Messenger::RemoveListener<QxMacro::GAME_RESET>(a, &Ear::OnOtherReset);
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, ElementsAre("a:reset"));
}

TEST_F(MessengerTest, ListenerAddedDuringBroadcastWaitsForTheNextOne) {
    Ear* late = MakeEar("late");
    // A local struct cannot use the fixture's members by itself, so it carries its own pointers to
    // the late listener and to the trace.
    struct Adder : engine::Component {
        Ear* late = nullptr;
        Trace* trace = nullptr;
        void OnReset() {
            trace->push_back("adder:reset");
            // Changes the list of the very event being broadcast. Each call adds one more copy of
            // the late listener.
            Messenger::AddListener<QxMacro::GAME_RESET>(late, &Ear::OnReset);
        }
    };
    auto* adder = scene.CreateObject("adder")->AddComponent<Adder>();
    // Both pointers must be set before the first broadcast, because OnReset dereferences them.
    adder->late = late;
    adder->trace = &trace;
    Messenger::AddListener<QxMacro::GAME_RESET>(adder, &Adder::OnReset);

    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, ElementsAre("adder:reset"));

    trace.clear();
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    // The late listener appears once, although it has been added twice by now: the copy from the
    // first broadcast is called, and the copy added during this one waits again.
    EXPECT_THAT(trace, ElementsAre("adder:reset", "late:reset"));
}

TEST_F(MessengerTest, ListenerRemovedDuringBroadcastIsNotCalledAfterwards) {
    Ear* victim = MakeEar("victim");
    // Removes a listener that is still to be called and then itself, both from within the running
    // broadcast.
    struct Remover : engine::Component {
        Ear* victim = nullptr;
        Trace* trace = nullptr;
        void OnReset() {
            trace->push_back("remover:reset");
            Messenger::RemoveListener<QxMacro::GAME_RESET>(victim, &Ear::OnReset);
            // Removing the entry that is being called must not make the broadcast skip a later
            // one; "after:reset" in the expected trace proves that.
            Messenger::RemoveListener<QxMacro::GAME_RESET>(this, &Remover::OnReset);
        }
    };
    auto* remover = scene.CreateObject("remover")->AddComponent<Remover>();
    remover->victim = victim;
    remover->trace = &trace;
    Ear* after = MakeEar("after");
    Messenger::AddListener<QxMacro::GAME_RESET>(remover, &Remover::OnReset);
    // Subscribed between the remover and the last listener, so its turn would come after its
    // removal in the same broadcast.
    Messenger::AddListener<QxMacro::GAME_RESET>(victim, &Ear::OnReset);
    Messenger::AddListener<QxMacro::GAME_RESET>(after, &Ear::OnReset);

    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, ElementsAre("remover:reset", "after:reset"));

    trace.clear();
    // The removals last: neither the remover nor the victim comes back in the next broadcast.
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, ElementsAre("after:reset"));
}

TEST_F(MessengerTest, ListenerOfADestroyedComponentIsSkippedAndDropped) {
    Ear* gone = MakeEar("gone");
    Messenger::AddListener<QxMacro::ADD_GEM>(gone, &Ear::OnGem);
    // A lambda bound to the component as its owner. It touches only the fixture and could still
    // run, so its silence shows that the owner's life decides whether it is called.
    Messenger::AddListener<QxMacro::ADD_GEM>(
        {gone, [this](int32_t total) { trace.push_back("bound:" + std::to_string(total)); }});
    // Takes effect at once, so the component is already gone when the event is sent.
    scene.DestroyImmediate(&gone->object());

    Messenger::Broadcast<QxMacro::ADD_GEM>(5);
    EXPECT_THAT(trace, IsEmpty());
    // Being skipped is not enough: the event must also report no listeners left after the
    // broadcast.
    EXPECT_FALSE(Messenger::HasListeners(QxMacro::ADD_GEM));
}

// The victim is alive when the broadcast starts and dead when its turn comes. Checking the owners
// once at the start would not be enough; the check has to happen right before each call.
TEST_F(MessengerTest, ListenerDestroyedByAnEarlierListenerIsNotCalled) {
    Ear* victim = MakeEar("victim");
    struct Killer : engine::Component {
        Ear* victim = nullptr;
        // Destroys the object without unsubscribing its listener, so the bus has to notice the
        // loss by itself.
        void OnReset() { scene().DestroyImmediate(&victim->object()); }
    };
    auto* killer = scene.CreateObject("killer")->AddComponent<Killer>();
    killer->victim = victim;
    Ear* after = MakeEar("after");
    Messenger::AddListener<QxMacro::GAME_RESET>(killer, &Killer::OnReset);
    Messenger::AddListener<QxMacro::GAME_RESET>(victim, &Ear::OnReset);
    Messenger::AddListener<QxMacro::GAME_RESET>(after, &Ear::OnReset);

    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, ElementsAre("after:reset"));
}

TEST_F(MessengerTest, PlainObjectsAndFreeFunctionsListenToo) {
    PlainEar plain{&trace};
    g_free_trace = &trace;
    Messenger::AddListener<QxMacro::GAME_RESET>(&plain, &PlainEar::OnReset);
    // There is no object to pass for a free function, so it is wrapped in a Callback.
    Messenger::AddListener<QxMacro::GAME_RESET>(core::Callback<>(&FreeOnReset));
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, ElementsAre("plain:reset", "free:reset"));

    trace.clear();
    // A second Callback made from the same function equals the first, so the caller need not keep
    // the one it subscribed.
    Messenger::RemoveListener<QxMacro::GAME_RESET>(core::Callback<>(&FreeOnReset));
    // Must happen inside the test body: the object lives on its stack and is gone before TearDown
    // cleans the bus.
    Messenger::RemoveListener<QxMacro::GAME_RESET>(&plain, &PlainEar::OnReset);
    Messenger::Broadcast<QxMacro::GAME_RESET>();
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(MessengerTest, EmptyListenerIsRefusedWithAnError) {
    // Has to exist before the calls below so that it records their errors.
    engine::log::Capture log;
    Messenger::AddListener<QxMacro::GAME_RESET>(core::Callback<>());
    // The method is valid but the object is null. This counts as an empty listener too, hence two
    // errors in total, one for each call.
    Messenger::AddListener<QxMacro::GAME_RESET>(static_cast<Ear*>(nullptr), &Ear::OnReset);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
    EXPECT_TRUE(log.Contains(engine::log::Level::Error, "GAME_RESET"));
    EXPECT_FALSE(Messenger::HasListeners(QxMacro::GAME_RESET));
    // With both listeners refused, the broadcast has nothing to call and must simply return.
    Messenger::Broadcast<QxMacro::GAME_RESET>();
}

TEST_F(MessengerTest, ExceptionFromAListenerReachesTheBroadcasterAndEndsTheBroadcast) {
    struct Thrower : engine::Component {
        void OnReset() { throw std::runtime_error("listener failed"); }
    };
    auto* thrower = scene.CreateObject("thrower")->AddComponent<Thrower>();
    Ear* after = MakeEar("after");
    // The thrower comes first, so the empty trace shows that the exception stopped the broadcast
    // before the second listener.
    Messenger::AddListener<QxMacro::GAME_RESET>(thrower, &Thrower::OnReset);
    Messenger::AddListener<QxMacro::GAME_RESET>(after, &Ear::OnReset);
    EXPECT_THROW(Messenger::Broadcast<QxMacro::GAME_RESET>(), std::runtime_error);
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(MessengerTest, CleanupKeepsOnlyPermanentEvents) {
    Ear* a = MakeEar("a");
    // Exempts the event from Cleanup, so the listener added next survives the call below.
    Messenger::MarkAsPermanent(QxMacro::CST_UIWINDOW_CLOSE_ALL);
    Messenger::AddListener<QxMacro::CST_UIWINDOW_CLOSE_ALL>(a, &Ear::OnReset);
    // Uses the other method so that the trace tells the events apart: "a:other" would mean that
    // GAME_RESET had survived as well.
    Messenger::AddListener<QxMacro::GAME_RESET>(a, &Ear::OnOtherReset);

    Messenger::Cleanup();
    Messenger::Broadcast<QxMacro::CST_UIWINDOW_CLOSE_ALL>();
    Messenger::Broadcast<QxMacro::GAME_RESET>();

    EXPECT_THAT(trace, ElementsAre("a:reset"));
    // TearDown's Cleanup would spare this listener, and the static bus would keep it after the
    // scene with its component is gone.
    Messenger::RemoveListener<QxMacro::CST_UIWINDOW_CLOSE_ALL>(a, &Ear::OnReset);
}

TEST(QxMacroTest, NamesFollowTheEnumeration) {
    // The numbers are fixed at compile time at the start, in the middle and at the end. An
    // enumerator inserted before GAME_RESET would shift its 49 and stop the build. MAX is one past
    // the last event, 97.
    static_assert(static_cast<int32_t>(QxMacro::CST_NETWORK_CMD) == 0);
    static_assert(static_cast<int32_t>(QxMacro::GAME_RESET) == 49);
    static_assert(static_cast<int32_t>(QxMacro::STOP_BATTLE_CLICK) == 97);
    static_assert(static_cast<int32_t>(QxMacro::MAX) == 98);
    EXPECT_EQ(core::QxMacroName(QxMacro::CST_NETWORK_CMD), "CST_NETWORK_CMD");
    EXPECT_EQ(core::QxMacroName(QxMacro::ADD_Level), "ADD_Level");
    EXPECT_EQ(core::QxMacroName(QxMacro::STOP_BATTLE_CLICK), "STOP_BATTLE_CLICK");
    EXPECT_EQ(core::QxMacroName(QxMacro::MAX), "MAX");
    // A value outside the enumeration has no name and gives its number as text.
    EXPECT_EQ(core::QxMacroName(static_cast<QxMacro>(200)), "200");
    EXPECT_EQ(core::QxMacroFromName("GAME_RESET"), QxMacro::GAME_RESET);
    EXPECT_EQ(core::QxMacroFromName("CST_NETWORK_CMD"), QxMacro::CST_NETWORK_CMD);
    EXPECT_EQ(core::QxMacroFromName("STOP_BATTLE_CLICK"), QxMacro::STOP_BATTLE_CLICK);
    // The lookup is case-sensitive and accepts real events only: MAX has a name, but that name
    // does not lead back to a value.
    EXPECT_EQ(core::QxMacroFromName("game_reset"), std::nullopt);
    EXPECT_EQ(core::QxMacroFromName("MAX"), std::nullopt);
    EXPECT_EQ(core::QxMacroFromName(""), std::nullopt);
}

// Writes every broadcast it sees, with its arguments, as text.
class BusWatcher : public core::BroadcastObserver {
  public:
    explicit BusWatcher(Trace& trace) : trace_(trace) {}
    // Builds "EVENT(arg, arg)" with a separator before every argument but the first, so an event
    // without arguments reads "GAME_START()".
    void OnBroadcast(QxMacro event, const std::vector<core::BusArg>& args) override {
        std::string line = core::QxMacroName(event) + "(";
        for (size_t i = 0; i < args.size(); ++i) {
            line += (i > 0 ? ", " : "") + Text(args[i]);
        }
        trace_.push_back(line + ")");
    }

  private:
    // Picks the text by the kind the variant holds. std::visit needs a callable overload for each
    // alternative of BusArg.
    static std::string Text(const core::BusArg& arg) {
        struct {
            std::string operator()(std::monostate) const { return "null"; }
            std::string operator()(bool b) const { return b ? "true" : "false"; }
            std::string operator()(int64_t n) const { return std::to_string(n); }
            // std::to_string writes six decimals, so 0.25 becomes "0.250000".
            std::string operator()(double d) const { return std::to_string(d); }
            std::string operator()(const std::string& s) const { return "'" + s + "'"; }
            std::string operator()(const std::vector<double>& v) const {
                std::string list;
                for (double d : v) {
                    // The first number opens the bracket and later ones are set off by a space:
                    // 1.5 and -2 give "[1.500000 -2.000000]".
                    list += (list.empty() ? "[" : " ") + std::to_string(d);
                }
                return list + "]";
            }
        } visit;
        return std::visit(visit, arg);
    }
    Trace& trace_;
};

// The watcher sees each broadcast before its listeners, also one without listeners, with the
// arguments described: numbers, enumerations as numbers, object names, records by their kind.
TEST_F(MessengerTest, AnObserverSeesEveryBroadcastWithItsArgumentsBeforeTheListeners) {
    BusWatcher watcher(trace);
    // SetObserver returns the observer it replaces; null here means that no earlier one was left
    // installed.
    ASSERT_EQ(Messenger::SetObserver(&watcher), nullptr);
    Ear* ear = MakeEar("ear");
    Messenger::AddListener<QxMacro::ADD_GEM>(ear, &Ear::OnGem);
    engine::SceneObject* anchor = scene.CreateObject("Guadian");
    // Lends only its address, to get a non-null record pointer. The record is described by its
    // type's name, so nothing is read through the pointer.
    int placeholder = 0;

    Messenger::Broadcast<QxMacro::ADD_GEM>(int32_t{7});
    Messenger::Broadcast<QxMacro::GAME_START>();
    Messenger::Broadcast<QxMacro::DRAG_MOVE>(glm::vec2(1.5f, -2));
    Messenger::Broadcast<QxMacro::CHANGE_COLOR>(static_cast<play::ColorType>(2));
    // A transform is described by the name of its scene object, here 'Guadian'.
    Messenger::Broadcast<QxMacro::ADD_ITEM>(&anchor->transform());
    Messenger::Broadcast<QxMacro::REMOVE_ITEM>(static_cast<engine::Transform*>(nullptr));
    Messenger::Broadcast<QxMacro::HERO_HP>(0.25f);
    Messenger::Broadcast<QxMacro::E_FOCUS>(false);
    Messenger::Broadcast<QxMacro::ADD_LOG_MSG>(std::string("hello"));
    Messenger::Broadcast<QxMacro::BOSS_LAST_STRAW>(
        reinterpret_cast<play::QxCharacterBase*>(&placeholder));
    // Uninstalls the watcher and gets it back. The watcher is a local, so the bus must not hold it
    // beyond this test.
    EXPECT_EQ(Messenger::SetObserver(nullptr), &watcher);
    // Without an observer just the listener writes, so the trace ends in "ear:8" with no
    // "ADD_GEM(8)" before it.
    Messenger::Broadcast<QxMacro::ADD_GEM>(int32_t{8});

    EXPECT_THAT(
        trace, ElementsAre("ADD_GEM(7)", "ear:7", "GAME_START()", "DRAG_MOVE([1.500000 -2.000000])",
                           "CHANGE_COLOR(2)", "ADD_ITEM('Guadian')", "REMOVE_ITEM(null)",
                           "HERO_HP(0.250000)", "E_FOCUS(false)", "ADD_LOG_MSG('hello')",
                           "BOSS_LAST_STRAW('QxCharacterBase')", "ear:8"));
}

// The table lists each event that has listeners with their number; the bus's error types carry
// their texts.
TEST_F(MessengerTest, PrintsItsTableAndNamesASignatureMismatch) {
    Ear* ear = MakeEar("ear");
    Ear* other = MakeEar("other");
    Messenger::AddListener<QxMacro::ADD_GEM>(ear, &Ear::OnGem);
    Messenger::AddListener<QxMacro::ADD_GEM>(other, &Ear::OnGem);
    engine::log::Capture log;
    Messenger::PrintEventTable();
    EXPECT_TRUE(log.Contains(engine::log::Level::Info, "=== MESSENGER PrintEventTable ==="));
    EXPECT_TRUE(log.Contains(engine::log::Level::Info, "\t\t\tADD_GEM\t\t2 listeners\n"));
    // Events without listeners are left out of the table.
    EXPECT_FALSE(log.Contains(engine::log::Level::Info, "GAME_START"));

    // The exception is only created and returned, not thrown, so its text can be read directly.
    const Messenger::BroadcastException e =
        Messenger::CreateBroadcastSignatureException(QxMacro::GAME_START);
    EXPECT_STREQ(e.what(),
                 "Broadcasting message \"GAME_START\" but listeners have a different signature "
                 "than the broadcaster.");
    EXPECT_STREQ(Messenger::ListenerException("no listener").what(), "no listener");
}

}  // namespace
}  // namespace core_test
