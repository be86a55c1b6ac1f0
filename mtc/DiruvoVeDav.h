#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vmr
{

// One queued quarter-frame piece.
struct QuarterFrameEvent
{
    int32_t timeMs; // due time, whole milliseconds of the generator's clock (kept modulo 2^32)
    int32_t piece;  // 0 to 7
    int32_t value;  // the piece's data
};

// MIDI time-code generator: turns the high-resolution millisecond clock into quarter-frame pieces,
// full frames and frame notices, handed to the callbacks below. It builds no MIDI bytes.
//
// Frame-rate types: 0 = 24, 1 = 25, 2 = 29.97 drop-frame, 3 = 30, 4 = 23.976, 5 = 29.97 non-drop.
//
// tick() must never run twice at once on one generator: the own thread and the own timer guard it
// with tickMutex, but a generator handed to a SuperPriorityThread must not be started with
// Driver::ownThread as well.
class DiruvoVeDav : public juce::Thread,
                    public juce::HighResolutionTimer
{
public:
    // frame within the second, seconds, minutes, hours, frame-rate type
    using TimeCodeCallback = std::function<void (uint8_t, uint8_t, uint8_t, uint8_t, uint8_t)>;

    enum class Driver
    {
        external,  // ticked by someone else, e.g. a SuperPriorityThread
        ownThread  // ticked by this generator's own thread every 0.5 ms
    };

    DiruvoVeDav();
    ~DiruvoVeDav() override;

    DiruvoVeDav (const DiruvoVeDav&) = delete;
    DiruvoVeDav& operator= (const DiruvoVeDav&) = delete;

    void run() override;
    void hiResTimerCallback() override;

    // Advances the time code from where the previous tick stopped to the present moment.
    void tick();

    void scheduleQuarterFrames (int frames, int frameRateType, int baseTimeMs);
    void sendFrameToOnFrame (int frames, int frameRateType);
    void sendFullFrameMessage (int frames, int frameRateType);

    // Starts generating at positionMs (time-code milliseconds) and the given rate. Stops the own
    // thread first if it runs; with Driver::external nothing else may tick the generator during
    // the call (start it before handing it to a tick thread, or clear `running` and wait).
    void start (double positionMs, int rateType, Driver driver);

    // Stops the own thread and timer; generation itself is switched off with `running`.
    void stop();

    static int secondsToFrames (double seconds, int frameRateType);
    static int millisecondsToFrames (double milliseconds, int frameRateType);
    static double framesToSeconds (int frames, int frameRateType);
    static int framesPerSecond (int frameRateType);

    std::function<void (int32_t piece, int32_t value)> sendQuarterFrame;
    TimeCodeCallback onQuarterFrameCycle;
    TimeCodeCallback sendFullFrame;
    TimeCodeCallback onFrame;

    std::atomic<bool> started { false };
    std::atomic<int> frameRateType { 0 };
    std::vector<QuarterFrameEvent> pendingQuarterFrames;
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> running { false };
    std::atomic<bool> fullFrameRequested { false };
    bool fullFrameEnabled = false;
    uint8_t quarterFrameParity = 0;
    std::atomic<bool> keepRunning { false };
    double positionOffsetMs = 0.0;
    double lastTickMs = 0.0;
    double nowMs = 0.0;
    std::mutex tickMutex;
    std::array<uint8_t, 8> quarterFramePieces {};

protected:
    // The generator's clock in milliseconds; tests replace it.
    virtual double readClockMs() const;
};

} // namespace vmr
