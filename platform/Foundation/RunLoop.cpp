/*
 * Implements the process-wide main run loop as a mutex-guarded task queue plus a list of timers
 * tagged with mode bits, drained on the main thread. perform() and add() record work from any
 * thread, bump `changes` and notify `wake`. runUntilIdle() alternately pops the oldest task and
 * the earliest due timer. run() and runUntil() call it repeatedly and sleep in waitForWork()
 * between passes. Under a TestClock, run() moves the clock from fire date to fire date instead of
 * sleeping, and RunLoopTestScope resets the loop around a test through cancelAllWork() and
 * setClock().
 */
#include "Foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Each entry stores the OR of the bits of every mode it was added in, so matching a running mode
// is a single AND.
constexpr unsigned defaultBit = 1;
constexpr unsigned trackingBit = 2;

// common gives both bits (3), so a timer added in common matches a defaultMode run and an
// eventTracking run alike; the trailing return covers values outside the enumerators.
unsigned addedMask(RunLoop::Mode mode) {
    switch (mode) {
    case RunLoop::Mode::defaultMode:
        return defaultBit;
    case RunLoop::Mode::eventTracking:
        return trackingBit;
    case RunLoop::Mode::common:
        return defaultBit | trackingBit;
    }
    return defaultBit;
}

// Running "in the common modes" fires every timer.
unsigned runningMask(RunLoop::Mode mode) {
    return addedMask(mode);
}

// Sets mode_ for the length of a run and restores the previous value on every exit, exceptions
// included, so a nested run reports its own mode and the outer run gets its mode back.
class ModeScope {
  public:
    ModeScope(RunLoop::Mode& slot, RunLoop::Mode mode) : slot(slot), saved(slot) { slot = mode; }
    ~ModeScope() { slot = saved; }

  private:
    RunLoop::Mode& slot;
    RunLoop::Mode saved;
};

} // namespace

RunLoop& RunLoop::main() {
    // Never destroyed: threads and late tasks may still reach it while the
    // process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

RunLoop::RunLoop() : clock_(std::make_shared<SystemClock>()) {}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(mutex);
    // A null clock puts a SystemClock back, which is how RunLoopTestScope's destructor undoes its
    // test clock; the bump and notify make a sleeping waitForWork return and recompute its wait
    // against the new clock.
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
    ++changes;
    wake.notify_all();
}

std::shared_ptr<Clock> RunLoop::clock() const {
    std::lock_guard lock(mutex);
    return clock_;
}

TimeInterval RunLoop::now() const {
    return clock()->now();
}

void RunLoop::perform(std::function<void()> task) {
    // An empty function is dropped rather than queued: popTask's empty result means the queue is
    // empty, so a stored empty task would end a runUntilIdle pass with later tasks still waiting.
    if (!task)
        return;
    std::lock_guard lock(mutex);
    tasks.push_back(std::move(task));
    ++changes;
    wake.notify_all();
}

void RunLoop::add(const std::shared_ptr<Timer>& timer, Mode mode) {
    if (!timer || !timer->isValid())
        return;
    std::lock_guard lock(mutex);
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Entry& e) { return e.timer == timer; });
    // Timers are matched by shared_ptr identity. Re-adding ORs in the new bits and keeps the
    // original order, so a timer added in defaultMode and then eventTracking ends with modes 3 and
    // still wins ties as the earlier one.
    if (it != timers.end())
        it->modes |= addedMask(mode);
    else
        timers.push_back({timer, addedMask(mode), nextOrder++});
    ++changes;
    wake.notify_all();
}

std::function<void()> RunLoop::popTask() {
    std::lock_guard lock(mutex);
    if (tasks.empty())
        return {};
    auto task = std::move(tasks.front());
    tasks.pop_front();
    return task;
}

std::shared_ptr<Timer> RunLoop::popDueTimer(Mode mode, TimeInterval now) {
    std::lock_guard lock(mutex);
    // Timers invalidated since the last call are dropped here, under the lock.
    std::erase_if(timers, [](const Entry& e) { return !e.timer->isValid(); });
    const Entry* best = nullptr;
    for (const Entry& e : timers) {
        if (!(e.modes & runningMask(mode)))
            continue;
        TimeInterval due = e.timer->nextFire.load();
        if (due > now)
            continue;
        if (!best || due < best->timer->nextFire.load() ||
            (due == best->timer->nextFire.load() && e.order < best->order))
            best = &e;
    }
    return best ? best->timer : nullptr;
}

// The caller holds the mutex. value_or seeds the first match with its own date, so `first` ends as
// the minimum over matching valid timers, or nullopt when none matches; being const, it skips
// invalid timers instead of erasing them.
std::optional<TimeInterval> RunLoop::earliest(unsigned mask) const {
    std::optional<TimeInterval> first;
    for (const Entry& e : timers)
        if ((e.modes & mask) && e.timer->isValid())
            first = std::min(first.value_or(e.timer->nextFire.load()), e.timer->nextFire.load());
    return first;
}

std::optional<Date> RunLoop::nextFireDate(Mode mode) const {
    std::lock_guard lock(mutex);
    if (auto first = earliest(runningMask(mode)))
        return Date{*first};
    return std::nullopt;
}

void RunLoop::runUntilIdle(Mode mode) {
    Runtime::assertMainThread("RunLoop::runUntilIdle");
    ModeScope scope(mode_, mode);
    // Only what was due when the pass began fires in it: a repeating timer whose block
    // outlasts its period is due again at once, and would otherwise hold the loop (and
    // the input, redraws and quit requests its caller serves between passes) for ever.
    const TimeInterval passStart = now();
    for (;;) {
        // Tasks are checked before timers on every iteration, so tasks queued by a timer's block
        // run before the next due timer.
        if (auto task = popTask()) {
            task();
            continue;
        }
        // passStart bounds what counts as due, while the timer itself is handed the current clock
        // time.
        if (auto timer = popDueTimer(mode, passStart)) {
            timer->fireScheduled(now());
            continue;
        }
        return;
    }
}

// Snapshots `changes` under the lock, then sleeps until perform, add, setClock or cancelAllWork
// bumps it, a task appears, or realSeconds of real time pass; the predicate also absorbs spurious
// wakeups.
void RunLoop::waitForWork(TimeInterval realSeconds) {
    std::unique_lock lock(mutex);
    if (!tasks.empty() || realSeconds <= 0)
        return;
    auto seen = changes;
    wake.wait_for(lock, std::chrono::duration<double>(realSeconds),
                  [&] { return changes != seen || !tasks.empty(); });
}

bool RunLoop::run(TimeInterval duration, Mode mode, const std::function<bool()>& stop) {
    Runtime::assertMainThread("RunLoop::run");
    ModeScope scope(mode_, mode);
    // A negative duration counts as zero, so run does one pass and, with the system clock, returns
    // false at once.
    const TimeInterval end = now() + std::max(duration, 0.0);
    for (;;) {
        runUntilIdle(mode);
        if (stop && stop())
            return true;
        auto clockNow = clock();
        TimeInterval current = clockNow->now();
        auto next = nextFireDate(mode);
        // Example: clock 0, end 10, timers due at 3 and 7: passes at 0, 3 and 7, then the clock is
        // set to 10 for a last pass. The max keeps an overdue timer from moving time backwards.
        if (auto* test = dynamic_cast<TestClock*>(clockNow.get())) {
            if (next && next->seconds <= end) {
                test->set(std::max(next->seconds, current));
                continue;
            }
            // Nothing more is due before the end: time jumps there (never to an
            // endless end, which nothing would ever reach).
            if (current < end && std::isfinite(end))
                test->set(end);
            runUntilIdle(mode);
            // Without a stop function the result is false; only a stop that holds after the final
            // pass counts.
            return stop && stop();
        }
        if (current >= end)
            return false;
        // Clock seconds are used as real seconds: clock 2.0, next fire 2.5, end 10 gives a 0.5 s
        // wait.
        TimeInterval until = next ? std::min(next->seconds, end) : end;
        // An endless wait still wakes now and then (nothing may ever be queued).
        waitForWork(std::isfinite(until) ? until - current : 1.0);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& done, TimeInterval realTimeout, Mode mode) {
    Runtime::assertMainThread("RunLoop::runUntil");
    ModeScope scope(mode_, mode);
    using steady = std::chrono::steady_clock;
    // The deadline is on steady_clock, apart from the loop's clock, so a test clock that never
    // advances cannot stretch the timeout.
    const auto deadline = steady::now() + std::chrono::duration_cast<steady::duration>(
                                              std::chrono::duration<double>(realTimeout));
    for (;;) {
        runUntilIdle(mode);
        if (done())
            return true;
        auto left = std::chrono::duration<double>(deadline - steady::now()).count();
        if (left <= 0)
            return false;
        // Short naps: `done` may turn true without anything being queued.
        TimeInterval nap = std::min(left, 0.005);
        auto clockNow = clock();
        // With a system clock the nap is the smallest of time left, 5 ms and time to the next
        // fire; an overdue timer gives 0, from which waitForWork returns at once. Under a
        // TestClock fire dates do not shorten it.
        if (!dynamic_cast<TestClock*>(clockNow.get()))
            if (auto next = nextFireDate(mode))
                nap = std::min(nap, std::max(0.0, next->seconds - clockNow->now()));
        waitForWork(nap);
    }
}

void RunLoop::cancelAllWork() {
    std::deque<std::function<void()>> droppedTasks;
    std::vector<Entry> droppedTimers;
    {
        std::lock_guard lock(mutex);
        // Work is swapped out under the lock and released after it, so a task's destructor or a
        // timer's invalidate can call perform or add without deadlocking on the non-recursive
        // mutex.
        droppedTasks.swap(tasks);
        droppedTimers.swap(timers);
        ++changes;
    }
    for (auto& e : droppedTimers)
        e.timer->invalidate();
    // Tasks and timers are released here, outside the lock.
}

RunLoopTestScope::RunLoopTestScope() : testClock(std::make_shared<TestClock>()) {
    // Old work is cleared before the test clock goes in, so nothing left from earlier fires on
    // test time.
    RunLoop::main().cancelAllWork();
    RunLoop::main().setClock(testClock);
}

RunLoopTestScope::~RunLoopTestScope() {
    // The test's leftovers are dropped while its clock is still set; passing nullptr then restores
    // a SystemClock.
    RunLoop::main().cancelAllWork();
    RunLoop::main().setClock(nullptr);
}
