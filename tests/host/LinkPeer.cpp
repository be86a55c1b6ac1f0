#include "tests/host/LinkPeer.h"

#include <ableton/Link.hpp>

#include <thread>

LinkPeer::LinkPeer (double tempo)
    : link (std::make_unique<ableton::Link> (tempo))
{
    link->enable (true);
}

LinkPeer::~LinkPeer()
{
    link->enable (false);
}

std::size_t LinkPeer::getNumPeers() const
{
    return link->numPeers();
}

bool LinkPeer::waitForNumPeers (std::size_t wanted, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;

    for (;;)
    {
        if (getNumPeers() == wanted)
            return true;

        if (std::chrono::steady_clock::now() >= deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

bool LinkPeer::numPeersStaysAt (std::size_t expected, std::chrono::milliseconds duration) const
{
    const auto deadline = std::chrono::steady_clock::now() + duration;

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (getNumPeers() != expected)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return getNumPeers() == expected;
}

double LinkPeer::getTempo() const
{
    return link->captureAppSessionState().tempo();
}

double LinkPeer::getBeatNow (double quantum) const
{
    return link->captureAppSessionState().beatAtTime (link->clock().micros(), quantum);
}

double LinkPeer::getPhaseNow (double quantum) const
{
    return link->captureAppSessionState().phaseAtTime (link->clock().micros(), quantum);
}

std::chrono::microseconds LinkPeer::getClockNow() const
{
    return link->clock().micros();
}

double LinkPeer::getBeatAt (std::chrono::microseconds time, double quantum) const
{
    return link->captureAppSessionState().beatAtTime (time, quantum);
}
