/*
 * Declares a component handler that accepts every edit and restart call and counts performEdit and
 * restartComponent calls. The counters are atomic, so the getters can read them without a lock.
 * beginEdit and endEdit are accepted but not counted.
 */
#pragma once

#include "tests/host/HostObject.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>

// The controller's channel back to the host; counts what the controller reports.
class TestComponentHandler : public HostObject<Steinberg::Vst::IComponentHandler>
{
public:
    TestComponentHandler() = default;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    int getEditCount() const noexcept       { return edits; }
    int getRestartCount() const noexcept    { return restarts; }

private:
    std::atomic<int> edits { 0 }, restarts { 0 };
};
