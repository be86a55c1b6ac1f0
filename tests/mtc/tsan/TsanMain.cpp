#include "support/NetworkGuard.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cstring>

// The test main of tests/support without the X server set-up: this program links only juce_core
// and juce_events, built with ThreadSanitizer.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    bool listingOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--gtest_list_tests") == 0)
            listingOnly = true;

    if (! listingOnly)
        NetworkGuard::requirePrivateNamespace();

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
