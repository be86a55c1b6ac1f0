/*
 * Drives one plug-in through the host sequence. createComponent finds and initialises the audio
 * module, and createController gets or creates the controller, connects the two and passes it the
 * component state. startProcessing sets up and activates the plug-in, process runs blocks into
 * buffers owned here, and destroy unwinds everything in reverse. Flags record which steps
 * succeeded so that stopProcessing and destroy undo only those, and a failing step stores its
 * message through fail and returns false.
 */
#include "tests/host/PluginInstance.h"

#include "tests/host/MemoryStream.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Steinberg;

// The handler and both parameter-change lists live as long as the instance; owned adopts the
// reference each new returns.
PluginInstance::PluginInstance (IPluginFactory& factoryToUse, Vst::IHostApplication& hostToUse)
    : factory (factoryToUse),
      host (hostToUse),
      componentHandler (owned (new TestComponentHandler())),
      inputChanges (owned (new EmptyParameterChanges())),
      outputChanges (owned (new EmptyParameterChanges()))
{
}

// Tearing down here means a test that fails between steps still stops processing and terminates
// whatever was initialised.
PluginInstance::~PluginInstance()
{
    destroy();
}

bool PluginInstance::fail (const std::string& message)
{
    lastError = message;
    return false;
}

bool PluginInstance::createComponent()
{
    PClassInfo info {};
    int32 componentIndex = -1;

    // The loop does not stop at a match, so the last audio module class wins: if classes 0 and 2
    // are both audio modules, index 2 is used.
    for (int32 i = 0; i < factory.countClasses(); ++i)
        if (factory.getClassInfo (i, &info) == kResultOk && std::string (info.category) == kVstAudioEffectClass)
            componentIndex = i;

    if (componentIndex < 0)
        return fail ("the factory offers no audio module class");

    // Fetched again because info now holds the last class the loop visited, not the chosen one.
    factory.getClassInfo (componentIndex, &info);

    Vst::IComponent* created = nullptr;
    if (factory.createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&created)) != kResultOk
        || created == nullptr)
        return fail ("createInstance for the component failed");

    component = owned (created);

    if (component->initialize (&host) != kResultOk)
        return fail ("the component's initialize failed");

    // Set only once initialize succeeds, so destroy never terminates a component whose initialize
    // failed; that component is still released.
    componentInitialised = true;

    processor = FUnknownPtr<Vst::IAudioProcessor> (component);
    if (processor == nullptr)
        return fail ("the component offers no IAudioProcessor");

    componentConnection = FUnknownPtr<Vst::IConnectionPoint> (component);
    return true;
}

bool PluginInstance::createController()
{
    if (component == nullptr)
        return fail ("no component");

    // A component may be its own controller; this one names a separate class.
    controller = FUnknownPtr<Vst::IEditController> (component);

    if (controller == nullptr)
    {
        TUID controllerId {};
        if (component->getControllerClassId (controllerId) != kResultOk)
            return fail ("getControllerClassId failed");

        Vst::IEditController* created = nullptr;
        if (factory.createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&created)) != kResultOk
            || created == nullptr)
            return fail ("createInstance for the controller failed");

        controller = owned (created);

        if (controller->initialize (&host) != kResultOk)
            return fail ("the controller's initialize failed");

        controllerInitialised = true;
    }

    controller->setComponentHandler (componentHandler.get());
    controllerConnection = FUnknownPtr<Vst::IConnectionPoint> (controller);

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        if (componentConnection->connect (controllerConnection) != kResultOk
            || controllerConnection->connect (componentConnection) != kResultOk)
            return fail ("connecting component and controller failed");

        connected = true;
    }

    // The controller learns the component's state before the host shows anything.
    auto stream = owned (new MemoryStream());
    // A failing getState is not an error; the controller just gets no state.
    if (component->getState (stream) == kResultOk)
    {
        // getState left the position at the end; without rewinding, setComponentState would read
        // nothing.
        stream->seek (0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState (stream);
    }

    return true;
}

bool PluginInstance::startProcessing (double sampleRate, int32 maxSamplesPerBlock, int32 mode)
{
    if (processor == nullptr)
        return fail ("no component");

    processMode = mode;

    Vst::ProcessSetup setup {};
    setup.processMode = mode;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = maxSamplesPerBlock;
    setup.sampleRate = sampleRate;

    // Setup comes first; the buses are activated and the component made active only afterwards.
    if (processor->setupProcessing (setup) != kResultOk)
        return fail ("setupProcessing failed");

    for (int32 bus = 0; bus < component->getBusCount (Vst::kAudio, Vst::kOutput); ++bus)
        if (component->activateBus (Vst::kAudio, Vst::kOutput, bus, true) != kResultOk)
            return fail ("activateBus for an audio output failed");

    Vst::BusInfo info {};
    int32 channels = 0;
    // The buffers follow only bus 0. If its info is unavailable, channels is 0 and process accepts
    // nothing but zero-sample blocks.
    if (component->getBusInfo (Vst::kAudio, Vst::kOutput, 0, info) == kResultOk)
        channels = info.channelCount;

    // One vector per channel, each maxSamplesPerBlock long: stereo at 512 gives two vectors of 512
    // floats.
    output.assign (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (maxSamplesPerBlock)));
    // Rebuilt because assign replaced the vectors whose data the old pointers referred to.
    outputPointers.clear();
    for (auto& channel : output)
        outputPointers.push_back (channel.data());

    if (component->setActive (true) != kResultOk)
        return fail ("setActive (true) failed");

    // Set before setProcessing so that stopProcessing still calls setActive (false) if
    // setProcessing fails.
    active = true;

    if (processor->setProcessing (true) != kResultOk)
        return fail ("setProcessing (true) failed");

    processing = true;
    return true;
}

void PluginInstance::stopProcessing()
{
    // Reverses startProcessing, but only for the steps that succeeded; clearing both flags makes a
    // second call do nothing.
    if (processing)
        processor->setProcessing (false);

    if (active)
        component->setActive (false);

    processing = false;
    active = false;
}

tresult PluginInstance::process (int32 numSamples, Vst::ProcessContext* context, Vst::IEventList* events)
{
    // The capacity is the channel length set by startProcessing, so a block longer than
    // maxSamplesPerBlock is rejected instead of overrunning the buffers.
    const auto capacity = output.empty() ? 0 : static_cast<int32> (output.front().size());

    if (processor == nullptr || numSamples < 0 || numSamples > capacity)
        return kInvalidArgument;

    for (auto& channel : output)
        std::fill (channel.begin(), channel.end(), 1.0f);

    Vst::AudioBusBuffers outputBus;
    outputBus.numChannels = static_cast<int32> (output.size());
    outputBus.silenceFlags = 0;
    outputBus.channelBuffers32 = outputPointers.data();

    Vst::ProcessData data;
    data.processMode = processMode;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 0;
    data.inputs = nullptr;
    // Only one output bus is passed, however many the component has activated.
    data.numOutputs = 1;
    data.outputs = &outputBus;
    data.inputParameterChanges = inputChanges.get();
    data.outputParameterChanges = outputChanges.get();
    data.inputEvents = events;
    data.outputEvents = nullptr;
    data.processContext = context;

    // Recorded before the call, so lastOutputIsSilent checks this block's length even if process
    // fails.
    lastBlockSize = numSamples;
    return processor->process (data);
}

bool PluginInstance::lastOutputIsSilent() const
{
    // Checks the first lastBlockSize samples of every channel; with no channels or a zero-sample
    // block it reports silence.
    for (auto& channel : output)
        for (int32 i = 0; i < lastBlockSize; ++i)
            if (channel[static_cast<size_t> (i)] != 0.0f)
                return false;

    return true;
}

std::vector<std::uint8_t> PluginInstance::getState()
{
    // An empty vector can mean no component, a failed getState or an empty state; callers can't
    // tell these apart.
    if (component == nullptr)
        return {};

    auto stream = owned (new MemoryStream());

    if (component->getState (stream) != kResultOk)
        return {};

    return stream->getData();
}

tresult PluginInstance::setState (const std::vector<std::uint8_t>& state)
{
    if (component == nullptr)
        return kNotInitialized;

    auto stream = owned (new MemoryStream (state));
    const auto result = component->setState (stream);

    // Hosts hand the same state to the controller so it can show it.
    if (result == kResultOk && controller != nullptr)
    {
        // Rewound because component->setState left the position wherever it stopped reading.
        stream->seek (0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState (stream);
    }

    return result;
}

void PluginInstance::destroy()
{
    // Processing stops before disconnecting, and the controller is terminated before the
    // component.
    stopProcessing();

    if (connected)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
        connected = false;
    }

    componentConnection = nullptr;
    controllerConnection = nullptr;

    if (controller != nullptr)
    {
        controller->setComponentHandler (nullptr);

        if (controllerInitialised)
            controller->terminate();
    }

    controllerInitialised = false;
    controller = nullptr;

    // A second destroy finds every flag cleared and the pointers null, so it makes no further
    // plug-in calls.
    if (componentInitialised)
        component->terminate();

    componentInitialised = false;
    processor = nullptr;
    component = nullptr;
}

Vst::ProcessContext PluginInstance::makeProcessContext (double sampleRate, double tempo,
                                                        int64 projectTimeSamples, bool playing)
{
    Vst::ProcessContext context {};
    context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid
                  | Vst::ProcessContext::kProjectTimeMusicValid | Vst::ProcessContext::kBarPositionValid
                  | Vst::ProcessContext::kSystemTimeValid | Vst::ProcessContext::kContTimeValid;

    if (playing)
        context.state |= Vst::ProcessContext::kPlaying;

    context.sampleRate = sampleRate;
    context.projectTimeSamples = projectTimeSamples;
    context.continousTimeSamples = projectTimeSamples;
    context.tempo = tempo;
    // Beats from samples: 96000 samples at 48000 Hz and 120 bpm is 2 s, or 4 quarter notes, and
    // the bar start is floor (4 / 4) x 4 = 4; 72000 samples give 3 beats and bar position 0.
    context.projectTimeMusic = static_cast<double> (projectTimeSamples) / sampleRate * tempo / 60.0;
    context.barPositionMusic = std::floor (context.projectTimeMusic / 4.0) * 4.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    // Nanoseconds since the steady clock's epoch, so the values only increase within a run.
    context.systemTime = std::chrono::duration_cast<std::chrono::nanoseconds> (
                             std::chrono::steady_clock::now().time_since_epoch()).count();
    return context;
}
