#include "support/NetworkGuard.h"
#include "support/XServerAtoms.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>


int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Link sends multicast: nothing here may run where it could reach a real network. Listing
    // the cases runs none of them.
    if (! ::testing::GTEST_FLAG (list_tests))
        NetworkGuard::requirePrivateNamespace();

    XServerAtoms::prepare();

    // The test thread is the message thread, as the host's UI thread is for the plug-in.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
