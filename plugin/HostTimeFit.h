#pragma once

#include "plugin/SampleArithmetic.h"

#include <chrono>
#include <cstdint>

// Maps the host's sample positions to Link host time through Link's host-time filter, and
// decides when the filter's points no longer describe the host's audio clock.
//
// Link's filter fits a line through (sample time, clock) points with plain sums, which lose
// precision with large sample times, so it is fed positions relative to the fit's first point.
//
// A fit goes stale without any jump in the positions when the audio thread stalls while the
// host plays on from the next sample (an xrun, a host that paused processing, a machine that
// slept): afterwards every answer is off the clock by the length of the stall. Wake-up jitter
// and blocks delivered back to back scatter the answers around the clock and change sides; a
// stall leaves them all on one side. So an answer off the clock by more than the tolerance, on
// the same side for a stretch of the clock, starts a fresh fit; one off by more than any audio
// driver buffers starts it at once.
class HostTimeFit
{
public:
    using Micros = std::chrono::microseconds;

    // Off the clock by more than this: no late wake-up explains it.
    static constexpr std::int64_t immediateMicros = 500000;

    // The smallest tolerance, for short blocks; longer blocks get two block lengths.
    static constexpr std::int64_t minToleranceMicros = 15000;

    // How long answers must stay off on one side, and over how many blocks, before the fit
    // counts as stale.
    static constexpr std::int64_t confirmMicros = 40000;
    static constexpr int confirmBlocks = 3;

    // Forgets the filter's points; the next position becomes the new origin.
    template <typename Filter>
    void restart (Filter& filter)
    {
        filter.reset();
        hasOrigin = false;
        stale = false;
        run = {};
    }

    // Blocks go by that the filter does not see (Link off, an offline render, blocks without a
    // usable position): the host may move, stop or loop meanwhile, so the next block it sees
    // starts a fresh fit.
    void markStale() noexcept  { stale = true; }

    // Records the block at `position` and returns its host time. `now` is Link's clock read just
    // before, `blockSeconds` the block's duration.
    template <typename Filter>
    Micros hostTimeAt (Filter& filter, std::int64_t position, Micros now, double blockSeconds)
    {
        if (stale)
            restart (filter);

        auto answer = record (filter, position);

        if (showsAStall (SampleArithmetic::subtract (answer.count(), now.count()), now, blockSeconds))
        {
            // One point: the answer is the clock's own reading.
            restart (filter);
            answer = record (filter, position);
        }

        return answer;
    }

private:
    // The tolerance for a block of this duration (any value: not-a-number or negative count as 0).
    static std::int64_t toleranceMicros (double blockSeconds) noexcept;

    template <typename Filter>
    Micros record (Filter& filter, std::int64_t position)
    {
        if (! hasOrigin)
        {
            origin = position;
            hasOrigin = true;
        }

        return filter.sampleTimeToHostTime (static_cast<double> (SampleArithmetic::subtract (position, origin)));
    }

    bool showsAStall (std::int64_t offMicros, Micros now, double blockSeconds) noexcept;

    // Answers off the clock on one side in a row: which side, since when, how many.
    struct Run
    {
        int side = 0;
        std::int64_t since = 0;
        int blocks = 0;
    };

    std::int64_t origin = 0;
    bool hasOrigin = false;
    bool stale = false;
    Run run;
};
