#pragma once

#include "tests/host/HostObject.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <atomic>

// The host context handed to the factory, the component and the controller.
class TestHostApplication : public HostObject<Steinberg::Vst::IHostApplication>
{
public:
    TestHostApplication() = default;

    static constexpr const char* name = "Vemra Test Host";

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 nameOut) override;

    // Messages between component and controller go directly through their connection points,
    // so this host offers no objects of its own.
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    int getNameRequests() const noexcept    { return nameRequests; }

private:
    std::atomic<int> nameRequests { 0 };
};
