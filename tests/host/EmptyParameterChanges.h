#pragma once

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <atomic>

// A block's parameter changes when the host has none: hosts pass an empty list rather than
// none at all, and output changes are accepted and dropped.
// Destroyed by its own release(), never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class EmptyParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    EmptyParameterChanges() = default;
    virtual ~EmptyParameterChanges() = default;

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                    Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    std::atomic<Steinberg::uint32> refCount { 1 };
};
#pragma GCC diagnostic pop
