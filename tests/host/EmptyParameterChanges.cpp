/*
 * Reports no parameter queues; adding one yields a null queue and index 0, so any output change is
 * dropped.
 */
#include "tests/host/EmptyParameterChanges.h"

using namespace Steinberg;

int32 PLUGIN_API EmptyParameterChanges::getParameterCount()                      { return 0; }
Vst::IParamValueQueue* PLUGIN_API EmptyParameterChanges::getParameterData (int32) { return nullptr; }

Vst::IParamValueQueue* PLUGIN_API EmptyParameterChanges::addParameterData (const Vst::ParamID&, int32& index)
{
    index = 0;
    return nullptr;
}
