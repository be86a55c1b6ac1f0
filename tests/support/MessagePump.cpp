/*
 * runUntil alternates checking the condition with dispatching one JUCE message, until the
 * condition holds or a deadline on the high-resolution millisecond counter passes; runFor uses a
 * condition that never holds.
 */
#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
    // JUCE's own dispatch step, the one its modal loops use.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

void MessagePump::runFor (int milliseconds)
{
    runUntil ([] { return false; }, milliseconds);
}

bool MessagePump::runUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (condition())
            return true;

        // An empty queue sleeps 1 ms instead of spinning.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    // One last check, so a condition met by the final dispatch still reports true.
    return condition();
}
