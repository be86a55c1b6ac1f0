#pragma once

// Refuses to run a test program unless it sits in a private network namespace with nothing but
// the loopback interface, so Link's multicast can never leave the machine.
struct NetworkGuard
{
    static bool inPrivateNamespace();
    static void requirePrivateNamespace();
};
