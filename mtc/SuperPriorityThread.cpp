#include "mtc/SuperPriorityThread.h"

#include <chrono>
#include <optional>
#include <thread>

namespace vmr
{

SuperPriorityThread::SuperPriorityThread()
    : juce::Thread ("MTC tick thread")
{
}

SuperPriorityThread::~SuperPriorityThread()
{
    stopTimer();
    keepRunning.exchange (false);
    stopThread (100);
}

void SuperPriorityThread::run()
{
    while (keepRunning.load())
    {
        tickGenerators();
        std::this_thread::sleep_until (std::chrono::steady_clock::now() + std::chrono::microseconds (500));
    }
}

void SuperPriorityThread::hiResTimerCallback()
{
    tickGenerators();
}

void SuperPriorityThread::tickGenerators()
{
    // The other driver is in a pass: skip this turn rather than wait.
    std::unique_lock<std::mutex> tickLock (tickMutex, std::try_to_lock);

    if (! tickLock.owns_lock())
        return;

    const std::lock_guard<std::mutex> listLock (generatorsMutex);
    std::optional<size_t> expiredIndex;

    for (size_t i = 0; i < generators.size(); ++i)
    {
        // Held across the tick: an owner that lets go meanwhile destroys it here, after the tick.
        if (const auto generator = generators[i].lock())
            generator->tick();
        else
            expiredIndex = i;
    }

    if (expiredIndex)
        generators.erase (generators.begin() + (std::ptrdiff_t) *expiredIndex);

    tickLock.unlock();
}

void SuperPriorityThread::addGenerator (const std::shared_ptr<DiruvoVeDav>& generator)
{
    const std::lock_guard<std::mutex> listLock (generatorsMutex);
    generators.push_back (generator);
}

void SuperPriorityThread::start()
{
    keepRunning = true;
    startThread();
}

} // namespace vmr
