#include "mtc/DiruvoVeDav.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace vmr
{

namespace
{
constexpr double lateLimitMs = 100.0;
constexpr double twoPow32 = 4294967296.0;
constexpr double twoPow31 = 2147483648.0;

struct TimeCode
{
    int frame, seconds, minutes, hours;
};

TimeCode splitFrames (int frames, int fps)
{
    return { frames % fps,
             (frames / fps) % 60,
             (frames / 60 / fps) % 60,
             (frames / 3600 / fps) % 24 };
}

// The five values every time-code callback takes: frame, seconds, minutes, hours and the type.
void callWithTimeCode (const DiruvoVeDav::TimeCodeCallback& target, const TimeCode& tc, int rateType)
{
    if (target)
        target ((uint8_t) tc.frame, (uint8_t) tc.seconds, (uint8_t) tc.minutes, (uint8_t) tc.hours, (uint8_t) rateType);
}

int32_t clampToInt32 (int64_t value)
{
    return (int32_t) std::clamp<int64_t> (value,
                                          std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max());
}

// Nearest integer with halves away from zero. Counts beyond the 32-bit range saturate and NaN
// gives 0, because converting such a double to int is undefined.
int64_t roundFrames (double x)
{
    if (std::isnan (x))
        return 0;

    const double r = std::round (x);

    if (r >= twoPow31)
        return std::numeric_limits<int32_t>::max();

    if (r < -twoPow31)
        return std::numeric_limits<int32_t>::min();

    return (int64_t) r;
}

// Due times are 32-bit milliseconds of an uptime clock, which passes 2^31 after about 24.8 days.
// They are kept modulo 2^32 and compared modulo 2^32, so the generator keeps running then.
int32_t wrapToInt32 (double ms)
{
    if (! std::isfinite (ms))
        return 0;

    const auto wrapped = (int64_t) std::fmod (std::trunc (ms), twoPow32);
    return (int32_t) (uint32_t) wrapped;
}

int32_t addWrapping (int32_t a, int32_t b)
{
    return (int32_t) ((uint32_t) a + (uint32_t) b);
}

// How long ago a due time was, taken as the nearest value modulo 2^32.
double msSince (int32_t timeMs, double now)
{
    double d = now - (double) timeMs;

    if (d >= twoPow31 || d < -twoPow31)
        d -= twoPow32 * std::floor ((d + twoPow31) / twoPow32);

    return d;
}
} // namespace

DiruvoVeDav::DiruvoVeDav()
    : juce::Thread ("MTC generator")
{
    // Room for a few cycles, so steady running allocates nothing.
    pendingQuarterFrames.reserve (32);
}

DiruvoVeDav::~DiruvoVeDav()
{
    stop();
}

double DiruvoVeDav::readClockMs() const
{
    return juce::Time::getMillisecondCounterHiRes();
}

void DiruvoVeDav::run()
{
    while (keepRunning.load())
    {
        {
            std::unique_lock<std::mutex> lock (tickMutex, std::try_to_lock);

            if (lock.owns_lock())
                tick();
        }

        std::this_thread::sleep_until (std::chrono::steady_clock::now() + std::chrono::microseconds (500));
    }
}

void DiruvoVeDav::hiResTimerCallback()
{
    std::unique_lock<std::mutex> lock (tickMutex, std::try_to_lock);

    if (lock.owns_lock())
        tick();
}

void DiruvoVeDav::tick()
{
    if (! running.load())
        return;

    if (resetRequested.load() && resetRequested.exchange (false))
        pendingQuarterFrames.clear();

    // One reading per tick, so a rate change by the owner never mixes two rates in one walk.
    const int rateType = frameRateType.load();

    nowMs = readClockMs();
    const double target = positionOffsetMs + nowMs;
    double cursor = positionOffsetMs + lastTickMs;

    // 1 ms steps with rounding find each boundary within half a frame of it.
    while (target > cursor)
    {
        const int frames = secondsToFrames (cursor * 0.001, rateType);
        const double frameStart = framesToSeconds (frames, rateType) * 1000.0;

        if (cursor <= frameStart && frameStart < target)
        {
            sendFrameToOnFrame (frames, rateType);

            if (fullFrameRequested.load() && fullFrameRequested.exchange (false))
            {
                if (fullFrameEnabled)
                    sendFullFrameMessage (frames, rateType);

                quarterFrameParity = (uint8_t) (frames & 1);
            }

            if (frames % 2 == quarterFrameParity)
                scheduleQuarterFrames (frames, rateType, wrapToInt32 (frameStart - positionOffsetMs));
        }

        const double next = std::max (frameStart, cursor) + 1.0;

        // Past 2^53 ms adding 1 no longer moves the cursor.
        if (! (next > cursor))
            break;

        cursor = next;
    }

    size_t kept = 0;

    for (size_t i = 0; i < pendingQuarterFrames.size(); ++i)
    {
        const auto event = pendingQuarterFrames[i];
        const double lateMs = msSince (event.timeMs, nowMs);

        if (lateMs > 0.0)
        {
            if (lateMs < lateLimitMs && sendQuarterFrame)
                sendQuarterFrame (event.piece, event.value);
        }
        else
        {
            pendingQuarterFrames[kept++] = event;
        }
    }

    pendingQuarterFrames.resize (kept);
    lastTickMs = nowMs;
}

void DiruvoVeDav::scheduleQuarterFrames (int frames, int rateType, int baseTimeMs)
{
    const int fps = framesPerSecond (rateType);
    const auto tc = splitFrames (frames, fps);
    const int rateBits = fps == 30 ? (rateType == 2 ? 4 : 6)
                       : fps == 25 ? 2
                                   : 0;

    quarterFramePieces = { (uint8_t) (tc.frame % 16),   (uint8_t) (tc.frame / 16),
                           (uint8_t) (tc.seconds % 16), (uint8_t) (tc.seconds / 16),
                           (uint8_t) (tc.minutes % 16), (uint8_t) (tc.minutes / 16),
                           (uint8_t) (tc.hours % 16),   (uint8_t) (tc.hours / 16 + rateBits) };

    // Single precision on purpose: it gives the offsets 0, 8, 16, 25, ... at 30 fps.
    const float step = 250.0f / (float) fps;

    for (int k = 0; k < 8; ++k)
    {
        const auto offset = (int32_t) (step * (float) k);
        pendingQuarterFrames.push_back ({ addWrapping (baseTimeMs, offset), k, quarterFramePieces[(size_t) k] });
    }

    callWithTimeCode (onQuarterFrameCycle, tc, rateType);
}

void DiruvoVeDav::sendFrameToOnFrame (int frames, int rateType)
{
    if (onFrame)
        callWithTimeCode (onFrame, splitFrames (frames, framesPerSecond (rateType)), rateType);
}

void DiruvoVeDav::sendFullFrameMessage (int frames, int rateType)
{
    if (sendFullFrame)
        callWithTimeCode (sendFullFrame, splitFrames (frames, framesPerSecond (rateType)), rateType);
}

void DiruvoVeDav::start (double positionMs, int rateType, Driver driver)
{
    // The position fields are plain members: the own thread must not tick while they change.
    stop();

    frameRateType = rateType;
    quarterFrameParity = 0;
    resetRequested = true;
    lastTickMs = readClockMs();
    positionOffsetMs = positionMs - lastTickMs;
    running = true;

    if (driver == Driver::ownThread)
    {
        keepRunning = true;
        startThread();
        started = true;
    }
}

void DiruvoVeDav::stop()
{
    if (! started.exchange (false))
        return;

    stopTimer();
    keepRunning.exchange (false);
    stopThread (100);
}

int DiruvoVeDav::secondsToFrames (double seconds, int rateType)
{
    switch (rateType)
    {
        case 0: return (int) roundFrames (seconds * 24.0);
        case 1: return (int) roundFrames (seconds * 25.0);
        case 2:
        {
            // b counts elapsed frames at 29.97; r is the smallest label from the estimate on whose
            // elapsed count reaches b, so a skipped label never comes out.
            const int64_t b = roundFrames ((seconds * 30.0) * 0.9990009990009991);
            int64_t r = b + 2 * (b / 1800 - b / 18000);

            while (r + 2 * (r / 18000 - r / 1800) < b)
                ++r;

            return clampToInt32 (r);
        }
        case 3: return (int) roundFrames (seconds * 30.0);
        case 4: return (int) roundFrames (seconds * 23.97602397602398);
        case 5: return (int) roundFrames (seconds * 29.970029970029973);
        default: return 0;
    }
}

int DiruvoVeDav::millisecondsToFrames (double milliseconds, int rateType)
{
    return secondsToFrames (milliseconds * 0.001, rateType);
}

double DiruvoVeDav::framesToSeconds (int frames, int rateType)
{
    switch (rateType)
    {
        case 0: return frames / 24.0;
        case 1: return frames / 25.0;
        case 2: return (frames + 2 * (frames / 18000 - frames / 1800)) / 30.0 * 1.001;
        case 3: return frames / 30.0;
        case 4: return frames / 24.0 * 1.001;
        case 5: return frames / 30.0 * 1.001;
        default: return (double) (frames / 30);
    }
}

int DiruvoVeDav::framesPerSecond (int rateType)
{
    switch (rateType)
    {
        case 0:
        case 4: return 24;
        case 1: return 25;
        default: return 30;
    }
}

} // namespace vmr
