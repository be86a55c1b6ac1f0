/*
 * Holds one Link instance for the peer's whole life, switched on when the peer is made and off
 * when it goes. Each query captures the app session state afresh, and the waits poll the peer
 * count while running the host's message loop, so the plug-in's timer messages are dispatched
 * meanwhile.
 */
#include "tests/host/LinkPeer.h"

#include "tests/host/HostMessageLoop.h"

#include <ableton/Link.hpp>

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
    return HostMessageLoop::runUntil ([&] { return getNumPeers() == wanted; }, timeout);
}

bool LinkPeer::numPeersStaysAt (std::size_t expected, std::chrono::milliseconds duration) const
{
    const auto changed = HostMessageLoop::runUntil ([&] { return getNumPeers() != expected; }, duration);
    // runUntil reports whether the count left `expected` within the duration, so staying at it is
    // the negation.
    return ! changed;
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
