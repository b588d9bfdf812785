/*
 * Drives ScreenEvent with small listeners that write into one shared journal, so the order of the
 * entries is the order of the calls. The fixture gives each test a new journal, two listeners and
 * an empty event. The tests move from plain firing to removal and on to handlers that change the
 * list while it is being fired.
 */
#include "screens/ScreenEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyph {
namespace {

struct Listener {
    std::string name;
    std::vector<std::string>* journal;
    std::function<void()> then; // what the handler does after noting itself

    void a() {
        journal->push_back(name + ".a");
        if (then) {
            then();
        }
    }
    void b() { journal->push_back(name + ".b"); }
};

struct Base {
    int hits = 0;
    void hit() { ++hits; }
};
// std::string comes first so that the Base part normally does not start at the object's own
// address. A handler stored through Derived and removed through Base then matches only if both
// pointers are brought to the same form.
struct Derived : std::string, Base {};

class ScreenEventTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    Listener x{"x", &journal, {}};
    Listener y{"y", &journal, {}};
    ScreenEvent event;
};

TEST_F(ScreenEventTest, FiresInTheOrderAddedAndAnEmptyEventDoesNothing) {
    event.fire();
    EXPECT_TRUE(journal.empty());
    event.add<&Listener::b>(&y);
    event.add<&Listener::a>(&x);
    event.add<&Listener::b>(&x);
    event.fire();
    EXPECT_EQ(journal, (std::vector<std::string>{"y.b", "x.a", "x.b"}));
}

TEST_F(ScreenEventTest, AHandlerIsTheObjectWithItsOperation) {
    event.add<&Listener::a>(&x);
    event.add<&Listener::a>(&x); // twice: called twice
    event.add<&Listener::b>(&x);
    event.add<&Listener::a>(&y);
    event.remove<&Listener::b>(&y); // not there: nothing changes
    // The list was x.a, x.a, x.b, y.a; one x.a goes and the other still fires.
    event.remove<&Listener::a>(&x); // one of the two goes
    event.fire();
    EXPECT_EQ(journal, (std::vector<std::string>{"x.a", "x.b", "y.a"}));
    journal.clear();
    event.remove<&Listener::a>(&x);
    // The call above took the last x.a, so this one finds nothing and must leave x.b and y.a
    // alone.
    event.remove<&Listener::a>(&x);
    event.fire();
    EXPECT_EQ(journal, (std::vector<std::string>{"x.b", "y.a"}));
}

TEST_F(ScreenEventTest, TheOneAddedLastIsTheOneRemoved) {
    event.add<&Listener::a>(&x);
    event.add<&Listener::b>(&y);
    event.add<&Listener::a>(&x);
    // Taking the first x.a instead would leave y.b ahead of x.a, and the journal would show it.
    event.remove<&Listener::a>(&x);
    event.fire();
    EXPECT_EQ(journal, (std::vector<std::string>{"x.a", "y.b"}));
}

TEST_F(ScreenEventTest, AHandlerRemovedDuringAFireIsNotCalledAfterwards) {
    x.then = [&] { event.remove<&Listener::b>(&y); };
    event.add<&Listener::a>(&x);
    event.add<&Listener::b>(&y);
    event.fire();
    EXPECT_EQ(journal, (std::vector<std::string>{"x.a"}));
    EXPECT_EQ(event.size(), 1u);
}

TEST_F(ScreenEventTest, AHandlerMayRemoveItselfAndAddOthersForTheNextFire) {
    x.then = [&] {
        // Removing the running handler must not make the fire skip x.b, which follows it.
        event.remove<&Listener::a>(&x);
        event.add<&Listener::b>(&y);
    };
    event.add<&Listener::a>(&x);
    event.add<&Listener::b>(&x);
    event.fire();
    EXPECT_EQ(journal, (std::vector<std::string>{"x.a", "x.b"}));
    journal.clear();
    event.fire();
    EXPECT_EQ(journal, (std::vector<std::string>{"x.b", "y.b"}));
}

TEST_F(ScreenEventTest, NestedFiresKeepTheListWhole) {
    int depth = 0;
    x.then = [&] {
        // The counter lets just the first x.a remove and fire again; without it the handler would
        // recurse without end. The outer x.a starts an inner fire of x.a and x.b, then the outer
        // fire goes on past the removed y.b to x.b, which gives four entries.
        if (depth++ == 0) {
            event.remove<&Listener::b>(&y);
            event.fire(); // y.b is gone in here too
        }
    };
    event.add<&Listener::a>(&x);
    event.add<&Listener::b>(&y);
    event.add<&Listener::b>(&x);
    event.fire();
    EXPECT_EQ(journal, (std::vector<std::string>{"x.a", "x.a", "x.b", "x.b"}));
    EXPECT_EQ(event.size(), 2u);
}

TEST_F(ScreenEventTest, AnInheritedOperationIsTheSameHandlerThroughEitherClass) {
    Derived d;
    event.add<&Derived::hit>(&d);
    event.fire();
    EXPECT_EQ(d.hits, 1);
    event.remove<&Base::hit>(&d);
    event.fire();
    EXPECT_EQ(d.hits, 1);
}

} // namespace
} // namespace glyph
