#pragma once

#include "mtc/DiruvoVeDav.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace vmr
{

// Ticks any number of time-code generators from one thread, every 0.5 ms. Generators are held
// weakly: their owners may destroy them at any time, and expired entries leave the list one per
// pass. A generator in this list must not also run its own thread or timer.
class SuperPriorityThread : public juce::Thread,
                            public juce::HighResolutionTimer
{
public:
    SuperPriorityThread();
    ~SuperPriorityThread() override;

    SuperPriorityThread (const SuperPriorityThread&) = delete;
    SuperPriorityThread& operator= (const SuperPriorityThread&) = delete;

    void run() override;
    void hiResTimerCallback() override;

    // One pass: ticks every live generator in list order and drops the last expired entry.
    void tickGenerators();

    // Any thread; waits for a running pass to finish.
    void addGenerator (const std::shared_ptr<DiruvoVeDav>& generator);

    // Starts the thread loop.
    void start();

    std::vector<std::weak_ptr<DiruvoVeDav>> generators;
    std::atomic<bool> keepRunning { false };
    std::mutex generatorsMutex;
    std::mutex tickMutex;
};

} // namespace vmr
