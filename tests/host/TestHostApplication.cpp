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

tresult PLUGIN_API TestHostApplication::queryInterface (const TUID queriedIid, void** obj)
{
    if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, Vst::IHostApplication::iid))
    {
        addRef();
        *obj = static_cast<Vst::IHostApplication*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API TestHostApplication::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API TestHostApplication::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}
