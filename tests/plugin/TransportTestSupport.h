#pragma once

#include "plugin/OrvaneAudioProcessor.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Reaches the processor's block internals from the tests.
struct OrvaneAudioProcessorTestAccess
{
    using Processor = OrvaneAudioProcessor;

    static void setHostIsAbletonLive (Processor& p, bool live)   { p.hostIsAbletonLive = live; }
    static double& liveTimeOffset (Processor& p)                 { return p.liveTimeOffset; }
    static double& lastLiveTempo (Processor& p)                  { return p.lastLiveTempo; }
    static std::int64_t& lastBlockPosition (Processor& p)        { return p.lastBlockPosition; }
    static std::int32_t& lastBlockLength (Processor& p)          { return p.lastBlockLength; }
    static bool& linkTransportStarted (Processor& p)             { return p.linkTransportStarted; }
    static HostTimeFit& hostTimeFit (Processor& p)               { return p.hostTimeFit; }

    static void updatePositionInfo (Processor& p)                { p.updatePositionInfo(); }
    static bool hostIsPlayingOrRecording (const Processor& p)    { return p.hostIsPlayingOrRecording(); }
    static double getPositionSeconds (const Processor& p)        { return p.getPositionSeconds(); }

    static bool isBlockContiguous (const Processor& p, juce::Optional<std::int64_t> position, std::int32_t numSamples,
                                   std::int64_t previousPosition, std::int32_t previousLength)
    {
        return p.isBlockContiguous (position, numSamples, previousPosition, previousLength);
    }

    template <typename Filter>
    static void checkDiscontinuity (Processor& p, Filter& filter, std::int64_t position, std::int32_t numSamples, bool check)
    {
        p.checkDiscontinuity (filter, position, numSamples, check);
    }

    template <typename Bridge>
    static void processBlockWith (Processor& p, Bridge& bridge, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        p.processBlockWith (bridge, buffer, midi);
    }
};

namespace transport_test
{
    // A host play head whose answer the test sets before each block. `duringBlock`, when set,
    // runs while the block asks for the position, as another thread could act at that moment.
    struct FakePlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> position;
        std::function<void()> duringBlock;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (duringBlock)
                duringBlock();

            return position;
        }
    };

    inline juce::AudioPlayHead::PositionInfo positionAt (juce::Optional<std::int64_t> samples,
                                                         juce::Optional<double> bpm,
                                                         bool playing,
                                                         bool recording = false)
    {
        juce::AudioPlayHead::PositionInfo info;
        info.setTimeInSamples (samples);
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setIsRecording (recording);
        return info;
    }

    inline std::string number (double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%.17g", value);
        return text;
    }

    // Link's clock as a test sets it, for Link's own host-time filter and the block processing
    // alike (the filter builds its clock itself, so the reading is shared).
    struct ManualClock
    {
        static inline std::int64_t nowMicros = 0;
        std::chrono::microseconds micros() const  { return std::chrono::microseconds (nowMicros); }
    };

    // The Link clock of the stand-in bridge: the test sets its reading.
    struct RecordingClock
    {
        const std::int64_t* nowMicros = nullptr;
        std::chrono::microseconds micros() const  { return std::chrono::microseconds (*nowMicros); }
    };

    // Everything the block does to Link and the filter, in order, plus every number it handed
    // over (to check that none is infinite or not a number) and every beat and host time it put
    // into the session state (to check that Link can hold them, and that the times are near
    // Link's clock).
    struct CallLog
    {
        std::vector<std::string> calls;
        std::vector<double> numbers;
        std::vector<double> beats;
        std::vector<std::chrono::microseconds> hostTimes;

        void add (std::string call, std::initializer_list<double> values)
        {
            calls.push_back (std::move (call));
            numbers.insert (numbers.end(), values);
        }

        bool allFinite() const
        {
            for (auto n : numbers)
                if (! std::isfinite (n))
                    return false;
            return true;
        }

        bool allWithinLinksRange (std::chrono::microseconds clockNow) const
        {
            for (auto b : beats)
                if (! LinkRange::holdsBeat (b))
                    return false;
            for (auto t : hostTimes)
                if (std::abs (t.count() - clockNow.count()) > HostTimeFit::immediateMicros)
                    return false;
            return true;
        }
    };

    struct RecordingSessionState
    {
        CallLog* log = nullptr;

        void setTempo (double bpm, std::chrono::microseconds at)
        {
            log->add ("setTempo(" + number (bpm) + " @" + std::to_string (at.count()) + ")", { bpm });
            log->hostTimes.push_back (at);
        }

        void setIsPlaying (bool playing, std::chrono::microseconds at)
        {
            log->add (std::string ("setIsPlaying(") + (playing ? "true" : "false") + " @" + std::to_string (at.count()) + ")", {});
            log->hostTimes.push_back (at);
        }

        void forceBeatAtTime (double beat, std::chrono::microseconds at, double quantum)
        {
            log->add ("forceBeatAtTime(" + number (beat) + " @" + std::to_string (at.count()) + " q" + number (quantum) + ")",
                      { beat, quantum });
            log->beats.push_back (beat);
            log->hostTimes.push_back (at);
        }
    };

    struct RecordingLink
    {
        CallLog* log = nullptr;
        std::int64_t clockMicros = 1000000;

        RecordingClock clock() const  { return { &clockMicros }; }

        RecordingSessionState captureAudioSessionState() const
        {
            log->add ("capture", {});
            return { log };
        }

        void commitAudioSessionState (RecordingSessionState)  { log->add ("commit", {}); }
    };

    // Host time in microseconds = 1000000 + the sample time, rounded. The next `wildAnswers`
    // answers are a time no clock shows instead, as a fit that has lost its precision gives.
    struct RecordingFilter
    {
        CallLog* log = nullptr;
        int wildAnswers = 0;

        static constexpr std::int64_t wildTime = std::int64_t (1) << 62;

        std::chrono::microseconds sampleTimeToHostTime (double sampleTime)
        {
            log->add ("hostTime(" + number (sampleTime) + ")", { sampleTime });

            if (wildAnswers > 0)
            {
                --wildAnswers;
                return std::chrono::microseconds (wildTime);
            }

            return std::chrono::microseconds (SampleArithmetic::add (1000000, SampleArithmetic::roundHalfAway (sampleTime)));
        }

        void reset()  { log->add ("reset", {}); }
    };

    struct RecordingBridge
    {
        CallLog log;
        RecordingLink link { &log };
        RecordingFilter hostTimeFilter { &log };
        std::chrono::microseconds hostTimeOffset { 0 };
    };

    // A processor at a given sample rate with a fake play head, run block by block against a
    // recording bridge.
    struct BlockRunner
    {
        using Access = OrvaneAudioProcessorTestAccess;

        explicit BlockRunner (double sampleRate = 44100.0)
        {
            processor.setRateAndBufferSizeDetails (sampleRate, 512);
            processor.setPlayHead (&playHead);
        }

        ~BlockRunner() { processor.setPlayHead (nullptr); }

        // Runs one block and returns the calls it made.
        std::vector<std::string> run (juce::Optional<juce::AudioPlayHead::PositionInfo> position, int numSamples = 512)
        {
            buffer.setSize (2, numSamples, false, false, true);
            return run (position, buffer);
        }

        // The same over a buffer the test made, as a host's wrapper hands one in.
        std::vector<std::string> run (juce::Optional<juce::AudioPlayHead::PositionInfo> position,
                                      juce::AudioBuffer<float>& blockBuffer)
        {
            playHead.position = position;
            bridge.log.calls.clear();
            Access::processBlockWith (processor, bridge, blockBuffer, midi);
            return bridge.log.calls;
        }

        std::vector<std::string> run (std::int64_t samples, bool playing, int numSamples = 512, double bpm = 120.0)
        {
            return run (positionAt (samples, bpm, playing), numSamples);
        }

        OrvaneAudioProcessor processor;
        FakePlayHead playHead;
        RecordingBridge bridge;
        juce::AudioBuffer<float> buffer { 2, 512 };
        juce::MidiBuffer midi;
    };
}
