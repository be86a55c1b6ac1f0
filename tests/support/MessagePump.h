#pragma once

#include <functional>

// Runs the JUCE message loop on the calling (message) thread, as a host's UI loop would.
struct MessagePump
{
    static void runFor (int milliseconds);

    // Returns true as soon as the condition holds, false if it still fails after the timeout.
    static bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
};
