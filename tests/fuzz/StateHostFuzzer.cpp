// Feeds arbitrary plug-in state blocks through the whole VST 3 path a host takes when it loads a
// project: the stream it stored (the block followed by JUCE's private trailer) handed to
// IComponent::setState of the built module, then saved and restored again: the saved text must
// pass the plug-in's state check and restore to the same bytes, its setting included.
//
// Input: one byte that chooses the trailer, then the plug-in's block. The trailer is framed here
// with a size field that matches its contents and holds a ValueTree JUCE can read, as JUCE writes
// it. Both are read by JUCE's wrapper before the plug-in sees anything, without a check of their
// own: a damaged size field makes it read outside the stream and damaged contents make
// ValueTree::readFromData trust element counts, so no plug-in code can guard either. Fuzzing
// them would only find those faults again; the plug-in's own block is what is fuzzed in full.

#include "plugin/StateTextValidator.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/StateBlock.h"
#include "tests/host/TestHostApplication.h"
#include "tests/host/Vst3Module.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "state host fuzzer: %s\n", what);
        std::abort();
    }

    struct Host
    {
        Vst3Module module;
        IPtr<IPluginFactory> factory;
        IPtr<TestHostApplication> application;
        PluginInstance* instance = nullptr;
        std::vector<std::uint8_t> freshState;
    };

    Host* host = nullptr;

    void leaveHost()
    {
        // As a host closing its project: the instance first, then the module.
        delete host->instance;
        host->factory = nullptr;
        host->module.unload();
        delete host;
        host = nullptr;
    }

    void enterHost()
    {
        host = new Host();

        if (! host->module.load (Vst3Module::getDefaultModulePath()))
            fail (host->module.getLastError().c_str());

        host->factory = host->module.getFactory();
        host->application = owned (new TestHostApplication());

        if (host->factory == nullptr)
            fail ("the module offers no factory");

        FUnknownPtr<IPluginFactory3> factory3 (host->factory);
        if (factory3 == nullptr || factory3->setHostContext (host->application) != kResultTrue)
            fail ("the factory takes no host context");

        host->instance = new PluginInstance (*host->factory, *host->application);

        if (! host->instance->createComponent())
            fail (host->instance->getLastError().c_str());

        host->freshState = host->instance->getState();
        std::atexit (leaveHost);
    }

    void appendLittleEndian (std::vector<std::uint8_t>& bytes, std::uint64_t value, int numBytes)
    {
        for (int i = 0; i < numBytes; ++i)
            bytes.push_back (static_cast<std::uint8_t> ((value >> (8 * i)) & 0xff));
    }

    // JUCE's trailer: eight zero bytes, the private data, its size as 64 bits, the identifier.
    // The private data is JUCE's tree "JUCEPrivateData" with a "Bypass" value of a kind the
    // selector picks; selector 0 leaves the trailer out, 1 writes one with no private data.
    void appendTrailer (std::vector<std::uint8_t>& stream, std::uint8_t selector)
    {
        const auto kind = selector % 6;

        if (kind == 0)
            return;

        std::vector<std::uint8_t> privateData;

        if (kind > 1)
        {
            const auto appendString = [&privateData] (const char* text)
            {
                privateData.insert (privateData.end(), text, text + std::strlen (text) + 1);
            };

            appendString (StateBlock::trailerIdentifier);
            privateData.insert (privateData.end(), { 1, 1 });   // one property
            appendString ("Bypass");

            switch (kind)
            {
                case 2:  privateData.insert (privateData.end(), { 1, 1, 3 }); break;   // false
                case 3:  privateData.insert (privateData.end(), { 1, 1, 2 }); break;   // true
                case 4:  privateData.insert (privateData.end(), { 1, 5, 1 });          // an int
                         appendLittleEndian (privateData, selector >> 3, 4); break;
                default: privateData.insert (privateData.end(), { 1, 1, 9 }); break;   // undefined
            }

            privateData.push_back (0);   // no children
        }

        appendLittleEndian (stream, 0, 8);
        stream.insert (stream.end(), privateData.begin(), privateData.end());
        appendLittleEndian (stream, privateData.size(), 8);
        stream.insert (stream.end(), StateBlock::trailerIdentifier,
                      StateBlock::trailerIdentifier + std::strlen (StateBlock::trailerIdentifier));
    }

    void checkSavedState (const std::vector<std::uint8_t>& saved)
    {
        const auto xml = StateBlock::readXml (saved);

        if (! xml.has_value())
            fail ("the saved state has no sound block");

        const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <";

        if (xml->compare (0, declaration.size(), declaration) != 0)
            fail ("the saved text does not start with the declaration and the root");

        if (xml->find ("linkenabled=\"") == std::string::npos)
            fail ("the saved text holds no setting");

        // What the plug-in writes must pass the check its restore applies: a refused block would
        // come back with Link on.
        if (! StateTextValidator::isTextAcceptable (xml->data(), xml->size()))
            fail ("the saved text is refused by the state check");
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    enterHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return -1;

    auto& instance = *host->instance;

    // Every input starts from a fresh instance's state, so a crash reproduces from its input alone.
    instance.setState (host->freshState);

    std::vector<std::uint8_t> stream (data + 1, data + size);
    appendTrailer (stream, data[0]);
    instance.setState (stream);

    const auto saved = instance.getState();
    checkSavedState (saved);

    // What a save writes restores to the same state.
    if (instance.setState (saved) != kResultTrue)
        fail ("a saved state is not taken back");

    if (instance.getState() != saved)
        fail ("a saved state does not save back to the same bytes");

    return 0;
}
