#pragma once

#include "tests/host/HostObject.h"

#include <pluginterfaces/vst/ivstparameterchanges.h>

// A block's parameter changes when the host has none: hosts pass an empty list rather than
// none at all, and output changes are accepted and dropped.
class EmptyParameterChanges : public HostObject<Steinberg::Vst::IParameterChanges>
{
public:
    EmptyParameterChanges() = default;

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                    Steinberg::int32& index) override;
};
