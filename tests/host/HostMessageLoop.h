#pragma once

#include <chrono>
#include <functional>

// The host's UI thread while it waits: a Windows host keeps dispatching its thread's messages,
// which is the only way the plug-in's timers and async callbacks reach it there. On Linux the
// plug-in runs its own message thread, so waiting is plain sleeping. Call it only from the
// thread that created the plug-in.
namespace HostMessageLoop
{
// Runs the loop for the whole duration.
void runFor (std::chrono::milliseconds duration);

// Runs the loop until the condition holds, checking it between passes; false if it still did
// not hold when the timeout ran out.
bool runUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);
}
