#include "mtc/SuperPriorityThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using vmr::DiruvoVeDav;
using vmr::SuperPriorityThread;

namespace
{
using Clock = std::chrono::steady_clock;

// A generator that notes the real time of every clock reading, one per tick, and always reads
// the same clock value, so its ticks do no work beyond that.
class PaceRecordingGenerator : public DiruvoVeDav
{
public:
    ~PaceRecordingGenerator() override
    {
        // The own thread reads the clock through this class: stop it before this part is gone.
        stop();
    }

    std::vector<Clock::time_point> readingTimes() const
    {
        const auto n = std::min (count.load (std::memory_order_acquire), times.size());
        return { times.begin(), times.begin() + static_cast<std::ptrdiff_t> (n) };
    }

protected:
    double readClockMs() const override
    {
        const auto i = count.load (std::memory_order_relaxed);

        if (i < times.size())
        {
            times[i] = Clock::now();
            count.store (i + 1, std::memory_order_release);
        }

        return 1000.0;
    }

private:
    // Ten times what a second at the asked pace takes; only the ticking thread writes.
    mutable std::array<Clock::time_point, 20000> times {};
    mutable std::atomic<std::size_t> count { 0 };
};

double medianIntervalMs (const std::vector<Clock::time_point>& times)
{
    std::vector<double> intervals;

    for (std::size_t i = 1; i < times.size(); ++i)
        intervals.push_back (std::chrono::duration<double, std::milli> (times[i] - times[i - 1]).count());

    if (intervals.empty())
        return 1.0e9;

    const auto middle = intervals.begin() + static_cast<std::ptrdiff_t> (intervals.size() / 2);
    std::nth_element (intervals.begin(), middle, intervals.end());
    return *middle;
}

// Both tick loops sleep 0.5 ms after a pass, so a pass comes about every 0.5 ms plus the
// scheduler's wake-up delay. On a loaded 2-core machine a wake-up is mostly well under a
// millisecond with spikes of several: the median over a second of passes stays far below 3 ms
// while a loop sleeping a scheduler tick (4 ms) or more cannot get under it.
constexpr double medianBoundMs = 3.0;

struct Driver
{
    const char* name;
    bool ownThread;
};

void PrintTo (const Driver& driver, std::ostream* os)
{
    *os << driver.name;
}

class TickPace : public ::testing::TestWithParam<Driver> {};

TEST_P (TickPace, MedianIntervalBetweenTicksOverASecondIsWithinAFewMilliseconds)
{
    auto generator = std::make_shared<PaceRecordingGenerator>();
    SuperPriorityThread tickThread;

    if (GetParam().ownThread)
    {
        generator->start (0.0, 3, DiruvoVeDav::Driver::ownThread);
    }
    else
    {
        generator->start (0.0, 3, DiruvoVeDav::Driver::external);
        tickThread.addGenerator (generator);
        tickThread.start();
    }

    std::this_thread::sleep_for (std::chrono::seconds (1));
    const auto times = generator->readingTimes();

    ASSERT_GE (times.size(), 10u) << "the loop hardly ticked";
    const auto median = medianIntervalMs (times);
    RecordProperty ("median_interval_us", static_cast<int> (median * 1000.0));
    RecordProperty ("ticks", static_cast<int> (times.size()));
    EXPECT_LT (median, medianBoundMs) << times.size() << " ticks in a second";
}

INSTANTIATE_TEST_SUITE_P (Loops, TickPace,
                          ::testing::Values (Driver { "TickThread", false }, Driver { "OwnThread", true }),
                          [] (const ::testing::TestParamInfo<Driver>& loop) { return std::string (loop.param.name); });
} // namespace
