#include "tests/host/TestPlugFrame.h"

using namespace Steinberg;

TestPlugFrame::TestPlugFrame (FUnknown* runLoopToOffer)
    : runLoop (runLoopToOffer)
{
}

tresult PLUGIN_API TestPlugFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return kInvalidArgument;

    ++resizeRequests;
    lastSize = *newSize;
    return view->onSize (newSize);
}

tresult PLUGIN_API TestPlugFrame::queryInterface (const TUID queriedIid, void** obj)
{
    if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, IPlugFrame::iid))
    {
        addRef();
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }

    if (runLoop != nullptr)
        return runLoop->queryInterface (queriedIid, obj);

    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API TestPlugFrame::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API TestPlugFrame::release()
{
    const auto remaining = --refCount;

    if (remaining == 0)
        delete this;

    return remaining;
}
