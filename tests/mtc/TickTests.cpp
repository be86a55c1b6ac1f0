#include "mtc/DiruvoVeDav.h"
#include "CallbackLog.h"
#include "ManualClockGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <set>

using vmr::DiruvoVeDav;
using vmr::QuarterFrameEvent;
using Entries = std::vector<std::string>;

namespace
{
class Tick : public ::testing::Test
{
protected:
    void SetUp() override { log.attach (generator); }

    void startAt (double clockMs, double positionMs, int rateType)
    {
        generator.clockMs = clockMs;
        generator.start (positionMs, rateType, DiruvoVeDav::Driver::external);
    }

    void tickAt (double clockMs)
    {
        generator.clockMs = clockMs;
        generator.tick();
    }

    // The log without the quarter-frame pieces, and then cleared.
    Entries takeTimeCodes()
    {
        Entries codes;
        std::copy_if (log.entries.begin(), log.entries.end(), std::back_inserter (codes),
                      [] (const std::string& e) { return e[0] != 'Q'; });
        log.entries.clear();
        return codes;
    }

    ManualClockGenerator generator;
    CallbackLog log;
};

// Position 0 at clock 1000 ms, 30 fps: frame n starts at clock 1000 + n * 33.33 ms.
TEST_F (Tick, GapOfSeveralFramesFiresEveryBoundaryInOrderAndDropsLatePieces)
{
    startAt (1000.0, 0.0, 3);
    tickAt (1250.0);

    const Entries expected {
        "F 00:00:00:00", "C 00:00:00:00", "F 00:00:00:01",
        "F 00:00:00:02", "C 00:00:00:02", "F 00:00:00:03",
        "F 00:00:00:04", "C 00:00:00:04", "F 00:00:00:05",
        "F 00:00:00:06", "C 00:00:00:06", "F 00:00:00:07",
        // Cycle 0 and 2 are 100 ms late or more, and pieces 0 to 2 of cycle 4 (1133, 1141,
        // 1149 ms) too. Cycle 6 starts at 1200 ms: its piece 6 is due at 1250 ms, not yet.
        "Q 3=0", "Q 4=0", "Q 5=0", "Q 6=0", "Q 7=6",
        "Q 0=6", "Q 1=0", "Q 2=0", "Q 3=0", "Q 4=0", "Q 5=0",
    };
    EXPECT_EQ (log.entries, expected);
    EXPECT_EQ (generator.lastTickMs, 1250.0);
    ASSERT_EQ (generator.pendingQuarterFrames.size(), 2u);
    EXPECT_EQ (generator.pendingQuarterFrames[0].timeMs, 1250);
    EXPECT_EQ (generator.pendingQuarterFrames[1].timeMs, 1258);

    // The next tick goes on from there: frame 7 is not fired again, frame 8 starts a cycle at 1266 ms.
    log.entries.clear();
    tickAt (1300.0);
    const Entries next { "F 00:00:00:08", "C 00:00:00:08", "Q 6=0", "Q 7=6",
                         "Q 0=8", "Q 1=0", "Q 2=0", "Q 3=0", "Q 4=0" };
    EXPECT_EQ (log.entries, next);
}

TEST_F (Tick, BoundaryAheadOfTheTickIsLeftForTheNextTick)
{
    startAt (1000.0, 0.0, 3);
    tickAt (1033.0); // frame 1 starts at 1033.33
    EXPECT_EQ (takeTimeCodes(), (Entries { "F 00:00:00:00", "C 00:00:00:00" }));
    tickAt (1033.5);
    EXPECT_EQ (takeTimeCodes(), (Entries { "F 00:00:00:01" }));
}

TEST_F (Tick, ParityOneStartsCyclesAtOddFrames)
{
    startAt (1000.0, 0.0, 3);
    generator.quarterFrameParity = 1;
    tickAt (1150.0);
    EXPECT_EQ (takeTimeCodes(), (Entries { "F 00:00:00:00", "F 00:00:00:01", "C 00:00:00:01",
                                           "F 00:00:00:02", "F 00:00:00:03", "C 00:00:00:03",
                                           "F 00:00:00:04" }));
}

// A request consumed at odd frame 1 moves the cycles to odd frames, whether or not full frames
// are sent.
class FullFrame : public Tick, public ::testing::WithParamInterface<bool> {};

TEST_P (FullFrame, RequestAtAnOddFrameMovesTheCyclesThere)
{
    const bool enabled = GetParam();
    startAt (1000.0, 0.0, 3);
    generator.fullFrameEnabled = enabled;

    tickAt (1010.0);
    EXPECT_EQ (takeTimeCodes(), (Entries { "F 00:00:00:00", "C 00:00:00:00" }));

    generator.fullFrameRequested = true;
    tickAt (1040.0);
    Entries atFrame1 { "F 00:00:00:01" };
    if (enabled)
        atFrame1.push_back ("X 00:00:00:01");
    atFrame1.push_back ("C 00:00:00:01");
    EXPECT_EQ (takeTimeCodes(), atFrame1);
    EXPECT_FALSE (generator.fullFrameRequested);
    EXPECT_EQ (generator.quarterFrameParity, 1);

    tickAt (1110.0);
    EXPECT_EQ (takeTimeCodes(), (Entries { "F 00:00:00:02", "F 00:00:00:03", "C 00:00:00:03" }));
}

INSTANTIATE_TEST_SUITE_P (EnabledAndDisabled, FullFrame, ::testing::Bool());

struct DueCase
{
    int lateMs; // now minus the event's due time
    bool sent;
    bool kept;
};

class DueRule : public Tick, public ::testing::WithParamInterface<DueCase> {};

TEST_P (DueRule, SendsDropsOrKeeps)
{
    const auto& c = GetParam();
    startAt (5000.0, 0.0, 3);
    tickAt (5000.0); // consumes the start's reset; no time passes, so nothing is walked
    log.entries.clear();

    generator.pendingQuarterFrames.push_back ({ 5000 - c.lateMs, 3, 9 });
    tickAt (5000.0);

    EXPECT_EQ (log.entries, c.sent ? Entries { "Q 3=9" } : Entries {});
    EXPECT_EQ (generator.pendingQuarterFrames.size(), c.kept ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P (Edges, DueRule, ::testing::Values (
    DueCase { -1, false, true },   // ahead
    DueCase { 0, false, true },    // due time equal to now: not yet due
    DueCase { 1, true, false },
    DueCase { 99, true, false },   // 99 ms late: still sent
    DueCase { 100, false, false }, // 100 ms late: dropped
    DueCase { 5000, false, false }));

// Each row's eight pieces all differ, so a piece filled from the wrong field or nibble reaches
// the receiver as a wrong value. Frames are even, where cycles start.
struct PieceCase
{
    const char* timeCode;
    int rateType;
    int hours, minutes, seconds, frame;
    int pieces[8]; // frame lo, hi, seconds lo, hi, minutes lo, hi, hours lo, hi plus rate bits
};

void PrintTo (const PieceCase& c, std::ostream* os) { *os << c.timeCode << " type " << c.rateType; }

class QuarterFramePieces : public Tick, public ::testing::WithParamInterface<PieceCase> {};

TEST_P (QuarterFramePieces, ReceiverGetsEachFieldInItsOwnPiece)
{
    const auto& c = GetParam();
    ASSERT_EQ (std::set<int> (std::begin (c.pieces), std::end (c.pieces)).size(), 8u) << "pieces must tell each other apart";

    const int fps = DiruvoVeDav::framesPerSecond (c.rateType);
    const int frames = ((c.hours * 60 + c.minutes) * 60 + c.seconds) * fps + c.frame;

    // Half a millisecond early: the walk meets the frame's boundary whatever the rounding of a
    // position many hours in.
    startAt (1000.0, DiruvoVeDav::framesToSeconds (frames, c.rateType) * 1000.0 - 0.5, c.rateType);

    auto sentPieces = [this]
    {
        Entries pieces;
        std::copy_if (log.entries.begin(), log.entries.end(), std::back_inserter (pieces),
                      [] (const std::string& e) { return e[0] == 'Q'; });
        return pieces;
    };

    // The cycle's last piece is due before the next cycle's first one.
    for (int ms = 1; ms <= 100 && sentPieces().size() < 8; ++ms)
        tickAt (1000.0 + ms);

    Entries expected;
    for (int k = 0; k < 8; ++k)
        expected.push_back ("Q " + std::to_string (k) + "=" + std::to_string (c.pieces[k]));

    EXPECT_EQ (sentPieces(), expected);
    const auto codes = takeTimeCodes();
    ASSERT_GE (codes.size(), 2u);
    EXPECT_EQ (codes[1], std::string ("C ") + c.timeCode) << "the cycle starts at the row's time code";
}

INSTANTIATE_TEST_SUITE_P (Rates, QuarterFramePieces, ::testing::Values (
    // 0x16:0x25:0x3B frame 0x1C
    PieceCase { "22:37:59:28", 3, 22, 37, 59, 28, { 12, 1, 11, 3, 5, 2, 6, 1 + 6 } },
    // 0x15:0x07:0x24 frame 0x18
    PieceCase { "21:07:36:24", 1, 21, 7, 36, 24, { 8, 1, 4, 2, 7, 0, 5, 1 + 2 } },
    // 0x12:0x34:0x0D frame 0x1A, drop-frame
    PieceCase { "18:52:13:26", 2, 18, 52, 13, 26, { 10, 1, 13, 0, 4, 3, 2, 1 + 4 } },
    // 0x17:0x2D:0x39 frame 0x0E
    PieceCase { "23:45:57:14", 0, 23, 45, 57, 14, { 14, 0, 9, 3, 13, 2, 7, 1 + 0 } },
    // 0x09:0x28:0x37 frame 0x14
    PieceCase { "09:40:55:20", 5, 9, 40, 55, 20, { 4, 1, 7, 3, 8, 2, 9, 0 + 6 } },
    // 0x0F:0x39:0x26 frame 0x14
    PieceCase { "15:57:38:20", 4, 15, 57, 38, 20, { 4, 1, 6, 2, 9, 3, 15, 0 + 0 } }));

TEST_F (Tick, PiecesNotYetDueKeepTheirOrder)
{
    startAt (5000.0, 0.0, 3);
    tickAt (5000.0);
    generator.pendingQuarterFrames = { { 5002, 0, 1 }, { 4999, 1, 2 }, { 5001, 2, 3 }, { 4998, 3, 4 } };
    tickAt (5000.0);
    EXPECT_EQ (log.entries, (Entries { "Q 1=2", "Q 3=4" }));
    ASSERT_EQ (generator.pendingQuarterFrames.size(), 2u);
    EXPECT_EQ (generator.pendingQuarterFrames[0].piece, 0);
    EXPECT_EQ (generator.pendingQuarterFrames[1].piece, 2);
}

TEST_F (Tick, ResetEmptiesTheQueueBeforeTheWalk)
{
    startAt (1000.0, 0.0, 3);
    tickAt (1250.0);
    ASSERT_EQ (generator.pendingQuarterFrames.size(), 2u); // 1250 and 1258 ms
    log.entries.clear();

    generator.resetRequested = true;
    tickAt (1260.0);
    EXPECT_TRUE (log.entries.empty());
    EXPECT_TRUE (generator.pendingQuarterFrames.empty());
    EXPECT_FALSE (generator.resetRequested);

    // The walk after a reset still queues the new cycle.
    tickAt (1270.0);
    EXPECT_EQ (log.entries, (Entries { "F 00:00:00:08", "C 00:00:00:08", "Q 0=8" }));
}

TEST_F (Tick, WhileNotRunningChangesNothing)
{
    startAt (1000.0, 0.0, 3);
    generator.running = false;
    generator.fullFrameRequested = true;
    generator.pendingQuarterFrames.push_back ({ 900, 0, 1 });

    tickAt (1250.0);

    EXPECT_TRUE (log.entries.empty());
    EXPECT_EQ (generator.lastTickMs, 1000.0);
    EXPECT_TRUE (generator.resetRequested);
    EXPECT_TRUE (generator.fullFrameRequested);
    EXPECT_EQ (generator.pendingQuarterFrames.size(), 1u);
}

TEST_F (Tick, StartsAtTheWantedPositionAndRate)
{
    // 01:00:00 frame 10 at 25 fps, 400 ms into the hour's second.
    startAt (777.0, 3600000.0 + 400.0, 1);
    EXPECT_EQ (generator.frameRateType, 1);
    tickAt (777.0 + 45.0); // the walk starts on frame 10's boundary; frame 11 starts at 440 ms
    EXPECT_EQ (takeTimeCodes(), (Entries { "F 01:00:00:10", "C 01:00:00:10", "F 01:00:00:11" }));
    tickAt (777.0 + 85.0); // frame 12 at 480 ms
    EXPECT_EQ (takeTimeCodes(), (Entries { "F 01:00:00:12", "C 01:00:00:12" }));
}

// Before zero the integer arithmetic gives negative fields, seen here as bytes.
TEST_F (Tick, PositionsBeforeZeroRunIntoZero)
{
    startAt (1000.0, -50.0, 3);
    tickAt (1070.0);
    EXPECT_EQ (takeTimeCodes(), (Entries { "F 00:00:00:255", "F 00:00:00:00", "C 00:00:00:00" }));
}

// Due times are 32-bit milliseconds of an uptime clock; past 2^31 and 2^32 ms the generator
// sends the same pieces as it does early on.
TEST_F (Tick, KeepsSendingWhenTheClockPassesTheThirtyTwoBitRange)
{
    auto runFrom = [this] (double clockStart)
    {
        log.entries.clear();
        startAt (clockStart, 0.0, 3);
        for (int ms = 1; ms <= 300; ++ms)
            tickAt (clockStart + ms);
        return log.entries;
    };

    const auto early = runFrom (1000.0);
    ASSERT_GE (std::count_if (early.begin(), early.end(), [] (const std::string& e) { return e[0] == 'Q'; }), 32);
    EXPECT_EQ (runFrom (2147483648.0 - 100.0), early);
    EXPECT_EQ (runFrom (4294967296.0 - 100.0), early);
}

TEST_F (Tick, DropFrameWalkSkipsTheDroppedLabels)
{
    // 00:00:59 frame 28 at 29.97 drop-frame; the next labels are 00:01:00 frames 02 and 03.
    const double positionMs = DiruvoVeDav::framesToSeconds (1798, 2) * 1000.0;
    startAt (1000.0, positionMs, 2);
    tickAt (1000.0 + 120.0); // label 1804 would start at 133.5 ms
    EXPECT_EQ (takeTimeCodes(), (Entries { "F 00:00:59:28", "C 00:00:59:28", "F 00:00:59:29",
                                           "F 00:01:00:02", "C 00:01:00:02", "F 00:01:00:03" }));
}
} // namespace
