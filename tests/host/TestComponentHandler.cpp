#include "tests/host/TestComponentHandler.h"

using namespace Steinberg;

tresult PLUGIN_API TestComponentHandler::beginEdit (Vst::ParamID)                     { return kResultOk; }
tresult PLUGIN_API TestComponentHandler::performEdit (Vst::ParamID, Vst::ParamValue)  { ++edits; return kResultOk; }
tresult PLUGIN_API TestComponentHandler::endEdit (Vst::ParamID)                       { return kResultOk; }
tresult PLUGIN_API TestComponentHandler::restartComponent (int32)                     { ++restarts; return kResultOk; }

tresult PLUGIN_API TestComponentHandler::queryInterface (const TUID queriedIid, void** obj)
{
    if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, Vst::IComponentHandler::iid))
    {
        addRef();
        *obj = static_cast<Vst::IComponentHandler*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API TestComponentHandler::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API TestComponentHandler::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}
