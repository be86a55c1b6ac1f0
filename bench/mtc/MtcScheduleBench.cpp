// Runs a 30 fps time-code generator on the tick thread for a while (10 s unless given in seconds
// as the first argument) and reports how far from the ideal schedule (a piece every 1/120 s from
// the start position) each quarter-frame piece was handed to sendQuarterFrame.
#include "mtc/DiruvoVeDav.h"
#include "mtc/SuperPriorityThread.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
struct Sent
{
    int piece;
    int value;
    double atMs;
};

double percentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto index = (size_t) std::min<double> ((double) values.size() - 1.0, std::ceil (p * (double) values.size()) - 1.0);
    return values[index];
}

// The value piece k carries for the cycle that starts at frame `frames`, 30 fps.
int expectedValue (int frames, int k)
{
    const int f = frames % 30, s = (frames / 30) % 60, m = (frames / 1800) % 60, h = (frames / 108000) % 24;
    const int pieces[8] = { f % 16, f / 16, s % 16, s / 16, m % 16, m / 16, h % 16, h / 16 + 6 };
    return pieces[k];
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 10.0;
    const double quarterMs = 1000.0 / 120.0;

    std::vector<Sent> sent;
    sent.reserve ((size_t) (seconds * 130.0) + 64);

    auto generator = std::make_shared<vmr::DiruvoVeDav>();
    generator->sendQuarterFrame = [&sent] (int32_t piece, int32_t value)
    { sent.push_back ({ piece, value, juce::Time::getMillisecondCounterHiRes() }); };

    vmr::SuperPriorityThread tickThread;
    generator->start (0.0, 3, vmr::DiruvoVeDav::Driver::external);
    const double zeroAtMs = -generator->positionOffsetMs; // clock reading at position 0
    tickThread.addGenerator (generator);
    tickThread.start();

    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    tickThread.keepRunning = false;
    tickThread.stopThread (1000);

    // Piece k of the cycle at frame 2n is quarter frame 8n + k. Pieces are sent in schedule
    // order, so each one is the next quarter frame with its piece number (a dropped one is skipped).
    std::vector<double> absError, latencyAfterDue;
    int wrongValues = 0;
    int nextQuarter = 0;

    for (const auto& s : sent)
    {
        int quarter = nextQuarter;
        while (quarter % 8 != s.piece)
            ++quarter;
        nextQuarter = quarter + 1;

        const double idealMs = zeroAtMs + quarter * quarterMs;
        absError.push_back (std::abs (s.atMs - idealMs));

        const int frames = quarter / 8 * 2;
        const double dueMs = std::trunc (vmr::DiruvoVeDav::framesToSeconds (frames, 3) * 1000.0 - generator->positionOffsetMs)
                             + (int) ((250.0f / 30.0f) * (float) s.piece);
        latencyAfterDue.push_back (s.atMs - dueMs);

        if (s.value != expectedValue (frames, s.piece))
            ++wrongValues;
    }

    const int expected = (int) std::floor (seconds * 120.0);
    std::printf ("mtc: 30 fps generator on the tick thread for %.1f s\n", seconds);
    std::printf ("mtc: pieces sent %zu (about %d expected), wrong values %d\n", sent.size(), expected, wrongValues);
    std::printf ("mtc: send-time error vs ideal schedule, ms: median %.3f  p99 %.3f  max %.3f\n",
                 percentile (absError, 0.5), percentile (absError, 0.99), percentile (absError, 1.0));
    std::printf ("mtc: send time after the piece's due time, ms: median %.3f  p99 %.3f  max %.3f\n",
                 percentile (latencyAfterDue, 0.5), percentile (latencyAfterDue, 0.99), percentile (latencyAfterDue, 1.0));

    return wrongValues == 0 && std::abs ((int) sent.size() - expected) <= 2 ? 0 : 1;
}
