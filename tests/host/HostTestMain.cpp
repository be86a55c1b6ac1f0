#include <gtest/gtest.h>

#if ! defined (_WIN32)
 #include "support/NetworkGuard.h"
 #include "support/XServerAtoms.h"
#endif

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Loading the plug-in starts Link, which sends multicast: only inside a private namespace.
    // Listing the tests loads nothing.
   #if ! defined (_WIN32)
    if (! ::testing::GTEST_FLAG (list_tests))
        NetworkGuard::requirePrivateNamespace();

    // The editor's window needs the atoms a desktop would have, before the plug-in opens the display.
    XServerAtoms::prepare();
   #endif

    return RUN_ALL_TESTS();
}
