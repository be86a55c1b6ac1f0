// Feeds arbitrary bytes to the processor's state restore, as a host loading a damaged or foreign
// project would, then saves again and checks that the saved block is still well-formed, passes the
// check a restore applies, and restores the same setting.

#include "plugin/OrvaneAudioProcessor.h"
#include "plugin/StateTextValidator.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
    constexpr const char* declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "state fuzzer: %s\n", what);
        std::abort();
    }

    std::uint32_t readLittleEndian (const std::uint8_t* bytes)
    {
        return (std::uint32_t) bytes[0] | ((std::uint32_t) bytes[1] << 8)
             | ((std::uint32_t) bytes[2] << 16) | ((std::uint32_t) bytes[3] << 24);
    }

    // Checks the layout of a saved block and returns its text.
    juce::String checkSavedBlock (const juce::MemoryBlock& saved, bool linkEnabled)
    {
        const auto* bytes = static_cast<const std::uint8_t*> (saved.getData());
        const auto size = saved.getSize();

        if (size < 9)                                              fail ("saved block shorter than 9 bytes");
        if (readLittleEndian (bytes) != 0x21324356)                fail ("saved block has the wrong magic number");
        if (readLittleEndian (bytes + 4) != size - 9)              fail ("saved length is not the block size - 9");
        if (bytes[size - 1] != 0)                                  fail ("saved block does not end with a zero byte");

        const auto* text = reinterpret_cast<const char*> (bytes + 8);
        const auto textLength = size - 9;

        if (std::memchr (text, 0, textLength) != nullptr)          fail ("saved text holds a zero byte");
        if (std::memchr (text, '\n', textLength) != nullptr)       fail ("saved text is not a single line");
        if (textLength < std::strlen (declaration)
            || std::memcmp (text, declaration, std::strlen (declaration)) != 0)
            fail ("saved text does not start with the XML declaration");

        const auto xmlText = juce::String::fromUTF8 (text, (int) textLength);
        const auto xml = juce::parseXML (xmlText);

        if (xml == nullptr)                                        fail ("saved text does not parse");
        if (! xml->getTagName().equalsIgnoreCase ("state"))        fail ("saved root element is not the state");
        if (xml->getStringAttribute ("linkenabled") != (linkEnabled ? "1" : "0"))
            fail ("saved linkenabled does not hold the current setting");

        return xmlText;
    }

    OrvaneAudioProcessor& processor()
    {
        // One processor for the whole run, as one plug-in instance restoring project after
        // project; kept reachable to the end so the leak checker only sees real leaks.
        static auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
        static auto* instance = []
        {
            auto* p = new OrvaneAudioProcessor();
            p->stopTimer();   // nothing here may switch Link on
            return p;
        }();

        juce::ignoreUnused (juceRuntime);
        return *instance;
    }

    void restore (OrvaneAudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return -1;

    auto& p = processor();

    // Start every input from a fresh processor's state, so a crash reproduces from its input alone.
    static const juce::MemoryBlock freshState = []
    {
        juce::MemoryBlock block;
        OrvaneAudioProcessor::copyXmlToBinary (juce::XmlElement ("state"), block);
        return block;
    }();
    restore (p, freshState);

    p.setStateInformation (data, (int) size);
    const bool enabled = p.linkEnabled;

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    checkSavedBlock (saved, enabled);

    // JUCE's writer escapes characters, so a save can be longer than the block restored.
    if (! StateTextValidator::isBlockAcceptable (saved.getData(), (int) saved.getSize()))
        fail ("a saved block is refused by the state check");

    // What a save writes must restore to the same setting and save to the same bytes again.
    restore (p, saved);
    if (p.linkEnabled != enabled)
        fail ("a saved block restores a different setting");

    juce::MemoryBlock savedAgain;
    p.getStateInformation (savedAgain);
    if (savedAgain != saved)
        fail ("a saved block does not save back to the same bytes");

    return 0;
}
