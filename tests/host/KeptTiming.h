#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A real-time case's bounds hold for a host whose blocks go in when it means them to, give or
// take what an audio driver's wake-up adds. Where the machine held the host's audio thread back
// further, the run does not count and the case runs again, saying so; a case whose host never
// keeps its timing fails with a message that names the machine, not the plug-in.
//
// Link's time fit takes the clock at each block, so blocks that go in late move it: one late
// block among hundreds barely, late blocks in a row by up to their lateness and more. What the
// bound rests on is how far the machine moved the fit, worked out as Link's filter fits: the
// blocks' lateness at their process calls, fitted against their places, at the newest block.
class KeptTiming
{
public:
    // Held back longer than this, a block may look like a stall of the host to the plug-in,
    // which then starts a fresh time fit that the case does not mean.
    static constexpr std::chrono::microseconds mostLate { 15000 };

    // The machine may move the fit by this share of the case's bound (1/4) and the case still
    // judges the plug-in.
    static constexpr int boundShare = 4;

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

    // How far the blocks' lateness at their process calls moves a time fit through them (Link's
    // own regression, one point a block) at the newest of them; positive where it puts the host
    // later. Zero without blocks.
    static std::chrono::microseconds fitMovedBy (const std::vector<BlockTiming>& blocks);

    // True where the blocks a time fit rests on leave the run counting against a bound of
    // `bound`; otherwise notes the first place in this run where the host was held back: the
    // latest block, how much of it its process call took (a call that runs long points at the
    // plug-in or at what it calls, a late wake-up at the machine) and how far the fit moved.
    bool kept (const std::vector<BlockTiming>& blocks, std::chrono::microseconds bound, const std::string& where);

    // Runs a case until a run ends with its host's timing kept, or with a failure; `beforeRerun`
    // sets the case up again, `describeThread` says how the host's audio thread was scheduled.
    void runWhileTheHostKeepsTime (const std::function<void()>& caseRun, const std::function<void()>& beforeRerun,
                                   const std::function<std::string()>& describeThread);

private:
    std::optional<std::string> heldBack;
};
