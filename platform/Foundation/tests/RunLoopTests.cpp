/*
 * Tests the main run loop against a test clock that stands still unless a test advances it or
 * run() waits out time. Each fixture test records timer firings as a name and a clock reading,
 * then checks their order and times, repeating periods, run modes, invalidation, ownership and
 * cross-thread task queueing. The last test has no test scope, so it checks that run() really
 * sleeps on the system clock.
 */
#include "Foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Mode = RunLoop::Mode;

class RunLoopTest : public ::testing::Test {
  protected:
    // Declared first, so it is built before the fixture's other members and torn down after them.
    RunLoopTestScope scope;
    RunLoop& loop = RunLoop::main();
    std::vector<std::pair<std::string, double>> fired;

    // The block captures this, so it must only fire while the fixture is alive. It stamps the
    // clock at the moment of firing, so the recorded times are the actual fire times.
    Timer::Block record(std::string name) {
        return [this, name](Timer&) { fired.emplace_back(name, Date::now().seconds); };
    }
};

TEST_F(RunLoopTest, TimersFireInOrderOfTheirDatesAtTheirOwnTimes) {
    Timer::scheduled(0.3, false, record("once"));
    Timer::scheduled(0.1, false, record("early"));
    auto tick = Timer::scheduled(0.2, true, record("tick"));
    loop.run(0.65);
    // The 0.2 repeating tick fires at 0.2, 0.4 and 0.6; the next, 0.8, is past 0.65, so the tick
    // stays valid and keeps that date.
    std::vector<std::pair<std::string, double>> expected{
        {"early", 0.1}, {"tick", 0.2}, {"once", 0.3}, {"tick", 0.4}, {"tick", 0.6}};
    ASSERT_EQ(fired.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fired[i].first, expected[i].first) << i;
        EXPECT_NEAR(fired[i].second, expected[i].second, 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(scope.clock().now(), 0.65);
    EXPECT_TRUE(tick->isValid());
    EXPECT_NEAR(tick->fireDate().seconds, 0.8, 1e-9);
}

TEST_F(RunLoopTest, ALateRepeatingTimerFiresOnceAndKeepsItsPeriod) {
    auto tick = Timer::scheduled(1.0, true, record("tick"));
    loop.runUntilIdle();
    EXPECT_TRUE(fired.empty()); // not due: time does not move by itself
    // The clock now reads 3.5, so the firings due at 1, 2 and 3 were all missed; they collapse
    // into one firing, and the next date is 4.0, the next multiple of the period, not 2.0.
    scope.clock().advance(3.5);
    loop.runUntilIdle();
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_DOUBLE_EQ(tick->fireDate().seconds, 4.0);
}

TEST_F(RunLoopTest, ATimerSlowerThanItsPeriodFiresOncePerPassAndLetsTheLoopGoOn) {
    // Each firing takes two and a half periods: it is due again before it returns.
    int firings = 0;
    auto slow = Timer::scheduled(1.0, true, [&](Timer& t) {
        scope.clock().advance(2.5);
        if (++firings == 5)
            t.invalidate(); // a loop that never came back would stop here
    });
    scope.clock().advance(1.0);
    loop.runUntilIdle();
    // The clock was advanced inside the block, so the timer is already due again when the block
    // returns; one pass still fires it only once.
    EXPECT_EQ(firings, 1);
    loop.runUntilIdle();
    EXPECT_EQ(firings, 2);
    slow->invalidate();
}

TEST_F(RunLoopTest, TimersFireOnlyInTheModesTheyWereAddedFor) {
    struct Case {
        Mode added;
        Mode running;
        bool fires;
    };
    // A common-mode timer fires in either mode; a timer added for one named mode fires only when
    // the loop runs in that mode.
    const Case cases[] = {
        {Mode::defaultMode, Mode::defaultMode, true},
        {Mode::defaultMode, Mode::eventTracking, false},
        {Mode::eventTracking, Mode::defaultMode, false},
        {Mode::eventTracking, Mode::eventTracking, true},
        {Mode::common, Mode::defaultMode, true},
        {Mode::common, Mode::eventTracking, true},
    };
    for (const Case& c : cases) {
        int count = 0;
        auto timer = Timer::withInterval(0.01, false, [&](Timer&) { ++count; });
        loop.add(timer, c.added);
        // 0.02 seconds of running is twice the 0.01 interval, so a timer in a matching mode has
        // time to fire.
        loop.run(0.02, c.running);
        EXPECT_EQ(count == 1, c.fires) << int(c.added) << " " << int(c.running);
        // A timer that did not fire would otherwise stay scheduled and could fire in a later case.
        timer->invalidate();
    }
    // Tasks run in every mode.
    int tasks = 0;
    loop.perform([&] { ++tasks; });
    loop.runUntilIdle(Mode::eventTracking);
    EXPECT_EQ(tasks, 1);
}

TEST_F(RunLoopTest, InvalidationStopsATimerAndReleasesItsBlock) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    auto early = Timer::scheduled(0.1, true, [captured](Timer&) { ++*captured; });
    // After the reset, the timer's block holds the last reference, so the expired check below
    // proves that invalidate() dropped the block.
    captured.reset();
    early->invalidate();
    EXPECT_FALSE(early->isValid());
    EXPECT_TRUE(watch.expired()); // the block and its captures are gone

    int selfStopping = 0;
    Timer::scheduled(0.1, true, [&](Timer& t) {
        ++selfStopping;
        t.invalidate();
    });
    auto once = Timer::scheduled(0.1, false, record("once"));
    // The self-stopping timer would fire ten times in a second if it kept running; the count of 1
    // shows its invalidate() took effect inside its own firing.
    loop.run(1.0);
    EXPECT_EQ(selfStopping, 1);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(once->isValid()); // a one-shot timer is spent after firing
    EXPECT_FALSE(loop.nextFireDate());
}

TEST_F(RunLoopTest, ATimerCapturingItsOwnerWeaklyDoesNotKeepItAlive) {
    struct Owner {
        std::shared_ptr<Timer> timer;
        int ticks = 0;
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> weak = owner;
    // A weak capture, because the owner holds the timer strongly; a strong capture would form a
    // cycle.
    owner->timer = Timer::scheduled(0.1, true, [weak](Timer& t) {
        if (auto strong = weak.lock())
            ++strong->ticks;
        else
            t.invalidate();
    });
    loop.add(owner->timer, Mode::common);
    std::weak_ptr<Timer> timer = owner->timer;
    // Firings at 0.1, 0.2 and 0.3 fit in 0.35 seconds, which gives 3 ticks.
    loop.run(0.35);
    EXPECT_EQ(owner->ticks, 3);
    owner.reset();
    EXPECT_TRUE(weak.expired());
    loop.run(0.2); // fires once more, finds the owner gone, stops itself
    // Once the timer invalidates itself, the loop drops its reference, and nothing else keeps the
    // timer alive.
    EXPECT_TRUE(timer.expired());
}

TEST_F(RunLoopTest, TasksRunInOrderIncludingThoseQueuedWhileDraining) {
    std::vector<int> order;
    loop.perform([&] {
        order.push_back(1);
        loop.perform([&] { order.push_back(3); });
    });
    // The thread's task is queued before draining starts, after task 1. Task 3 is queued during
    // the drain, so it runs after 2, still within the same runUntilIdle.
    std::thread([&] { loop.perform([&] { order.push_back(2); }); }).join();
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    bool arrived = false;
    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.perform([&] { arrived = true; });
    });
    // A perform from another thread must wake the waiting loop; the predicate is checked after
    // tasks run, and the limit of 60 seconds is a ceiling, not a wait.
    EXPECT_TRUE(loop.runUntil([&] { return arrived; }, 60));
    sender.join();
    // Returns false when the limit passes with the predicate still false.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.01));
}

TEST(RunLoopSystemClock, RunSleepsInRealTimeUntilTimersAreDue) {
    RunLoop& loop = RunLoop::main();
    // Clears whatever work earlier tests left on the shared main loop.
    loop.cancelAllWork();
    int count = 0;
    auto start = Date::now();
    Timer::scheduled(0.01, false, [&](Timer&) { ++count; });
    loop.run(0.05);
    EXPECT_EQ(count, 1);
    // run() waits out the whole 0.05 seconds even though its only timer fired at 0.01.
    EXPECT_GE(Date::now().timeIntervalSince(start), 0.05);
}

} // namespace
