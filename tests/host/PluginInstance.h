#pragma once

#include "tests/host/EmptyParameterChanges.h"
#include "tests/host/TestComponentHandler.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <cstdint>
#include <string>
#include <vector>

// One plug-in instance driven the way a host drives it: the component created from the factory
// and initialised with the host context, its controller created from the class ID the component
// names, the two connected through their connection points, then processing set up and blocks
// processed with a transport context. Every step is a call of its own so tests can stop between.
class PluginInstance
{
public:
    PluginInstance (Steinberg::IPluginFactory& factory, Steinberg::Vst::IHostApplication& host);
    ~PluginInstance();

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    // Component, then controller; false with getLastError() at the first step that fails.
    bool createComponent();
    bool createController();
    bool create()   { return createComponent() && createController(); }

    // setupProcessing, the output bus activated, setActive and setProcessing, as hosts do. The
    // process mode goes to setupProcessing and into every block: kOffline for a bounce.
    bool startProcessing (double sampleRate, Steinberg::int32 maxSamplesPerBlock,
                          Steinberg::int32 mode = Steinberg::Vst::kRealtime);
    void stopProcessing();
    bool isProcessing() const noexcept  { return processing; }

    // One block. The output buffers are filled with a non-zero marker first, so a block the
    // plug-in leaves alone does not pass for silence.
    Steinberg::tresult process (Steinberg::int32 numSamples,
                                Steinberg::Vst::ProcessContext* context,
                                Steinberg::Vst::IEventList* events);

    const std::vector<std::vector<float>>& getOutput() const noexcept   { return output; }
    bool lastOutputIsSilent() const;

    std::vector<std::uint8_t> getState();
    Steinberg::tresult setState (const std::vector<std::uint8_t>& state);

    // Stops processing, disconnects, terminates and releases both halves; safe to call twice.
    void destroy();

    // A transport position as hosts report it: 4/4, the beat position derived from the sample
    // position and the tempo, host system time from the steady clock.
    static Steinberg::Vst::ProcessContext makeProcessContext (double sampleRate, double tempo,
                                                              Steinberg::int64 projectTimeSamples,
                                                              bool playing);

    Steinberg::Vst::IComponent* getComponent() const noexcept             { return component.get(); }
    Steinberg::Vst::IAudioProcessor* getProcessor() const noexcept        { return processor.get(); }
    Steinberg::Vst::IEditController* getController() const noexcept       { return controller.get(); }
    TestComponentHandler& getComponentHandler() const noexcept            { return *componentHandler; }
    const std::string& getLastError() const noexcept                      { return lastError; }

private:
    bool fail (const std::string& message);

    Steinberg::IPluginFactory& factory;
    Steinberg::Vst::IHostApplication& host;

    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentConnection, controllerConnection;
    Steinberg::IPtr<TestComponentHandler> componentHandler;
    Steinberg::IPtr<EmptyParameterChanges> inputChanges, outputChanges;

    bool componentInitialised = false, controllerInitialised = false, connected = false;
    bool active = false, processing = false;
    Steinberg::int32 processMode = Steinberg::Vst::kRealtime;
    Steinberg::int32 lastBlockSize = 0;

    std::vector<std::vector<float>> output;
    std::vector<float*> outputPointers;
    std::string lastError;
};
