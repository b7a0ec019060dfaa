/*
 * Checks callbacks bound to an owner with a method or a callable, and those that hold a plain
 * function. Calling one returns whether it ran. An owner that is a component or a scene object is
 * watched, so a call after its destruction is skipped; for another owner the caller must see to it
 * that it lives long enough. The remaining cases cover equality, the passing of arguments and a
 * callback that replaces itself during its own call.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/callback.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "test_support.h"

namespace engine_test {
namespace {

using engine::Callback;

// A component whose methods record what they were called with.
class Counter : public engine::Component {
  public:
    void Add(int n) { total += n; }
    void Sub(int n) { total -= n; }
    int total = 0;
};

// Two bases, so that the second one sits at another address than the object itself.
struct Other {
    virtual ~Other() = default;
    int other_calls = 0;
    void Poke(int) { ++other_calls; }
};
class Twin : public Counter, public Other {};

// A plain owner: not watched, it must outlive the callback.
struct Plain {
    int total = 0;
    void Add(int n) { total += n; }
};

// Shared by the whole program, so a test sets it to 0 before it counts.
int g_free_total = 0;
void FreeAdd(int n) {
    g_free_total += n;
}
void FreeSub(int n) {
    g_free_total -= n;
}

class CallbackTest : public SceneTest {
  protected:
    Counter* MakeCounter(const char* name) {
        return scene.CreateObject(name)->AddComponent<Counter>();
    }
};

TEST_F(CallbackTest, CallbacksOfAGoneOwnerAreSkippedAndSaySo) {
    struct Case {
        const char* name;
        // Binds a callback to the counter (or to its object) that adds to the counter's total.
        std::function<Callback<int>(Counter&)> bind;
        // True destroys the whole scene object, false only the component on it.
        bool destroy_object;
    };
    const Case cases[] = {
        {"component and method", [](Counter& c) { return Callback<int>(&c, &Counter::Add); },
         false},
        {"component and callable",
         [](Counter& c) { return Callback<int>(&c, [&c](int n) { c.total += n; }); }, false},
        {"scene object and callable",
         [](Counter& c) { return Callback<int>(&c.object(), [&c](int n) { c.total += n; }); },
         true},
        {"component destroyed with its object",
         [](Counter& c) { return Callback<int>(&c, &Counter::Add); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counter* counter = MakeCounter("owner");
        Callback<int> callback = c.bind(*counter);
        ASSERT_TRUE(callback.IsAlive());
        // Called once while the owner lives, to show that the binding works before its end is
        // tested.
        EXPECT_TRUE(callback(2));
        EXPECT_EQ(counter->total, 2);

        if (c.destroy_object) {
            scene.Destroy(&counter->object());  // outside a frame: at once
        } else {
            scene.Destroy(counter);
        }

        EXPECT_FALSE(callback.IsAlive());
        // Empty means that nothing is bound. A callback whose owner is gone still holds its
        // binding, so it is neither alive nor empty.
        EXPECT_FALSE(callback.IsEmpty());
        EXPECT_FALSE(callback(7));  // would read freed memory if it called
    }
}

TEST_F(CallbackTest, EqualityFollowsOwnerAndFunctionNeverTheCallable) {
    Counter* a = MakeCounter("a");
    Counter* b = MakeCounter("b");
    auto* twin = scene.CreateObject("twin")->AddComponent<Twin>();
    // One callable type, bound anew on each call.
    auto bind = [](Counter* owner) {
        return Callback<int>(owner, [owner](int n) { owner->total += n; });
    };
    Callback<int> lambda = bind(a);
    // Callables cannot be compared with each other, so only a copy of the same binding counts as
    // equal. Two results of `bind(a)` differ, although their type, owner and effect are the same.
    Callback<int> copy = lambda;
    struct Case {
        const char* name;
        Callback<int> left;
        Callback<int> right;
        bool equal;
    };
    // A method inherited from Counter is the same binding whether the owner is given as Twin or as
    // Counter. A null owner or null function makes an empty callback, equal to a default one.
    const Case cases[] = {
        {"same owner and method, made anew", {a, &Counter::Add}, {a, &Counter::Add}, true},
        {"same method of another owner", {a, &Counter::Add}, {b, &Counter::Add}, false},
        {"another method of the same owner", {a, &Counter::Add}, {a, &Counter::Sub}, false},
        {"base method through the derived owner",
         {twin, &Counter::Add},
         {static_cast<Counter*>(twin), &Counter::Add},
         true},
        {"methods of two bases of one owner", {twin, &Counter::Add}, {twin, &Other::Poke}, false},
        {"same free function", Callback<int>(&FreeAdd), Callback<int>(&FreeAdd), true},
        {"two free functions", Callback<int>(&FreeAdd), Callback<int>(&FreeSub), false},
        {"free function and method", Callback<int>(&FreeAdd), {a, &Counter::Add}, false},
        {"copies of one bound callable", lambda, copy, true},
        {"the same callable bound twice", bind(a), bind(a), false},
        {"bound callable and method of one owner", lambda, {a, &Counter::Add}, false},
        {"two empty callbacks", {}, {}, true},
        {"empty and free function", {}, Callback<int>(&FreeAdd), false},
        {"null owner is empty", {static_cast<Counter*>(nullptr), &Counter::Add}, {}, true},
        {"null function is empty", Callback<int>(static_cast<void (*)(int)>(nullptr)), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        // Compared both ways round, since the order of the operands must not matter.
        EXPECT_EQ(c.right == c.left, c.equal);
    }
}

TEST_F(CallbackTest, MemberOfASecondBaseIsCalledOnThatBase) {
    auto* twin = scene.CreateObject("twin")->AddComponent<Twin>();
    Callback<int> poke(twin, &Other::Poke);
    // The owner is held as the address of the Other part, on which Poke has to be called.
    EXPECT_EQ(poke.owner(), static_cast<Other*>(twin));
    EXPECT_TRUE(poke(1));
    EXPECT_EQ(twin->other_calls, 1);
    scene.DestroyImmediate(&twin->object());
    // Other is no component itself, yet the callback notices the end: the owner was given as a
    // Twin, which is one.
    EXPECT_FALSE(poke(1));
}

TEST_F(CallbackTest, UnwatchedOwnersFreeFunctionsAndEmptyCallbacks) {
    // Declared before the callbacks, so that it outlives them.
    Plain plain;
    Callback<int> method(&plain, &Plain::Add);
    Callback<int> bound(&plain, [&plain](int n) { plain.total += 10 * n; });
    EXPECT_TRUE(method(1));
    EXPECT_TRUE(bound(1));
    // 1 from the method and 10 from the callable.
    EXPECT_EQ(plain.total, 11);
    EXPECT_EQ(bound.owner(), &plain);

    g_free_total = 0;
    Callback<int> free_function(&FreeAdd);
    // A callable without captures may be bound with no owner at all.
    Callback<int> captureless = [](int n) { g_free_total += 100 * n; };
    EXPECT_TRUE(free_function(2));
    EXPECT_TRUE(captureless(1));
    EXPECT_EQ(g_free_total, 102);
    // No owner does not mean empty: this callback has just been called.
    EXPECT_EQ(free_function.owner(), nullptr);

    Callback<int> empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsAlive());
    EXPECT_FALSE(empty(1));
}

TEST_F(CallbackTest, ArgumentsPassByTheirDeclaredKind) {
    Counter* counter = MakeCounter("c");
    std::string moved_from = "payload";
    // The first argument is a reference, so the callable writes to the caller's `out`: 7 is the
    // length of "payload".
    Callback<int&, std::string> callback(
        counter, [](int& out, std::string text) { out = static_cast<int>(text.size()); });
    int out = 0;
    EXPECT_TRUE(callback(out, moved_from));
    EXPECT_EQ(out, 7);
    EXPECT_EQ(moved_from, "payload");  // taken by value: the caller's string is copied
}

TEST_F(CallbackTest, ACallbackMayReplaceTheVariableThatHoldsItWhileItRuns) {
    Counter* counter = MakeCounter("c");
    std::vector<std::string> seen;
    Callback<> holder;
    // 64 characters are more than common string types store inside the object, so the tag lies on
    // the heap, and reading it after its release would be likely to show.
    holder = {counter, [&holder, &seen, tag = std::string(64, 'x')] {
                  holder = {};          // drops the only copy of this callable
                  seen.push_back(tag);  // its captures must still be there
              }};
    // Still reports that it ran, although the variable was emptied during the call.
    EXPECT_TRUE(holder());
    EXPECT_TRUE(holder.IsEmpty());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::string(64, 'x'));
}

}  // namespace
}  // namespace engine_test
