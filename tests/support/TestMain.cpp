#include "support/NetworkGuard.h"
#include "support/XServerAtoms.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstring>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    bool listingOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--gtest_list_tests") == 0)
            listingOnly = true;

    // Link sends multicast: nothing here may run where it could reach a real network.
    if (! listingOnly)
        NetworkGuard::requirePrivateNamespace();

    XServerAtoms::prepare();

    // The test thread is the message thread, as the host's UI thread is for the plug-in.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
