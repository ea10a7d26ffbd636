/*
 * Checks an event's handler list: who may raise it, the order handlers run in, how they are
 * removed, and what a change during a raise does. Handlers append to a vector, so one comparison
 * shows both who ran and in what order. A raise works with the handlers present as it begins, and
 * changes made by a handler count from the next raise to begin, nested or not.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// An event raised by the test itself: the test is its owner.
template <class... Args>
struct TestEvent : Event<TestEvent<Args...>, Args...> {
    using Event<TestEvent<Args...>, Args...>::Raise;
};

struct Owner {};
// Only the owner raises or clears; a subscriber can add and remove.
template <class E>
concept Raisable = requires(E& e) { e.Raise(1); };
template <class E>
concept Clearable = requires(E& e) { e.Clear(); };
template <class E>
concept Subscribable = requires(E& e) { e.Add([](int) {}); };
// An inaccessible member makes a requires-expression false instead of an error, so these checks
// see access as outside code does. They run at compile time: a Raise or Clear opened to all stops
// the build here.
static_assert(!Raisable<Event<Owner, int>> && !Clearable<Event<Owner, int>>);
static_assert(Subscribable<Event<Owner, int>> && Raisable<TestEvent<int>>);

// Has two handlers of the same signature, so that a removal has to match the method as well as the
// object. `out` must be set before a raise.
struct Listener : Component {
    std::vector<std::string>* out = nullptr;
    std::string name;
    void Heard(int v) { out->push_back(name + std::to_string(v)); }
    void Other(int v) { out->push_back(name + "-other" + std::to_string(v)); }
};

TEST(EventTest, RaisingWithNoHandlerDoesNothing) {
    TestEvent<int> e;
    e.Raise(1);
    EXPECT_FALSE(e.HasHandlers());
}

TEST(EventTest, HandlersRunInTheOrderAddedAndAreRemovedByIdentity) {
    World world;
    std::vector<std::string> out;
    auto* a = world.CreateObject("A")->AddComponent<Listener>();
    auto* b = world.CreateObject("B")->AddComponent<Listener>();
    a->out = b->out = &out;
    a->name = "a";
    b->name = "b";

    TestEvent<int> e;
    e.Add(a, &Listener::Heard);
    // A lambda has no object and method to be found by, so its token is kept for the removal.
    auto token = e.Add([&](int v) { out.push_back("fn" + std::to_string(v)); });
    e.Add(b, &Listener::Heard);
    e.Add(a, &Listener::Other);
    e.Raise(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "fn1", "b1", "a-other1"}));

    out.clear();
    e.Remove(a, &Listener::Heard);  // the same object's other handler stays
    e.Remove(token);
    e.Remove(b, &Listener::Other);  // never added: nothing happens
    e.Raise(2);
    EXPECT_EQ(out, (std::vector<std::string>{"b2", "a-other2"}));
}

TEST(EventTest, ChangesDuringARaiseApplyFromTheNextRaise) {
    TestEvent<> e;
    std::vector<std::string> out;
    // Captured by reference: the first handler reads the value assigned below, once the second is
    // added.
    TestEvent<>::Token second = 0;
    e.Add([&] {
        out.push_back("first");
        e.Remove(second);
        // Each run adds one more. The second raise meets the one added in the first, and the one
        // it adds itself stays silent.
        e.Add([&] { out.push_back("added late"); });
    });
    second = e.Add([&] { out.push_back("second"); });
    e.Raise();
    EXPECT_EQ(out, (std::vector<std::string>{"first", "second"}));
    out.clear();
    e.Raise();
    EXPECT_EQ(out, (std::vector<std::string>{"first", "added late"}));
}

// A raise inside a handler calls the handlers present as it begins; the outer raise goes on with
// its own. Handlers added meanwhile, enough to move the list, leave the running one whole.
TEST(EventTest, ARaiseWithinARaiseSeesTheChangesMadeBeforeItBegan) {
    TestEvent<int> e;
    std::vector<std::string> out;
    TestEvent<int>::Token second = 0;
    e.Add([&](int depth) {
        out.push_back("first" + std::to_string(depth));
        // Ends the nesting: the inner raise must neither add handlers nor raise again.
        if (depth > 0) return;
        e.Remove(second);
        for (int i = 0; i < 100; ++i) e.Add([&](int d) { out.push_back("late" + std::to_string(d)); });
        e.Raise(1);
        out.push_back("first0 again");
    });
    second = e.Add([&](int depth) { out.push_back("second" + std::to_string(depth)); });
    e.Raise(0);
    // first0, first1, 100 times late1, "first0 again" and second0 make 104. The removed second is
    // missing from the inner raise but still runs in the outer one.
    ASSERT_EQ(out.size(), 104u);
    EXPECT_EQ(out[0], "first0");
    EXPECT_EQ(out[1], "first1");
    EXPECT_EQ(out[2], "late1");
    EXPECT_EQ(out[101], "late1");
    EXPECT_EQ(out[102], "first0 again");
    EXPECT_EQ(out[103], "second0");
    EXPECT_EQ(e.Count(), 101u);
}

TEST(EventTest, AHandlerThatRemovesItselfRunsOnce) {
    TestEvent<> e;
    int runs = 0;
    TestEvent<>::Token self = 0;
    self = e.Add([&] {
        ++runs;
        e.Remove(self);
    });
    e.Raise();
    e.Raise();
    EXPECT_EQ(runs, 1);
}

TEST(EventTest, ADestroyedComponentsHandlerIsSkipped) {
    World world;
    std::vector<std::string> out;
    auto* a = world.CreateObject("A")->AddComponent<Listener>();
    a->out = &out;
    a->name = "a";
    TestEvent<int> e;
    e.Add(a, &Listener::Heard);
    // Remove is not called: the event itself has to notice that the component is gone.
    world.Destroy(&a->Object());
    world.Step(0.02);
    e.Raise(3);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(e.HasHandlers());
}

}  // namespace
