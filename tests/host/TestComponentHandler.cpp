/*
 * Answers every controller callback with kResultOk. Only performEdit and restartComponent leave a
 * trace, by bumping the counts the tests read.
 */
#include "tests/host/TestComponentHandler.h"

using namespace Steinberg;

tresult PLUGIN_API TestComponentHandler::beginEdit (Vst::ParamID)                     { return kResultOk; }
tresult PLUGIN_API TestComponentHandler::performEdit (Vst::ParamID, Vst::ParamValue)  { ++edits; return kResultOk; }
tresult PLUGIN_API TestComponentHandler::endEdit (Vst::ParamID)                       { return kResultOk; }
tresult PLUGIN_API TestComponentHandler::restartComponent (int32)                     { ++restarts; return kResultOk; }
