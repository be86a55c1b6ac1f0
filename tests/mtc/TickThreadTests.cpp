/*
 * Exercises a SuperPriorityThread's pass over its generator list, using ManualClockGenerators
 * whose clock the test sets by hand. The fixture owns each generator through a shared_ptr, while
 * the thread's list holds entries that lock() back to them, so resetting a fixture pointer makes
 * that list entry expired. A pass is tickGenerators, called directly, through hiResTimerCallback
 * or from the started thread. The tests check which generators moved lastTickMs to the clock, how
 * expired entries leave the list, and that tickMutex and generatorsMutex are free afterwards, also
 * after a skipped or throwing pass.
 */
#include "mtc/SuperPriorityThread.h"
#include "ManualClockGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using vmr::DiruvoVeDav;
using vmr::SuperPriorityThread;

namespace
{
// Generators at clock 1000 that have not ticked yet; a tick moves their lastTickMs to the clock.
class TickThread : public ::testing::Test
{
protected:
    // Each generator starts at position 0 with rate type 3 and the external driver, at clock 1000.
    // It goes to the thread and is also kept in generators, whose index the tests use to name it.
    void addGenerators (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto generator = std::make_shared<ManualClockGenerator>();
            generator->clockMs = 1000.0;
            generator->start (0.0, 3, DiruvoVeDav::Driver::external);
            generators.push_back (generator);
            thread.addGenerator (generator);
        }
    }

    void setClocks (double clockMs)
    {
        // Entries that a test has reset are null and are skipped.
        for (auto& g : generators)
            if (g != nullptr)
                g->clockMs = clockMs;
    }

    // Exact equality holds because a tick moves lastTickMs to the clock value as it is; a
    // generator that never ticked still reads 1000.
    static bool tickedAt (const ManualClockGenerator& g, double clockMs) { return g.lastTickMs == clockMs; }

    // What the thread's list refers to, as indexes into `generators` (-1 for an expired entry).
    std::vector<int> listed()
    {
        std::vector<int> result;
        for (auto& entry : thread.generators)
        {
            const auto g = entry.lock();
            auto found = std::find (generators.begin(), generators.end(), g);
            // A live entry that the fixture does not hold would come out as generators.size(),
            // since find then returns the end.
            result.push_back (g == nullptr ? -1 : (int) (found - generators.begin()));
        }
        return result;
    }

    // Tells whether anyone held the mutex at that moment, by taking it and releasing it at once.
    static bool isFree (std::mutex& m)
    {
        if (! m.try_lock())
            return false;
        m.unlock();
        return true;
    }

    // Declared before generators, so the generators are destroyed first and the thread outlives
    // them.
    SuperPriorityThread thread;
    std::vector<std::shared_ptr<ManualClockGenerator>> generators;
};

TEST_F (TickThread, EmptyPassReleasesBothLocks)
{
    thread.tickGenerators();
    EXPECT_TRUE (thread.generators.empty());
    EXPECT_TRUE (isFree (thread.tickMutex));
    EXPECT_TRUE (isFree (thread.generatorsMutex));
}

TEST_F (TickThread, TwoExpiredEntriesLeaveOverTwoPassesLastFirst)
{
    addGenerators (5);
    // Resetting indexes 1 and 3 leaves their list entries expired.
    generators[1].reset();
    generators[3].reset();

    setClocks (2000.0);
    thread.tickGenerators();
    for (int i : { 0, 2, 4 })
        EXPECT_TRUE (tickedAt (*generators[(size_t) i], 2000.0)) << "generator " << i;
    // The first pass removes only the later expired entry, index 3; index 1's entry stays until
    // the next pass.
    EXPECT_EQ (listed(), (std::vector<int> { 0, -1, 2, 4 }));

    setClocks (3000.0);
    thread.tickGenerators();
    for (int i : { 0, 2, 4 })
        EXPECT_TRUE (tickedAt (*generators[(size_t) i], 3000.0)) << "generator " << i;
    EXPECT_EQ (listed(), (std::vector<int> { 0, 2, 4 }));
}

TEST_F (TickThread, GeneratorDestroyedBetweenPassesIsSkippedAndRemoved)
{
    addGenerators (3);
    setClocks (2000.0);
    thread.tickGenerators();
    EXPECT_EQ (listed(), (std::vector<int> { 0, 1, 2 }));

    generators[1].reset();
    setClocks (3000.0);
    thread.tickGenerators();
    EXPECT_TRUE (tickedAt (*generators[0], 3000.0));
    EXPECT_TRUE (tickedAt (*generators[2], 3000.0));
    EXPECT_EQ (listed(), (std::vector<int> { 0, 2 }));
}

TEST_F (TickThread, PassFindingTheTickLockHeldSkips)
{
    addGenerators (2);
    generators[0].reset();
    setClocks (2000.0);

    {
        // Holding tickMutex stands for another driver in mid-pass. This pass ticks nothing, leaves
        // the expired entry in place and still frees generatorsMutex.
        const std::lock_guard<std::mutex> otherDriver (thread.tickMutex);
        thread.tickGenerators();
    }

    EXPECT_TRUE (tickedAt (*generators[1], 1000.0));
    EXPECT_EQ (listed(), (std::vector<int> { -1, 1 }));
    EXPECT_TRUE (isFree (thread.generatorsMutex));
}

TEST_F (TickThread, TimerCallbackRunsAPass)
{
    addGenerators (1);
    setClocks (2000.0);
    thread.hiResTimerCallback();
    EXPECT_TRUE (tickedAt (*generators[0], 2000.0));
}

TEST_F (TickThread, ThreadWithKeepRunningClearReturnsWithoutAPass)
{
    addGenerators (1);
    setClocks (2000.0);
    // keepRunning is clear, so the started thread returns without ticking and the generator keeps
    // 1000.
    ASSERT_FALSE (thread.keepRunning);

    thread.startThread();

    EXPECT_TRUE (thread.waitForThreadToExit (10000));
    EXPECT_TRUE (tickedAt (*generators[0], 1000.0));
}

TEST_F (TickThread, RunningThreadTicksItsGenerators)
{
    addGenerators (2);
    // Atomic because onFrame runs on the started thread while this thread polls the counts.
    std::atomic<int> frames[2] { { 0 }, { 0 } };
    for (size_t i = 0; i < 2; ++i)
        generators[i]->onFrame = [&counter = frames[i]] (uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { ++counter; };

    setClocks (2000.0); // one second: 30 frames each
    thread.start();

    // Waits through at most about 10000 sleeps of one millisecond.
    for (int i = 0; i < 10000 && (frames[0] < 30 || frames[1] < 30); ++i)
        juce::Thread::sleep (1);

    // Exactly 30: frames 0 to 29 start every 33.33 ms from clock 1000, the last at 1966.7 ms; no
    // frame 30 at 2000 ms is expected.
    EXPECT_EQ (frames[0].load(), 30);
    EXPECT_EQ (frames[1].load(), 30);
}

// The pass holds a reference during the tick, so an owner letting go from inside a callback
// destroys the generator only when the pass is done with it.
TEST_F (TickThread, OwnerLettingGoDuringTheTickDestroysAfterIt)
{
    bool destroyed = false;
    // Starts true, so the check fails if onFrame never runs.
    bool destroyedInsideTick = true;
    // The custom deleter records when the generator is really destroyed.
    std::shared_ptr<ManualClockGenerator> owner (new ManualClockGenerator(),
                                                 [&] (ManualClockGenerator* g) { destroyed = true; delete g; });
    owner->clockMs = 1000.0;
    owner->start (0.0, 3, DiruvoVeDav::Driver::external);
    owner->onFrame = [&] (uint8_t, uint8_t, uint8_t, uint8_t, uint8_t)
    {
        // The clock moves 100 ms, which is more than one frame, so later calls find owner already
        // null and return.
        if (owner == nullptr)
            return;
        owner.reset();
        // The test expects destroyed to be still false here, because the pass holds its own
        // reference during the tick.
        destroyedInsideTick = destroyed;
    };
    thread.addGenerator (owner);
    owner->clockMs = 1100.0;

    thread.tickGenerators();

    EXPECT_FALSE (destroyedInsideTick);
    EXPECT_TRUE (destroyed);
    // The second pass finds the entry expired and removes it.
    thread.tickGenerators();
    EXPECT_TRUE (thread.generators.empty());
}

TEST_F (TickThread, ThrowingTickReleasesBothLocks)
{
    addGenerators (1);
    // The exception comes from inside the tick and must leave tickGenerators; the mutexes are
    // checked after it.
    generators[0]->onFrame = [] (uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { throw std::runtime_error ("owner's fault"); };
    setClocks (1100.0);

    EXPECT_THROW (thread.tickGenerators(), std::runtime_error);
    EXPECT_TRUE (isFree (thread.tickMutex));
    EXPECT_TRUE (isFree (thread.generatorsMutex));
}
} // namespace
