#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A real-time case's bounds hold for the plug-in, not for the machine it runs on. Link's time
// fit takes the clock at each block, so blocks that a busy machine holds back move it: one late
// block among hundreds barely, a late block on a young fit or late blocks in a row by up to
// their lateness and more. The test host knows how late each block went in, so it works out that
// move as Link's filter fits (the blocks' lateness at their process calls, fitted against their
// places, at the newest block) and each sample of the peer's beat is judged with the move taken
// out, against the case's unchanged bound.
//
// A peer follows the plug-in's commits some tens of milliseconds late, and a block held back past
// what a stall tolerance allows may be taken for a stall, after which the plug-in holds a fresh
// fit from that block on. Where the fits a sample may come from moved by amounts more than a
// quarter of the bound apart, the sample cannot tell the plug-in from the machine and is left
// out. A run counts where at least half of its samples were judged; otherwise the case runs
// again, saying so, and a case whose host never let it judge enough fails with a message that
// names the machine, not the plug-in.
class KeptTiming
{
public:
    // Held back longer than this, a block may look like a stall of the host to the plug-in,
    // which then starts a fresh time fit at it.
    static constexpr std::chrono::microseconds mostLate { 15000 };

    // A sample is judged while the fits the plug-in may hold agree within this share of the
    // case's bound (1/4).
    static constexpr int boundShare = 4;

    // A case runs at most this many times while the machine leaves too few samples judged. A
    // virtual machine's host holds it back in spells that last seconds, so each run again waits
    // first.
    static constexpr int maxRuns = 6;

    // The points Link's time fit holds.
    static constexpr int fitPoints = 512;

    // Link broadcasts a session's state at most every 50 ms, so a peer follows a commit made up
    // to that long before, and a little more while Link's threads wake: a peer's beat may come
    // from the fit as it stood at any block that went in this long before the sample.
    static constexpr std::chrono::microseconds peerFollowsWithin { 100000 };

    explicit KeptTiming (std::chrono::milliseconds pauseBeforeRerun = std::chrono::seconds (3))
        : pause (pauseBeforeRerun) {}

    // One of the host's blocks: how long after the host meant it to go in its process call
    // returned, and how long that call took.
    struct BlockTiming
    {
        std::int64_t block = -1;                // counted from the host's first block; -1 for none
        std::chrono::microseconds late { 0 };
        std::chrono::microseconds call { 0 };
        std::chrono::microseconds calledAt { 0 };   // on Link's clock
    };

    // How far the blocks' lateness at their process calls moves a time fit through them (Link's
    // own regression, one point a block) at the newest of them; positive where it puts the host
    // later. Zero without blocks.
    static std::chrono::microseconds fitMovedBy (const std::vector<BlockTiming>& blocks);

    // What the machine did to the fits a peer's beat may come from at `sampledAt`, given the
    // blocks since the plug-in's fit began (at least the last fitPoints): the fit as it stood
    // at each block within peerFollowsWithin of the sample, kept through all the blocks before
    // or started afresh at any of them later than mostLate. Their moves span `low` to `high`.
    struct MachineMove
    {
        std::chrono::microseconds low { 0 }, high { 0 };
        BlockTiming latest;                     // the latest block the fits rest on, for messages

        std::chrono::microseconds middle() const noexcept   { return low + (high - low) / 2; }
    };

    // Where a move of the fit puts a peer against the host's beat, in beats at `bpm`: a fit the
    // machine moved later puts the session's beats that much earlier.
    static double beatsOffBy (std::chrono::microseconds moved, double bpm) noexcept
    {
        return -static_cast<double> (moved.count()) * bpm / 60.0e6;
    }

    static MachineMove machineMove (const std::vector<BlockTiming>& blocks, std::chrono::microseconds sampledAt);

    // One sample of a case, taken at `sampledAt`: the machine's move to take out of it where the
    // fits it may come from agree within a quarter of `bound`; otherwise none, and the run's
    // output names the sample as `where` with why it was left out.
    std::optional<std::chrono::microseconds> judge (const std::vector<BlockTiming>& blocks, std::chrono::microseconds sampledAt,
                                                    std::chrono::microseconds bound, const std::string& where);

    // Runs a case until a run ends with at least half of its samples judged, or with a failure;
    // `beforeRerun` sets the case up again, `describeThread` says how the host's audio thread
    // was scheduled. A run that left samples out says how many it judged.
    void runWhileTheHostKeepsTime (const std::function<void()>& caseRun, const std::function<void()>& beforeRerun,
                                   const std::function<std::string()>& describeThread);

private:
    std::chrono::milliseconds pause;
    int samplesTaken = 0;
    std::vector<std::string> leftOut;
};
