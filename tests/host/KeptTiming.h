#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A real-time case's bounds hold for a host whose blocks go in when it means them to, give or
// take what an audio driver's wake-up adds. Where the machine held the host's audio thread back
// further, the run does not count and the case runs again, saying so; a case whose host never
// keeps its timing fails with a message that names the machine, not the plug-in.
class KeptTiming
{
public:
    // Later than this beyond when the host meant a block to go in, no driver's wake-up explains it.
    static constexpr std::chrono::microseconds allowedLate { 5000 };

    // A case runs at most this many times while the machine breaks the host's timing. A virtual
    // machine's host holds it back in spells that last seconds, so each run again waits first.
    static constexpr int maxRuns = 6;
    static constexpr std::chrono::seconds pauseBeforeRerun { 3 };

    // One of the host's blocks: how long after the host meant it to go in its process call
    // returned, and how long that call took.
    struct BlockTiming
    {
        std::int64_t block = -1;                // counted from the host's first block; -1 for none
        std::chrono::microseconds late { 0 };
        std::chrono::microseconds call { 0 };
    };

    // True where the block leaves the run counting; otherwise notes the first place in this run
    // where the host was held back, and how much of it the block's process call took: a call
    // that runs long points at the plug-in or at what it calls, a late wake-up at the machine.
    bool kept (const BlockTiming& timing, const std::string& where);

    // Runs a case until a run ends with its host's timing kept, or with a failure; `beforeRerun`
    // sets the case up again, `describeThread` says how the host's audio thread was scheduled.
    void runWhileTheHostKeepsTime (const std::function<void()>& caseRun, const std::function<void()>& beforeRerun,
                                   const std::function<std::string()>& describeThread);

private:
    std::optional<std::string> heldBack;
};
