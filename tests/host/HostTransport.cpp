#include "tests/host/HostTransport.h"

#include <ableton/Link.hpp>

#include <algorithm>
#include <random>

#if defined (_WIN32)
 #include <windows.h>
 #include <mmsystem.h>
#else
 #include <pthread.h>
 #include <sched.h>
 #include <sys/resource.h>
 #include <sys/syscall.h>
 #include <unistd.h>
#endif

namespace
{
using LinkClock = ableton::link::platform::Clock;

// Where the machine allows it, as a DAW does for its audio thread: a busy machine then does not
// hold blocks back by tens of milliseconds. Called on the audio thread.
template <typename Priority>
Priority raiseThisThreadsPriority()
{
   #if defined (_WIN32)
    // Finer sleeps for this process while the thread runs; the highest priority a process in the
    // ordinary class may give a thread.
    timeBeginPeriod (1);
    return SetThreadPriority (GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) ? Priority::raised : Priority::ordinary;
   #else
    sched_param realTime {};
    realTime.sched_priority = sched_get_priority_min (SCHED_FIFO);

    if (pthread_setschedparam (pthread_self(), SCHED_FIFO, &realTime) == 0)
        return Priority::realTime;

    // No real-time scheduling here (a container without a real-time budget, no privilege): the
    // lowest niceness this thread may have.
    const auto thread = static_cast<id_t> (syscall (SYS_gettid));
    return setpriority (PRIO_PROCESS, thread, -20) == 0 ? Priority::raised : Priority::ordinary;
   #endif
}

void restoreTimerResolution()
{
   #if defined (_WIN32)
    timeEndPeriod (1);
   #endif
}

// Waits until Link's clock reads `deadline`, as closely as the platform's sleep allows.
void waitUntil (const LinkClock& clock, std::chrono::duration<double, std::micro> deadline)
{
   #if defined (_WIN32)
    // Sleep counts whole milliseconds: sleep to just short of the deadline, then yield until it.
    for (;;)
    {
        const auto remaining = deadline - std::chrono::duration<double, std::micro> (clock.micros());

        if (remaining.count() <= 0.0)
            return;

        if (remaining > std::chrono::milliseconds (2))
            Sleep (static_cast<DWORD> (remaining.count() / 1000.0) - 1);
        else
            std::this_thread::yield();
    }
   #else
    std::this_thread::sleep_for (deadline - std::chrono::duration<double, std::micro> (clock.micros()));
   #endif
}
}

HostTransport::HostTransport (PluginInstance& instanceToDrive, double rate, Steinberg::int32 samplesPerBlock)
    : instance (instanceToDrive), sampleRate (rate), blockSize (samplesPerBlock)
{
}

HostTransport::~HostTransport()
{
    stop();
}

void HostTransport::start()
{
    if (running.exchange (true))
        return;

    audioThread = std::thread ([this] { run(); });
}

void HostTransport::stop()
{
    running = false;

    if (audioThread.joinable())
        audioThread.join();
}

void HostTransport::run()
{
    priority = raiseThisThreadsPriority<Priority>();

    // The host's audio clock is Link's clock itself: blocks are due at its times, so the beat
    // line has exactly the tempo's slope on it.
    const LinkClock linkClock;

    // A fixed seed: every run wakes late in the same pattern.
    std::mt19937 random (20260512);
    const auto blockSeconds = blockSize / sampleRate;
    auto nextBlock = std::chrono::duration<double, std::micro> (linkClock.micros());
    // When the host means the next block to go in: its due time, plus the lateness set.
    auto wakeUp = nextBlock;
    bool segmentGoesOn = false;
    std::chrono::microseconds stallFor { 0 };
    int stallBlocksLeft = 0;
    int blockInBuffer = 0;

    while (running)
    {
        const auto isPlaying = playing.load();
        const auto bpm = tempo.load();
        const auto speed = renderSpeed.load();
        const auto inRealTime = speed == 1.0;

        if (const auto stall = pendingStall.exchange (0); stall > 0)
        {
            stallFor = std::chrono::microseconds (stall);
            stallBlocksLeft = pendingStallBlocks;
        }

        if (stallBlocksLeft > 0)
        {
            --stallBlocksLeft;
            const bool pause = stallPausesProcessing;
            if (pause)
                instance.getProcessor()->setProcessing (false);

            nextBlock += stallFor;
            wakeUp = nextBlock;
            waitUntil (linkClock, nextBlock);

            if (pause)
                instance.getProcessor()->setProcessing (true);

            segmentGoesOn = false;
        }

        const auto relocateTo = relocation.exchange (noRelocation);
        if (relocateTo != noRelocation)
        {
            samplePosition = relocateTo;
            beatPosition = static_cast<double> (relocateTo) / sampleRate * bpm / 60.0;
            segmentGoesOn = false;
        }

        auto context = PluginInstance::makeProcessContext (sampleRate, bpm, samplePosition, isPlaying);
        // The beat follows the tempo block by block, so tempo changes keep it continuous.
        context.projectTimeMusic = beatPosition;
        context.barPositionMusic = static_cast<double> (static_cast<std::int64_t> (beatPosition / 4.0)) * 4.0;

        const auto calledAt = linkClock.micros();

        if (instance.process (blockSize, &context, nullptr) != Steinberg::kResultOk)
            anyBlockFailed = true;

        // The plug-in read the clock somewhere in the call, so the block counts as late as the
        // call's return: a busy machine's late wake-up, a thread held back during the call, or
        // the call before running over.
        const auto returnedAt = linkClock.micros();
        const auto late = std::chrono::duration_cast<std::chrono::microseconds> (
            std::chrono::duration<double, std::micro> (returnedAt) - wakeUp);

        if (isPlaying && inRealTime)
            addToBeatLine (std::chrono::round<std::chrono::microseconds> (wakeUp), beatPosition, bpm, ! segmentGoesOn,
                           { blocksProcessed, late, returnedAt - calledAt });

        ++blocksProcessed;
        segmentGoesOn = isPlaying && inRealTime;

        if (isPlaying)
        {
            samplePosition += blockSize;
            beatPosition += blockSeconds * bpm / 60.0;
        }

        nextPosition = samplePosition;

        nextBlock += std::chrono::duration<double> (blockSeconds / speed);

        // The other blocks of a buffer go in back to back, meant for its wake-up.
        if (++blockInBuffer < blocksPerBuffer)
            continue;

        blockInBuffer = 0;
        wakeUp = nextBlock + std::chrono::microseconds (std::uniform_int_distribution<std::int64_t> (0, maxLateness.load()) (random));
        waitUntil (linkClock, wakeUp);

        if (const auto holdFor = pendingHoldBack.exchange (0); holdFor > 0)
            std::this_thread::sleep_for (std::chrono::microseconds (holdFor));
    }

    restoreTimerResolution();
}

void HostTransport::addToBeatLine (std::chrono::microseconds meantAt, double blockBeat, double bpm, bool startsSegment,
                                   WakeUp blockWakeUp)
{
    const std::lock_guard<std::mutex> lock (beatLineLock);

    if (startsSegment || beatLine.n == 0.0 || beatLine.tempo != bpm)
    {
        beatLine = { meantAt, bpm };
        stretchStart = lineBlocksWritten;
    }

    beatLine.n += 1.0;
    beatLine.sumT += std::chrono::duration<double> (meantAt - beatLine.origin).count();
    beatLine.sumB += blockBeat;

    lineBlocks[static_cast<std::size_t> (lineBlocksWritten % std::int64_t (lineBlocksKept))] = blockWakeUp;
    ++lineBlocksWritten;
}

std::vector<HostTransport::WakeUp> HostTransport::fitBlocks (int points) const
{
    const std::lock_guard<std::mutex> lock (beatLineLock);
    std::vector<WakeUp> blocks;

    const auto window = std::min<std::int64_t> (points, std::int64_t (lineBlocksKept));
    for (auto i = std::max (stretchStart, lineBlocksWritten - window); i < lineBlocksWritten; ++i)
        blocks.push_back (lineBlocks[static_cast<std::size_t> (i % std::int64_t (lineBlocksKept))]);

    return blocks;
}

const char* HostTransport::describePriority() const noexcept
{
    switch (priority.load())
    {
        case Priority::realTime:    return "real-time priority";
        case Priority::raised:      return "raised priority, no real-time scheduling";
        case Priority::ordinary:    return "ordinary priority";
        case Priority::notYetSet:   break;
    }

    return "not started";
}

bool HostTransport::getHostBeatAt (std::chrono::microseconds linkTime, double& beat) const
{
    const std::lock_guard<std::mutex> lock (beatLineLock);
    const auto& line = beatLine;

    if (line.n == 0.0)
        return false;

    // The audio clock runs at the tempo's rate; the jitter set only scatters the block times
    // around it, and their mean places the line.
    const auto t = std::chrono::duration<double> (linkTime - line.origin).count();
    beat = line.sumB / line.n + (t - line.sumT / line.n) * line.tempo / 60.0;
    return true;
}
