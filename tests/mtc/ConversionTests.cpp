/*
 * Pins the generator's static time conversions and its quarter-frame scheduling to worked values.
 * Table-driven tests cover seconds and milliseconds to frames and back, frames per second for each
 * rate type, saturation, and sign. Exhaustive 24-hour sweeps check round trips and that drop-frame
 * time never lands on a skipped label. The schedule tests call scheduleQuarterFrames on a
 * ManualClockGenerator, read its public piece array and pending queue, and record the cycle
 * callback through CallbackLog.
 */
#include "mtc/DiruvoVeDav.h"
#include "CallbackLog.h"
#include "ManualClockGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vmr::DiruvoVeDav;

namespace
{
// Returns the text of the last onFrame call made by sendFrameToOnFrame, or an empty string if none
// was made.
std::string splitOf (int frames, int rateType)
{
    ManualClockGenerator generator;
    std::string text;
    generator.onFrame = [&] (uint8_t f, uint8_t s, uint8_t m, uint8_t h, uint8_t type)
    { text = CallbackLog::timeCode (f, s, m, h) + " type " + std::to_string (type); };
    generator.sendFrameToOnFrame (frames, rateType);
    return text;
}

// Labels count at 30 per second. Frames 0 and 1 are skipped at second 0 of each minute not
// divisible by ten. Label 1800 is 00:01:00:00, so it is skipped; label 18000 is 00:10:00:00, so it
// is kept.
bool isSkippedDropFrameLabel (int label)
{
    const int frame = label % 30;
    const int seconds = (label / 30) % 60;
    const int minutes = (label / 1800) % 60;
    return frame < 2 && seconds == 0 && minutes % 10 != 0;
}

struct SecondsCase
{
    double seconds;
    int rateType;
    int frames;
    const char* timeCode;
};

class SecondsToFrames : public ::testing::TestWithParam<SecondsCase> {};

TEST_P (SecondsToFrames, GivesTheFrameCountAndItsTimeCode)
{
    const auto& c = GetParam();
    // The millisecond entry point must agree with the seconds one for the same time.
    EXPECT_EQ (DiruvoVeDav::secondsToFrames (c.seconds, c.rateType), c.frames);
    EXPECT_EQ (DiruvoVeDav::millisecondsToFrames (c.seconds * 1000.0, c.rateType), c.frames);
    EXPECT_EQ (splitOf (c.frames, c.rateType), std::string (c.timeCode) + " type " + std::to_string (c.rateType));
}

// For type 2, 60.06 s × 30 / 1.001 = 1800 elapsed frames, and the two skipped labels push the
// count to 1802. 599.9994 s gives 17982 elapsed frames plus 18 skipped labels (two in each of nine
// minutes), so 18000.
INSTANTIATE_TEST_SUITE_P (Examples, SecondsToFrames, ::testing::Values (
    // Drop-frame: labels 1800 and 1801 are skipped at minute 1, nothing at minute 10.
    SecondsCase { 60.06, 2, 1802, "00:01:00:02" },
    SecondsCase { 599.9994, 2, 18000, "00:10:00:00" },
    // Halves round away from zero.
    SecondsCase { 61.5, 1, 1538, "00:01:01:13" },
    SecondsCase { 1.0, 4, 24, "00:00:01:00" },
    SecondsCase { 1.0, 0, 24, "00:00:01:00" },
    SecondsCase { 1.0, 3, 30, "00:00:01:00" },
    SecondsCase { 1.001, 5, 30, "00:00:01:00" },
    SecondsCase { 3600.0 * 25.0, 3, 2700000, "01:00:00:00" })); // the time code wraps after 24 hours

struct FramesCase
{
    int frames;
    int rateType;
    double seconds;
};

class FramesToSeconds : public ::testing::TestWithParam<FramesCase> {};

TEST_P (FramesToSeconds, GivesTheFrameStart)
{
    const auto& c = GetParam();
    EXPECT_NEAR (DiruvoVeDav::framesToSeconds (c.frames, c.rateType), c.seconds, 1e-9);
}

INSTANTIATE_TEST_SUITE_P (Examples, FramesToSeconds, ::testing::Values (
    FramesCase { 1802, 2, 60.06 },
    FramesCase { 18000, 2, 599.9994 },
    FramesCase { 24, 4, 1.001 },
    FramesCase { 24, 0, 1.0 },
    FramesCase { 1538, 1, 61.52 },
    FramesCase { 30, 3, 1.0 },
    FramesCase { 30, 5, 1.001 },
    // Unknown types: the integer quotient frames / 30.
    FramesCase { 59, 6, 1.0 },
    FramesCase { 61, -1, 2.0 }));

// Types 4 and 5 share 24 and 30 frames per second with types 0 and 3. Unknown types fall back to
// 30.
TEST (FrameRates, FramesPerSecondForEveryType)
{
    const int expected[] = { 24, 25, 30, 30, 24, 30 };

    for (int type = 0; type < 6; ++type)
        EXPECT_EQ (DiruvoVeDav::framesPerSecond (type), expected[type]) << "type " << type;

    EXPECT_EQ (DiruvoVeDav::framesPerSecond (6), 30);
    EXPECT_EQ (DiruvoVeDav::framesPerSecond (-1), 30);
}

TEST (FrameRates, UnknownTypeGivesNoFrames)
{
    // An unknown type gives 0 frames, even though framesPerSecond reports 30 for it.
    EXPECT_EQ (DiruvoVeDav::secondsToFrames (12.0, 6), 0);
    EXPECT_EQ (DiruvoVeDav::secondsToFrames (12.0, -1), 0);
}

// Converting these to int directly would be undefined; they saturate instead.
TEST (FrameRates, CountsOutsideTheIntRangeSaturate)
{
    constexpr auto maxFrames = std::numeric_limits<int32_t>::max();
    constexpr auto minFrames = std::numeric_limits<int32_t>::min();

    for (int type = 0; type < 6; ++type)
    {
        SCOPED_TRACE ("type " + std::to_string (type));
        EXPECT_EQ (DiruvoVeDav::secondsToFrames (1e300, type), maxFrames);
        EXPECT_EQ (DiruvoVeDav::secondsToFrames (std::numeric_limits<double>::infinity(), type), maxFrames);
        EXPECT_EQ (DiruvoVeDav::secondsToFrames (-1e300, type), minFrames);
        // NaN has no sign to saturate towards, so it gives 0.
        EXPECT_EQ (DiruvoVeDav::secondsToFrames (std::nan (""), type), 0);
    }
}

TEST (FrameRates, NegativeTimesGiveNegativeCounts)
{
    EXPECT_EQ (DiruvoVeDav::secondsToFrames (-1.0, 3), -30);
    // -1.5/30 s is −1.5 frames, and rounding away from zero gives −2.
    EXPECT_EQ (DiruvoVeDav::secondsToFrames (-1.5 / 30.0, 3), -2); // halves away from zero
    EXPECT_DOUBLE_EQ (DiruvoVeDav::framesToSeconds (-30, 3), -1.0);
}

// Every frame of 24 hours, for every type: its start converts back to the same count.
class DaySweep : public ::testing::TestWithParam<int> {};

TEST_P (DaySweep, EveryFrameStartConvertsBackToItsCount)
{
    const int type = GetParam();
    // One full day of labels, e.g. 24 × 3600 × 30 = 2,592,000 for the 30-frame types.
    const int labels = 24 * 3600 * DiruvoVeDav::framesPerSecond (type);
    int mismatches = 0;
    int firstMismatch = -1;

    for (int frames = 0; frames < labels; ++frames)
    {
        // Skipped drop-frame labels have no start time, so they have nothing to round-trip.
        if (type == 2 && isSkippedDropFrameLabel (frames))
            continue;

        if (DiruvoVeDav::secondsToFrames (DiruvoVeDav::framesToSeconds (frames, type), type) != frames)
            if (mismatches++ == 0)
                firstMismatch = frames;
    }

    EXPECT_EQ (mismatches, 0) << "first at frame " << firstMismatch;
}

INSTANTIATE_TEST_SUITE_P (AllTypes, DaySweep, ::testing::Range (0, 6));

// Walking through 24 hours of drop-frame time, frame by frame and within frames, gives every
// label in turn except the skipped ones, and never a skipped one.
TEST (DropFrameSweep, ElapsedFramesGiveEveryLabelButTheSkippedOnes)
{
    // 24 × 6 × 17982 = 2,589,408 elapsed frames in a day.
    const int elapsedPerDay = 24 * 6 * 17982; // 17982 frames every ten minutes at 29.97
    int expected = 0;
    int failures = 0;
    std::string firstFailure;

    for (int elapsed = 0; elapsed < elapsedPerDay; ++elapsed)
    {
        while (isSkippedDropFrameLabel (expected))
            ++expected;

        // 0.49 of a frame is just under half, so rounding must keep the current label rather than
        // move to the next.
        for (double part : { 0.0, 0.49 })
        {
            const double seconds = (elapsed + part) * 1.001 / 30.0;
            const int label = DiruvoVeDav::secondsToFrames (seconds, 2);

            if (label != expected || isSkippedDropFrameLabel (label))
                if (failures++ == 0)
                    firstFailure = "elapsed " + std::to_string (elapsed) + " gave " + std::to_string (label)
                                   + ", expected " + std::to_string (expected);
        }

        ++expected;
    }

    EXPECT_EQ (failures, 0) << firstFailure;
    // 2,592,000 labels minus 2,589,408 elapsed frames leaves 2,592 skipped labels: 18 in every ten
    // minutes, 144 ten-minute blocks in a day.
    EXPECT_EQ (expected, 24 * 3600 * 30); // the day ends on the label where 24:00:00:00 would be
}

// Piece 6 holds the hours' low nibble, piece 7 the high bit plus the rate bits.
struct HourPieceCase
{
    int rateType;
    int piece7;
};

class HourSeventeen : public ::testing::TestWithParam<HourPieceCase> {};

TEST_P (HourSeventeen, PiecesSixAndSeven)
{
    const auto& c = GetParam();
    ManualClockGenerator generator;
    const int frames = 17 * 3600 * DiruvoVeDav::framesPerSecond (c.rateType);

    generator.scheduleQuarterFrames (frames, c.rateType, 0);

    // Hour 17 is 0x11, so piece 6 carries the low nibble 1. Piece 7 is the high bit 1 plus the
    // rate code shifted left by one: type 2 gives 1 + 4 = 5. Types 4 and 5 share rate codes 0 and
    // 3 with types 0 and 3.
    EXPECT_EQ (generator.quarterFramePieces[6], 1);
    EXPECT_EQ (generator.quarterFramePieces[7], c.piece7);
    ASSERT_EQ (generator.pendingQuarterFrames.size(), 8u);
    EXPECT_EQ (generator.pendingQuarterFrames[7].value, c.piece7);
}

INSTANTIATE_TEST_SUITE_P (AllTypes, HourSeventeen, ::testing::Values (
    HourPieceCase { 0, 1 }, HourPieceCase { 1, 3 }, HourPieceCase { 2, 5 },
    HourPieceCase { 3, 7 }, HourPieceCase { 4, 1 }, HourPieceCase { 5, 7 }));

struct CycleCase
{
    int rateType;
    int offsets[8];
    int piece7;
};

class CycleSchedule : public ::testing::TestWithParam<CycleCase> {};

TEST_P (CycleSchedule, QueuesEightPiecesAfterTheBaseTimeAndReportsTheCycle)
{
    const auto& c = GetParam();
    ManualClockGenerator generator;
    CallbackLog log;
    log.attach (generator);
    const int fps = DiruvoVeDav::framesPerSecond (c.rateType);
    // 01:35:45 frame 18: minutes 0x23, seconds 0x2D, frame 0x12
    const int frames = ((1 * 60 + 35) * 60 + 45) * fps + 18;

    generator.scheduleQuarterFrames (frames, c.rateType, 5000);

    // Each field is sent low nibble first. Frame 0x12 gives 2, 1; seconds 0x2D give 13, 2; minutes
    // 0x23 give 3, 2; hour 1 gives 1; piece 7 carries only the rate bits.
    const int values[8] = { 2, 1, 13, 2, 3, 2, 1, c.piece7 };
    ASSERT_EQ (generator.pendingQuarterFrames.size(), 8u);

    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE ("piece " + std::to_string (k));
        // Offsets are k quarter-frame lengths truncated to whole milliseconds, after the 5000 ms
        // base.
        EXPECT_EQ (generator.pendingQuarterFrames[(size_t) k].timeMs, 5000 + c.offsets[k]);
        EXPECT_EQ (generator.pendingQuarterFrames[(size_t) k].piece, k);
        EXPECT_EQ (generator.pendingQuarterFrames[(size_t) k].value, values[k]);
    }

    EXPECT_EQ (log.entries, std::vector<std::string> { "C 01:35:45:18" });
}

// At 24 frames per second a quarter frame is 10.42 ms, so 3 × 10.42 = 31.25 becomes 31 and 7 ×
// 10.42 = 72.9 becomes 72. At 25 frames per second the offsets step by exactly 10 ms.
INSTANTIATE_TEST_SUITE_P (Rates, CycleSchedule, ::testing::Values (
    CycleCase { 0, { 0, 10, 20, 31, 41, 52, 62, 72 }, 0 },
    CycleCase { 1, { 0, 10, 20, 30, 40, 50, 60, 70 }, 2 },
    CycleCase { 2, { 0, 8, 16, 25, 33, 41, 50, 58 }, 4 },
    CycleCase { 3, { 0, 8, 16, 25, 33, 41, 50, 58 }, 6 },
    CycleCase { 4, { 0, 10, 20, 31, 41, 52, 62, 72 }, 0 },
    CycleCase { 5, { 0, 8, 16, 25, 33, 41, 50, 58 }, 6 }));

} // namespace
