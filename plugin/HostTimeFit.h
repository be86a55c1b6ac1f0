#pragma once

#include "plugin/SampleArithmetic.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

// Maps the host's sample positions to Link host time through Link's host-time filter, and
// decides when the filter's points no longer describe the host's audio clock.
//
// Link's filter fits a line through (sample time, clock) points with plain sums, which lose
// precision with large sample times, so it is fed positions relative to the fit's first point.
//
// A fit goes stale without any jump in the positions when the audio thread stalls while the
// host plays on from the next sample (an xrun, a host that paused processing, a machine that
// slept): afterwards every answer is off the clock by the length of the stall. Wake-up jitter
// and blocks delivered back to back scatter the blocks around the line and change sides; a stall
// leaves them all on one side. So a block off the line by more than the tolerance, on the same
// side for a stretch of the clock, starts a fresh fit; one off by more than any audio driver
// buffers starts it at once.
//
// Blocks are judged against the line as it stood before their own points joined it: a young fit
// holds few points, and the stalled blocks' own points would soon pull its answers onto them.
// A clock that slips in steps, each within the tolerance, pulls a young fit's line along step by
// step, so blocks are also judged against an anchor: the line as it stood before blocks began to
// drift from it, held for a few blocks. A block is judged by whichever of the two it is further
// from.
class HostTimeFit
{
public:
    using Micros = std::chrono::microseconds;

    // Off the clock by more than this: no late wake-up explains it.
    static constexpr std::int64_t immediateMicros = 500000;

    // The smallest tolerance, for short blocks; longer blocks get two block lengths.
    static constexpr std::int64_t minToleranceMicros = 15000;

    // How long blocks must stay off on one side, and how many, before the fit counts as stale.
    static constexpr std::int64_t confirmMicros = 40000;
    static constexpr int confirmBlocks = 3;

    // A block within this share of the tolerance of the anchor moves it; the anchor holds for at
    // most this many blocks' worth of samples, so a line that moved by less than the tolerance
    // is taken up again.
    static constexpr int anchorShareOfTolerance = 4;
    static constexpr int anchorHoldBlocks = 8;

    // Forgets the filter's points; the next position becomes the new origin.
    template <typename Filter>
    void restart (Filter& filter)
    {
        filter.reset();
        hasOrigin = false;
        stale = false;
        run = {};
        reference = {};
        anchor = {};
    }

    // Blocks go by that the filter does not see (Link off, an offline render, blocks without a
    // usable position): the host may move, stop or loop meanwhile, so the next block it sees
    // starts a fresh fit.
    void markStale() noexcept  { stale = true; }

    // Records the block of `numSamples` at `position` and returns its host time. `now` is Link's
    // clock read just before.
    template <typename Filter>
    Micros hostTimeAt (Filter& filter, std::int64_t position, Micros now, double sampleRate, std::int32_t numSamples)
    {
        if (stale)
            restart (filter);

        const auto lineOff = reference.offTheClock (position, sampleRate, now);
        const auto anchorOff = anchor.offTheClock (position, sampleRate, now);
        auto answer = record (filter, position);

        const auto tolerance = toleranceMicros (sampleRate, numSamples);
        const auto verdict = judge (SampleArithmetic::subtract (answer.count(), now.count()), further (lineOff, anchorOff),
                                    now, tolerance);

        if (verdict == Verdict::stale)
        {
            // One point: the answer is the clock's own reading.
            restart (filter);
            answer = record (filter, position);
        }

        if (verdict != Verdict::off)
        {
            reference = { position, answer.count(), true };

            // A fresh fit has no anchor yet.
            if (! anchor.valid || ! anchorOff.has_value()
                || std::abs (*anchorOff) <= static_cast<double> (tolerance / anchorShareOfTolerance)
                || SampleArithmetic::subtract (position, anchor.position) > std::int64_t (anchorHoldBlocks) * numSamples)
                anchor = reference;
        }

        return answer;
    }

private:
    enum class Verdict { onTheLine, off, stale };

    // Two block lengths for a block of this length (any rate and count: not-a-number, negative
    // or zero count as none), at least minToleranceMicros.
    static std::int64_t toleranceMicros (double sampleRate, std::int32_t numSamples) noexcept;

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

    // A block and its host time, through which a line runs at the host's sample rate.
    struct Line
    {
        std::int64_t position = 0;
        std::int64_t micros = 0;
        bool valid = false;

        // How far this line puts a block at `at` off `now`, in microseconds. None without a
        // block or a usable rate.
        std::optional<double> offTheClock (std::int64_t at, double sampleRate, Micros now) const noexcept;
    };

    // The offset further from zero; none only when neither has one.
    static std::optional<double> further (std::optional<double> a, std::optional<double> b) noexcept;

    // `answerOff` is the fit's answer off the clock; `lineOff`, where there is one, the further
    // of the lines of before off it.
    Verdict judge (std::int64_t answerOff, std::optional<double> lineOff, Micros now, std::int64_t tolerance) noexcept;

    // Blocks off the line on one side in a row: which side, since when, how many.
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

    // The last block judged on the line, and its host time.
    Line reference;

    // The last block judged on the line that lay close to the anchor of before.
    Line anchor;
};
