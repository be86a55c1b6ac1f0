#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>

// The controller's channel back to the host; counts what the controller reports.
// Destroyed by its own release(), never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TestComponentHandler : public Steinberg::Vst::IComponentHandler
{
public:
    TestComponentHandler() = default;
    virtual ~TestComponentHandler() = default;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    int getEditCount() const noexcept       { return edits; }
    int getRestartCount() const noexcept    { return restarts; }

private:
    std::atomic<Steinberg::uint32> refCount { 1 };
    std::atomic<int> edits { 0 }, restarts { 0 };
};
#pragma GCC diagnostic pop
