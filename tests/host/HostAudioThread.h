#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A host's audio thread: runs the host's block loop on a thread of its own, raised as far as the
// machine allows, as a DAW raises its audio thread; a busy machine then does not hold blocks back
// by tens of milliseconds.
class HostAudioThread
{
public:
    HostAudioThread() = default;
    ~HostAudioThread()  { join(); }

    HostAudioThread (const HostAudioThread&) = delete;
    HostAudioThread& operator= (const HostAudioThread&) = delete;

    void start (std::function<void()> blockLoop);
    void join();

    // Waits on the calling thread until Link's clock reads `deadline` (microseconds), as closely
    // as the platform's sleep allows.
    static void sleepUntil (std::chrono::duration<double, std::micro> deadline);

    // How the thread got its priority, for messages: where it has none above the ordinary, a
    // busy machine holds its blocks back.
    const char* describePriority() const noexcept;

private:
    enum class Priority { notYetSet, realTime, raised, ordinary };

    std::atomic<Priority> priority { Priority::notYetSet };
    std::thread thread;
};
