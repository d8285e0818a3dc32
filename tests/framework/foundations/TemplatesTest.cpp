/*
 * Checks the building blocks for ownership, single instances and notification. The pointer tests
 * read reference counts, or a journal that test objects write when they are initialised and
 * destroyed. The singleton tests run in child processes, because a first access and a destruction
 * at exit happen once per process. The observer tests let listeners add and remove listeners while
 * a notification is running, then notify again to see which changes took effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "framework/foundations/IntrusivePtr.h"
#include "framework/foundations/Observer.h"
#include "framework/foundations/Singlton.h"

USING_NS_CC;

namespace {

// Reports its life to a journal that the test owns. The journal has to outlive the object, since
// the destructor writes to it, so the tests declare it first. Without a journal the object is
// silent.
struct Probe : Ref {
    explicit Probe(std::vector<std::string>* journal = nullptr) : journal(journal) {}
    ~Probe() override {
        if (journal) journal->push_back("destroyed");
    }
    // The caller decides whether this succeeds, so a test can force the failure path of create.
    bool init(bool succeed) {
        if (journal) journal->push_back("init");
        return succeed;
    }
    std::vector<std::string>* journal;
};

// Adds nothing but a distinct type, which the run-time cast can accept or refuse.
struct Derived : Probe {};

TEST(IntrusivePtr, RetainsWhileHeldAndReleasesOnce) {
    // A new object starts with a count of 1, which belongs to this raw pointer. Each smart pointer
    // adds one to it, and the raw share keeps the object alive so that its count can still be read
    // after the block.
    auto* raw = new Probe();
    {
        IntrusivePtr<Probe> a(raw);
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        IntrusivePtr<Probe> b = a;
        EXPECT_EQ(raw->getReferenceCount(), 3u);
        b = b;  // self-assignment changes nothing
        EXPECT_EQ(raw->getReferenceCount(), 3u);
        b = a;  // the object already held
        EXPECT_EQ(raw->getReferenceCount(), 3u);
        b = nullptr;
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        // Moving hands the reference over, so the count stays 2 and the source is left empty.
        IntrusivePtr<Probe> moved = std::move(a);
        EXPECT_EQ(raw->getReferenceCount(), 2u);
        EXPECT_FALSE(a);
    }
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    // Gives back the share that came with new and so destroys the object.
    raw->release();
}

TEST(IntrusivePtr, AssigningAnotherObjectReleasesTheOld) {
    std::vector<std::string> journal;
    IntrusivePtr<Probe> p = make<Probe>(&journal);
    // The second object has no journal, so the single entry can come only from the first one,
    // destroyed by the assignment.
    p = make<Probe>();
    EXPECT_EQ(journal, std::vector<std::string>{"destroyed"});
}

TEST(IntrusivePtr, DowncastIsTestedAtRunTime) {
    IntrusivePtr<Ref> asRef = make<Derived>();
    IntrusivePtr<Derived> derived = asRef;
    EXPECT_TRUE(derived);
    IntrusivePtr<Ref> other = make<Probe>();
    // The object is a Probe but not a Derived, so the result is empty. A refused conversion must
    // also not retain: the count read below is still 1.
    IntrusivePtr<Derived> wrong = other;
    EXPECT_FALSE(wrong);
    EXPECT_EQ(other->getReferenceCount(), 1u);
}

TEST(Make, OwnsTheOnlyReferenceAndIsNotAutoreleased) {
    std::vector<std::string> journal;
    IntrusivePtr<Probe> p = make<Probe>(&journal);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    EXPECT_FALSE(PoolManager::getInstance()->isObjectInPools(p));
    // With no autorelease pool holding a share, dropping the only reference destroys the object at
    // once, not at the end of a frame.
    p.reset();
    EXPECT_EQ(journal, std::vector<std::string>{"destroyed"});
}

// The arguments of create go to init and not to the constructor, so Tracked gets its journal
// through this variable. It must be set before create is called.
std::vector<std::string>* g_trackedJournal = nullptr;
struct Tracked : Probe {
    Tracked() : Probe(g_trackedJournal) {}
};

TEST(Create, FailedInitDestroysTheObjectBeforeReturning) {
    std::vector<std::string> journal;
    g_trackedJournal = &journal;
    IntrusivePtr<Tracked> failed = create<Tracked>(false);
    EXPECT_FALSE(failed);
    // The failed object is already gone when create returns; it does not wait for a pool to be
    // emptied.
    EXPECT_EQ(journal, (std::vector<std::string>{"init", "destroyed"}));

    journal.clear();
    IntrusivePtr<Tracked> made = create<Tracked>(true);
    // The next check reads through the pointer, so the test has to stop here if it is empty.
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getReferenceCount(), 1u);
    EXPECT_EQ(journal, std::vector<std::string>{"init"});
}

// Singletons: hook order, re-entry from the hook, exit order.
std::vector<std::string> g_singletonJournal;

// Records the constructor and the hook in the order they run, and keeps the pointer the hook got
// by asking for the instance while it was still being set up.
class Hooked : public Singlton<Hooked> {
public:
    void onCreate() override {
        g_singletonJournal.push_back("hook");
        // Re-entry from the hook returns the same instance and does not run the hook again.
        reentered = getInstance();
    }
    Hooked* reentered = nullptr;

private:
    // The base class creates the instance, so it needs access to the private constructor.
    friend class Singlton<Hooked>;
    Hooked() { g_singletonJournal.push_back("constructor"); }
};

// The first access happens once per process, so the check runs in a child of its own (and again under
// --gtest_repeat).
bool hookRanOnceAfterTheConstructor() {
    // Starts from an empty journal and asks for the instance twice. The expected two entries show
    // that the constructor comes before the hook and that the second access repeats neither.
    g_singletonJournal.clear();
    Hooked* first = Hooked::getInstance();
    Hooked* second = Hooked::getInstance();
    const std::vector<std::string> expected{"constructor", "hook"};
    return first == second && first->reentered == first && g_singletonJournal == expected;
}

TEST(SingltonDeathTest, HookRunsOnceAfterTheConstructorAndMayReenter) {
    // In this style the child starts the test program anew instead of continuing a copy of the
    // parent, so the instance cannot exist there yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks made in the child do not reach the parent, so the exit code carries the answer: 0
    // when the function returned true.
    EXPECT_EXIT(std::exit(hookRanOnceAfterTheConstructor() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

struct ExitA : Singlton<ExitA> {
    // Writes to the error stream because that is the output a death test compares with its
    // pattern.
    ~ExitA() { std::fputs("[~A]", stderr); }
};
struct ExitB : Singlton<ExitB> {
    ~ExitB() { std::fputs("[~B]", stderr); }
};

TEST(SingltonDeathTest, DestroyedAtExitInReverseOrderOfFirstAccess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of static objects, and the child needs that here. A is
    // accessed before B, so B has to be destroyed first.
    EXPECT_EXIT(
        {
            ExitA::getInstance();
            ExitB::getInstance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[~B\\]\\[~A\\]");
}

// Observer: a table of scripted removals. `act` is what each listener does when the first notification
// calls it.
struct ObserverCase {
    const char* name;
    std::vector<int> before;                          // ids registered before the first notification
    // May be empty, as in the first row; the listener tests it before calling.
    std::function<void(Observer<int>&, int id)> act;  // run by each listener during the first notification
    std::vector<int> calledFirst;                     // ids called by the first notification
    std::vector<int> calledSecond;                    // ids called by the next one
};

class ObserverScenario : public ::testing::TestWithParam<ObserverCase> {};

TEST_P(ObserverScenario, AppliesChangesMadeDuringNotification) {
    const ObserverCase& c = GetParam();
    Observer<int> observer;
    std::vector<int> calls;
    // The scripted action runs in the first round only, so the second round shows its lasting
    // effect and adds no new changes.
    bool firstRound = true;
    // Each callback copies its own id, because the loop variable is gone when the callback runs;
    // the other captured variables live until the end of the test.
    for (int id : c.before)
        observer.add(id, [&, id](int) {
            calls.push_back(id);
            if (firstRound && c.act) c.act(observer, id);
        });
    observer.notify(0);
    EXPECT_EQ(calls, c.calledFirst) << c.name;
    calls.clear();
    firstRound = false;
    observer.notify(0);
    EXPECT_EQ(calls, c.calledSecond) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, ObserverScenario,
                         ::testing::Values(ObserverCase{"ascending id order whatever the order of additions",
                                                        {30, 10, 20},
                                                        nullptr,
                                                        {10, 20, 30},
                                                        {10, 20, 30}},
                                           ObserverCase{"a listener removing itself is called this once",
                                                        {1, 2},
                                                        [](Observer<int>& o, int id) {
                                                            // The listener has recorded its call before it
                                                            // removes itself, so 1 is in the first list and
                                                            // missing from the second.
                                                            if (id == 1) o.remove(1);
                                                        },
                                                        {1, 2},
                                                        {2}},
                                           ObserverCase{"a listener removed by an earlier one is not called",
                                                        {1, 2, 3},
                                                        [](Observer<int>& o, int id) {
                                                            // Listeners run in ascending order of id, so 3 has
                                                            // not had its turn when 1 removes it.
                                                            if (id == 1) o.remove(3);
                                                        },
                                                        {1, 2},
                                                        {1, 2}},
                                           ObserverCase{
                                               "removing an unknown id during notification does nothing",
                                               {1},
                                               [](Observer<int>& o, int) { o.remove(99); },
                                               {1},
                                               {1}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Additions during notification need callbacks of their own; these cases are written out.
TEST(Observer, AddedDuringNotificationIsCalledFromTheNextOne) {
    Observer<> observer;
    std::vector<int> calls;
    observer.add(1, [&] {
        calls.push_back(1);
        // One new id lies below the running listener and one above it. Neither may be called in
        // this round, so the place in the order makes no difference.
        observer.add(0, [&] { calls.push_back(0); });
        observer.add(2, [&] { calls.push_back(2); });
    });
    observer.notify();
    EXPECT_EQ(calls, std::vector<int>{1});
    calls.clear();
    // Listener 1 would add the other two again in the next round; with it removed, only the
    // earlier additions are seen.
    observer.remove(1);
    observer.notify();
    EXPECT_EQ(calls, (std::vector<int>{0, 2}));
}

// Runs each script of additions and removals inside one notification and checks the outcome three
// times: during it, right after it and in the next one. The last operation decides, so 'a', 'r'
// leaves the id absent and 'r', 'a' leaves it present.
TEST(Observer, LastChangeDuringNotificationWins) {
    struct Case {
        const char* name;
        bool presentBefore;
        std::vector<char> ops;  // 'a' add, 'r' remove, in order, during one notification
        bool presentAfter;
    };
    const Case cases[] = {
        {"remove then add of a present id", true, {'r', 'a'}, true},
        {"add then remove of a new id", false, {'a', 'r'}, false},
        {"add then remove of a present id", true, {'a', 'r'}, false},
        {"remove, add, remove", true, {'r', 'a', 'r'}, false},
        {"add of a new id", false, {'a'}, true},
        {"add again of a present id", true, {'a'}, true},
    };
    for (const Case& c : cases) {
        Observer<> observer;
        int target = 5, oldCalls = 0, newCalls = 0;
        if (c.presentBefore) observer.add(target, [&] { ++oldCalls; });
        // Keeps the second notification from running the script again, which would change the
        // state being checked.
        bool scripted = false;
        size_t sizeDuring = 0;
        observer.add(1, [&] {
            if (scripted) return;
            scripted = true;
            for (char op : c.ops) {
                if (op == 'a')
                    observer.add(target, [&] { ++newCalls; });
                else
                    observer.remove(target);
            }
            // Read while the changes still wait to be applied, so the size has to take the waiting
            // ones into account.
            sizeDuring = observer.size();
        });
        observer.notify();
        // The target comes after the scripting listener: once removed it is not called by this notification,
        // even when added back.
        bool removed = std::find(c.ops.begin(), c.ops.end(), 'r') != c.ops.end();
        EXPECT_EQ(oldCalls, c.presentBefore && !removed ? 1 : 0) << c.name;
        // A callback added during a notification waits for the next one even if its id was already
        // registered. For the script 'a' on a present id the old callback runs now and the new one
        // next time.
        EXPECT_EQ(newCalls, 0) << c.name;
        EXPECT_EQ(observer.has(target), c.presentAfter) << c.name;
        // The count during the notification already is the count afterwards: the scripting listener and
        // the target when it stays.
        EXPECT_EQ(sizeDuring, c.presentAfter ? 2u : 1u) << c.name;
        EXPECT_EQ(observer.size(), sizeDuring) << c.name;
        oldCalls = newCalls = 0;
        observer.notify();
        EXPECT_EQ(oldCalls + newCalls, c.presentAfter ? 1 : 0) << c.name;
        if (c.presentAfter && c.ops.back() == 'a') {
            // The one call of the second round must come from the new callback, not from the one
            // it replaced.
            EXPECT_EQ(newCalls, 1) << c.name;
        }
    }
}

// The argument tells the rounds apart, and each script runs at one depth only. The outer round
// calls 1, which starts the inner round of 1, 2 and 3. Both 2 and 3 have been removed when the
// outer round goes on, so it calls nobody else. The final round uses 5, which starts no script.
TEST(Observer, NestedNotificationAppliesChangesWhenTheOutermostEnds) {
    Observer<int> observer;
    std::vector<std::string> calls;
    observer.add(1, [&](int depth) {
        calls.push_back("1@" + std::to_string(depth));
        // Without this condition the inner round would start another one, and so on without end.
        if (depth == 0) {
            observer.notify(1);
            // Still inside the outer notification: these wait for it to end.
            observer.remove(3);
            observer.add(4, [&](int d) { calls.push_back("4@" + std::to_string(d)); });
        }
    });
    observer.add(2, [&](int depth) {
        calls.push_back("2@" + std::to_string(depth));
        if (depth == 1) observer.remove(2);
    });
    observer.add(3, [&](int depth) { calls.push_back("3@" + std::to_string(depth)); });
    observer.notify(0);
    // The inner notification removed 2, so the outer one skips it; 3 was removed by the outer listener 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"1@0", "1@1", "2@1", "3@1"}));
    calls.clear();
    observer.notify(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"1@5", "4@5"}));
}

TEST(Observer, ReplacingAnIdKeepsItsPlaceAndEmptyCallbacksAreRefused) {
    LogCapture log;
    Observer<int> observer;
    std::vector<std::string> calls;
    observer.add(2, [&](int) { calls.push_back("two"); });
    observer.add(1, [&](int) { calls.push_back("one"); });
    observer.add(1, [&](int) { calls.push_back("one again"); });
    // Calling an empty std::function would throw, so it is refused here on adding, with a log line
    // that names the id.
    observer.add(3, std::function<void(int)>());
    observer.notify(0);
    // The second addition of 1 replaces the callback of the first, and 1 still comes before 2
    // although 2 was registered earlier.
    EXPECT_EQ(calls, (std::vector<std::string>{"one again", "two"}));
    EXPECT_FALSE(observer.has(3));
    EXPECT_TRUE(log.contains("[3]"));
}

TEST(Observer, BoolVariantCollectsAnswersInCallOrder) {
    Observer<bool(int)> observer;
    observer.add(2, [](int code) { return code == 1; });
    observer.add(1, [](int) { return false; });
    // The answers follow the ids, not the order of registration: the false of 1 comes first, then
    // 2 answers whether the code is 1. A false answer does not stop the round.
    EXPECT_EQ(observer.notify(1), (std::vector<bool>{false, true}));
    EXPECT_EQ(observer.notify(2), (std::vector<bool>{false, false}));
}

}  // namespace
