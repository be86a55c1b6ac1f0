/*
 * Stresses the MTC generator and the shared tick thread from several threads at once. It then
 * checks that generators still make progress and that stop and destruction leave no thread or
 * timer running. Generators are driven either externally by SuperPriorityThread or by their own
 * thread, while owner threads keep flipping the generators' public atomic settings. Callback
 * counts are atomics read from the test thread, and a polling helper gives slow drivers up to
 * about ten seconds. Lifecycle tests pin that stop acts only after an own-thread start and does
 * nothing on a second call.
 */
#include "mtc/SuperPriorityThread.h"
#include "ManualClockGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using vmr::DiruvoVeDav;
using vmr::SuperPriorityThread;

// These tests show their worth in mtc_tsan_tests, where ThreadSanitizer watches every access.
namespace
{
// Atomics, because the callbacks run on the tick thread or the generator's own thread while the
// test thread reads the counts.
struct Counters
{
    std::atomic<int> frames { 0 }, cycles { 0 }, pieces { 0 }, fullFrames { 0 };

    void attach (DiruvoVeDav& g)
    {
        g.onFrame = [this] (uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { ++frames; };
        g.onQuarterFrameCycle = [this] (uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { ++cycles; };
        g.sendFullFrame = [this] (uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { ++fullFrames; };
        g.sendQuarterFrame = [this] (int32_t, int32_t) { ++pieces; };
    }
};

// Polls once a millisecond for about ten seconds, then checks one last time after the loop.
template <typename Condition>
bool waitFor (Condition condition)
{
    for (int i = 0; i < 10000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return condition();
}

TEST (Concurrency, OwnersSetTheAtomicsWhileTheDriversTick)
{
    SuperPriorityThread tickThread;

    auto ticked = std::make_shared<DiruvoVeDav>();
    Counters tickedCounters;
    tickedCounters.attach (*ticked);
    ticked->fullFrameEnabled = true;
    // Starts one hour in (3,600,000 ms) at rate type 3, with the tick thread as its only driver.
    ticked->start (3600000.0, 3, DiruvoVeDav::Driver::external);
    tickThread.addGenerator (ticked);
    tickThread.start();

    // Driven by its own thread and its own timer at once, which take turns by try-lock.
    auto ownThread = std::make_unique<DiruvoVeDav>();
    Counters ownCounters;
    ownCounters.attach (*ownThread);
    ownThread->start (0.0, 1, DiruvoVeDav::Driver::ownThread);
    ownThread->startTimer (1);

    std::atomic<bool> ownersGo { true };
    std::vector<std::thread> owners;

    for (int o = 0; o < 2; ++o)
        owners.emplace_back ([&, o]
        {
            for (int i = 0; ownersGo; ++i)
            {
                for (auto* g : { ticked.get(), ownThread.get() })
                {
                    // Cycles through all six known rate types. The offset o makes the two owners
                    // write different values at the same moment.
                    g->frameRateType = (i + o) % 6;
                    g->fullFrameRequested = (i % 3 == 0);
                    g->resetRequested = (i % 7 == 0);
                    // Every fifth pass pauses the generators, so the drivers also see running flip
                    // back and forth.
                    g->running = (i % 5 != 0);
                }
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    // An owner whose generators come and go while the tick thread holds them weakly.
    owners.emplace_back ([&]
    {
        while (ownersGo)
        {
            auto shortLived = std::make_shared<DiruvoVeDav>();
            shortLived->start (0.0, 0, DiruvoVeDav::Driver::external);
            tickThread.addGenerator (shortLived);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // The tick thread's timer driver, contending with its loop.
    owners.emplace_back ([&]
    {
        // Calls the timer callback in a tight loop, so it contends with the tick thread's own loop
        // for the same generators.
        while (ownersGo)
            tickThread.hiResTimerCallback();
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (400));
    ownersGo = false;
    for (auto& t : owners)
        t.join();

    // The owners may have left a generator paused, so running is set again before progress is
    // awaited.
    for (auto* g : { ticked.get(), ownThread.get() })
        g->running = true;
    ticked->fullFrameRequested = true;

    EXPECT_TRUE (waitFor ([&] { return tickedCounters.frames > 20 && tickedCounters.pieces > 0; }));
    EXPECT_TRUE (waitFor ([&] { return ownCounters.frames > 20 && ownCounters.pieces > 0; }));
    EXPECT_TRUE (waitFor ([&] { return tickedCounters.fullFrames > 0; }));

    ownThread->stop();
    // After stop, no flag, thread or timer may remain active.
    EXPECT_FALSE (ownThread->started);
    EXPECT_FALSE (ownThread->keepRunning);
    EXPECT_FALSE (ownThread->isThreadRunning());
    EXPECT_FALSE (ownThread->isTimerRunning());

    // Nothing ticks it now: its counters stay.
    const int framesAfterStop = ownCounters.frames;
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (ownCounters.frames.load(), framesAfterStop);

    ownThread->stop();
    ownThread.reset(); // the destructor after stop
}

TEST (Concurrency, StopFromTwoThreadsAtOnce)
{
    DiruvoVeDav generator;
    generator.start (0.0, 3, DiruvoVeDav::Driver::ownThread);

    // Both calls race. Exactly one must do the teardown, and neither may hang or leave the thread
    // running.
    std::thread other ([&] { generator.stop(); });
    generator.stop();
    other.join();

    EXPECT_FALSE (generator.started);
    EXPECT_FALSE (generator.isThreadRunning());
}

TEST (Concurrency, DestructorStopsARunningGenerator)
{
    auto generator = std::make_unique<ManualClockGenerator>();
    Counters counters;
    counters.attach (*generator);
    generator->clockMs = 1000.0;
    generator->start (0.0, 3, DiruvoVeDav::Driver::ownThread);
    // Advancing the clock by 100 ms at rate type 3 (30 frames per second) is expected to produce
    // exactly three frame callbacks.
    generator->clockMs = 1100.0;

    EXPECT_TRUE (waitFor ([&] { return counters.frames == 3; }));
    // Destroys the generator while its own thread runs. ManualClockGenerator's destructor stops
    // the thread before the clock override is gone.
    generator.reset();
}

TEST (Concurrency, RestartMovesTheOwnThreadToTheNewPosition)
{
    ManualClockGenerator generator;
    std::atomic<int> lastSeconds { -1 };
    generator.onFrame = [&] (uint8_t, uint8_t s, uint8_t, uint8_t, uint8_t) { lastSeconds = s; };
    generator.clockMs = 1000.0;
    generator.start (0.0, 3, DiruvoVeDav::Driver::ownThread);
    generator.clockMs = 1010.0;
    ASSERT_TRUE (waitFor ([&] { return lastSeconds == 0; }));

    // Restarting while the own thread runs must move it to 42 s, which the next frame reports as
    // seconds 42.
    generator.start (42000.0, 3, DiruvoVeDav::Driver::ownThread);
    generator.clockMs = 1020.0;
    EXPECT_TRUE (waitFor ([&] { return lastSeconds == 42; }));
}

TEST (Lifecycle, StopBeforeStartDoesNothing)
{
    DiruvoVeDav generator;
    generator.keepRunning = true; // would be cleared if stop went on without `started`
    generator.stop();
    EXPECT_TRUE (generator.keepRunning);
    generator.keepRunning = false;
}

TEST (Lifecycle, StopTwiceLeavesItStopped)
{
    DiruvoVeDav generator;
    generator.start (0.0, 3, DiruvoVeDav::Driver::ownThread);
    ASSERT_TRUE (generator.started);
    ASSERT_TRUE (generator.isThreadRunning());

    generator.stop();
    generator.keepRunning = true; // the second call must not touch it again
    generator.stop();

    EXPECT_FALSE (generator.started);
    EXPECT_TRUE (generator.keepRunning);
    EXPECT_FALSE (generator.isThreadRunning());
    generator.keepRunning = false;
}

TEST (Lifecycle, ExternalDriverStartsNoThread)
{
    DiruvoVeDav generator;
    generator.start (0.0, 3, DiruvoVeDav::Driver::external);
    // An external start only sets running. The started flag tracks an own-thread start, so stop
    // would later skip this generator.
    EXPECT_TRUE (generator.running);
    EXPECT_FALSE (generator.started);
    EXPECT_FALSE (generator.isThreadRunning());
}
} // namespace
