#pragma once

#include "plugin/OrvaneAudioProcessor.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
    // A host play head whose answer the test sets before each block.
    struct FakePlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> position;

        juce::Optional<PositionInfo> getPosition() const override { return position; }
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

    // Everything the block does to Link and the filter, in order, plus every number it handed
    // over (to check that none is infinite or not a number).
    struct CallLog
    {
        std::vector<std::string> calls;
        std::vector<double> numbers;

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
    };

    struct RecordingSessionState
    {
        CallLog* log = nullptr;

        void setTempo (double bpm, std::chrono::microseconds at)
        {
            log->add ("setTempo(" + number (bpm) + " @" + std::to_string (at.count()) + ")", { bpm });
        }

        void setIsPlaying (bool playing, std::chrono::microseconds at)
        {
            log->add (std::string ("setIsPlaying(") + (playing ? "true" : "false") + " @" + std::to_string (at.count()) + ")", {});
        }

        void forceBeatAtTime (double beat, std::chrono::microseconds at, double quantum)
        {
            log->add ("forceBeatAtTime(" + number (beat) + " @" + std::to_string (at.count()) + " q" + number (quantum) + ")",
                      { beat, quantum });
        }
    };

    struct RecordingLink
    {
        CallLog* log = nullptr;

        RecordingSessionState captureAudioSessionState() const
        {
            log->add ("capture", {});
            return { log };
        }

        void commitAudioSessionState (RecordingSessionState)  { log->add ("commit", {}); }
    };

    // Host time in microseconds = 1000000 + the sample time, rounded.
    struct RecordingFilter
    {
        CallLog* log = nullptr;

        std::chrono::microseconds sampleTimeToHostTime (double sampleTime)
        {
            log->add ("hostTime(" + number (sampleTime) + ")", { sampleTime });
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
            playHead.position = position;
            buffer.setSize (2, numSamples, false, false, true);
            bridge.log.calls.clear();
            Access::processBlockWith (processor, bridge, buffer, midi);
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
