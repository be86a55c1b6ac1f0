#include "tests/host/EmptyParameterChanges.h"

using namespace Steinberg;

int32 PLUGIN_API EmptyParameterChanges::getParameterCount()                      { return 0; }
Vst::IParamValueQueue* PLUGIN_API EmptyParameterChanges::getParameterData (int32) { return nullptr; }

Vst::IParamValueQueue* PLUGIN_API EmptyParameterChanges::addParameterData (const Vst::ParamID&, int32& index)
{
    index = 0;
    return nullptr;
}

tresult PLUGIN_API EmptyParameterChanges::queryInterface (const TUID queriedIid, void** obj)
{
    if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, Vst::IParameterChanges::iid))
    {
        addRef();
        *obj = static_cast<Vst::IParameterChanges*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API EmptyParameterChanges::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API EmptyParameterChanges::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}
