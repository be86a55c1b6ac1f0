#pragma once

#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>

namespace ableton { class Link; }

// An independent Link peer on the test's own network namespace: it watches the plug-in's Link
// session from outside, as another Link application on the network would.
class LinkPeer
{
public:
    explicit LinkPeer (double tempo = 120.0);
    ~LinkPeer();

    LinkPeer (const LinkPeer&) = delete;
    LinkPeer& operator= (const LinkPeer&) = delete;

    std::size_t getNumPeers() const;

    // Both wait on the host's message loop (HostMessageLoop), as a host's UI thread would.
    // Polls until the peer count equals the wanted one; false if it did not within the timeout.
    bool waitForNumPeers (std::size_t wanted, std::chrono::milliseconds timeout) const;

    // True if the peer count stayed at the given one for the whole duration.
    bool numPeersStaysAt (std::size_t expected, std::chrono::milliseconds duration) const;

    // The session as this peer sees it now.
    double getTempo() const;
    double getBeatNow (double quantum) const;
    double getPhaseNow (double quantum) const;

    // Link's clock, shared by every Link instance in the process, and the beat at one of its times.
    std::chrono::microseconds getClockNow() const;
    double getBeatAt (std::chrono::microseconds time, double quantum) const;

    ableton::Link& getLink() noexcept   { return *link; }

private:
    std::unique_ptr<ableton::Link> link;
};

// How far a peer's beat is from the host's within a 4-beat bar: Link shares the beat only within
// the quantum, so peers may count whole bars differently.
inline double beatOffsetInBar (double peerBeat, double hostBeat)
{
    const auto offset = std::fmod (peerBeat - hostBeat, 4.0);
    return offset >= 2.0 ? offset - 4.0 : (offset < -2.0 ? offset + 4.0 : offset);
}
