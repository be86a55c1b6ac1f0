/*
 * Grants each resize by recording the requested size and passing it straight to the view's onSize,
 * whose answer becomes the frame's. queryInterface falls back to the run loop given at
 * construction for interfaces the frame lacks.
 */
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
    const auto result = HostObject::queryInterface (queriedIid, obj);

    // What the frame itself lacks, the run loop may offer.
    if (result == kNoInterface && runLoop != nullptr)
        return runLoop->queryInterface (queriedIid, obj);

    return result;
}
