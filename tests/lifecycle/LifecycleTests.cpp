#include "plugin/OrvaneAudioProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>

namespace
{
    int threadCount()
    {
        int count = 0;

        if (auto* dir = opendir ("/proc/self/task"))
        {
            while (auto* entry = readdir (dir))
                if (entry->d_name[0] != '.')
                    ++count;

            closedir (dir);
        }

        return count;
    }

    bool threadCountSettlesAt (int expected)
    {
        // Joined threads leave /proc a moment after join returns.
        return MessagePump::runUntil ([&] { return threadCount() == expected; }, 2000);
    }
}

TEST (ProcessorLifecycle, HundredProcessorsInARowLeaveNoThreadBehind)
{
    // The first processor starts JUCE's shared timer thread, which lives on; count after it.
    std::make_unique<OrvaneAudioProcessor>().reset();
    MessagePump::runFor (50);
    const int baseline = threadCount();

    for (int i = 0; i < 100; ++i)
    {
        auto p = std::make_unique<OrvaneAudioProcessor>();

        // Every tenth one also switches Link on, so discovery starts and stops too.
        if (i % 10 == 0)
            p->timerCallback();

        EXPECT_GT (threadCount(), baseline) << "Link starts its threads in its constructor";
        p.reset();
    }

    EXPECT_TRUE (threadCountSettlesAt (baseline)) << "threads now: " << threadCount() << ", before: " << baseline;
}

TEST (ProcessorLifecycle, ProcessorsWithEditorsComeAndGoCleanly)
{
    const auto openAndClose = []
    {
        auto p = std::make_unique<OrvaneAudioProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
        MessagePump::runFor (5);
        editor.reset();
        p.reset();
    };

    // The first editor may start JUCE's own long-lived helpers; count after it.
    openAndClose();
    MessagePump::runFor (50);
    const int baseline = threadCount();

    for (int i = 0; i < 10; ++i)
        openAndClose();

    EXPECT_TRUE (threadCountSettlesAt (baseline)) << "threads now: " << threadCount() << ", before: " << baseline;
}
