/*
 * Counts each name request and copies at most 127 characters plus a terminator into the 128-slot
 * buffer. createInstance clears the out pointer and refuses every request.
 */
#include "tests/host/TestHostApplication.h"

using namespace Steinberg;

tresult PLUGIN_API TestHostApplication::getName (Vst::String128 nameOut)
{
    ++nameRequests;

    int i = 0;
    for (; name[i] != 0 && i < 127; ++i)
        nameOut[i] = static_cast<Vst::TChar> (name[i]);

    nameOut[i] = 0;
    return kResultOk;
}

tresult PLUGIN_API TestHostApplication::createInstance (TUID, TUID, void** obj)
{
    if (obj != nullptr)
        *obj = nullptr;

    return kResultFalse;
}
