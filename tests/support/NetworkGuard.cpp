/*
 * Lists the network interfaces with getifaddrs and reports a private namespace only when every
 * entry is named lo; otherwise requirePrivateNamespace prints why and ends the process with status
 * 3.
 */
#include "support/NetworkGuard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>

bool NetworkGuard::inPrivateNamespace()
{
    ifaddrs* interfaces = nullptr;

    // Failing to list the interfaces counts as not private.
    if (getifaddrs (&interfaces) != 0)
        return false;

    bool onlyLoopback = true;

    // Each interface can appear once per address family; any name other than lo clears the flag.
    for (auto* i = interfaces; i != nullptr; i = i->ifa_next)
        if (std::strcmp (i->ifa_name, "lo") != 0)
            onlyLoopback = false;

    freeifaddrs (interfaces);
    return onlyLoopback;
}

void NetworkGuard::requirePrivateNamespace()
{
    if (inPrivateNamespace())
        return;

    std::fprintf (stderr, "Refusing to run: this process sees network interfaces other than lo.\n"
                          "Run the tests through scripts/test.sh, which enters a private network "
                          "namespace.\n");
    std::exit (3);
}
