#pragma once

#include "tests/host/HostObject.h"

#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>

#include <atomic>

// The host window's side of an editor view: it grants every resize the view asks for and, on
// Linux, hands out the host's run loop.
class TestPlugFrame : public HostObject<Steinberg::IPlugFrame>
{
public:
    // runLoop: the object answering for IRunLoop, or null where the platform has none.
    explicit TestPlugFrame (Steinberg::FUnknown* runLoop);

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    int getResizeRequests() const noexcept              { return resizeRequests; }
    const Steinberg::ViewRect& getLastSize() const      { return lastSize; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;

private:
    Steinberg::IPtr<Steinberg::FUnknown> runLoop;
    Steinberg::ViewRect lastSize {};
    std::atomic<int> resizeRequests { 0 };
};
