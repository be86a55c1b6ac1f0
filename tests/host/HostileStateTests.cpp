#include "tests/host/HostFixture.h"
#include "tests/host/StateBlock.h"
#include "tests/support/StateTexts.h"

#include <pthread.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace std::chrono_literals;

// Project files are untrusted input: a damaged or crafted plug-in state must neither crash nor
// hang the host that loads it. Each block goes in as a host stores it, with JUCE's trailer.
namespace
{
using Clock = std::chrono::steady_clock;

// Generous for a loaded CI machine; every block here is refused in well under a millisecond,
// while the faults it guards against take seconds, forever, or the whole stack.
constexpr auto restoreBound = 5s;

using state_texts::declaration;

std::string billionLaughs()
{
    // Ten levels of ten references each: 10^10 characters once expanded.
    std::string dtd = "<!DOCTYPE state [<!ENTITY l0 \"0\">";

    for (int level = 1; level <= 10; ++level)
    {
        dtd += "<!ENTITY l" + std::to_string (level) + " \"";

        for (int i = 0; i < 10; ++i)
            dtd += "&l" + std::to_string (level - 1) + ";";

        dtd += "\">";
    }

    return dtd + "]><state linkenabled=\"&l10;\"/>";
}

struct HostileCase
{
    const char* name;
    std::string xml;
};

const HostileCase& deepNesting()
{
    static const HostileCase c { "200000 levels of elements, unclosed", state_texts::nested (200000, false) };
    return c;
}

std::vector<HostileCase> hostileCases()
{
    return {
        { "self-referencing entity",
          "<!DOCTYPE state [<!ENTITY a \"x&a;\">]><state linkenabled=\"&a;\"/>" },
        { "entities referring to each other",
          "<!DOCTYPE state [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><state linkenabled=\"&a;\"/>" },
        { "harmless entity inside an attribute",
          declaration + "<!DOCTYPE state [<!ENTITY off \"0\">]><state linkenabled=\"&off;\"/>" },
        { "exponential entity expansion", billionLaughs() },
        { "entity carrying a processing instruction into an element",
          "<!DOCTYPE state [<!ENTITY N \"<?p?>y\"> <!ENTITY E \"<ab>&N;</ab>\">]><state linkenabled=\"0\">&E;</state>" },
        { "processing instruction inside the root",
          declaration + "<state linkenabled=\"0\"><?pi?>text</state>" },
        deepNesting(),
        { "200000 levels of elements, closed", state_texts::nested (200000, true) },
        { "unterminated comment", declaration + "<state linkenabled=\"0\"><!-- never closed" },
        { "unterminated CDATA section", declaration + "<state linkenabled=\"0\"><![CDATA[ never closed" },
        { "unterminated DOCTYPE", declaration + "<!DOCTYPE state [<!ENTITY a \"0\"><state linkenabled=\"0\"/>" },
        { "8 MiB attribute",
          declaration + "<state linkenabled=\"0\" junk=\"" + std::string (8 << 20, 'x') + "\"/>" },
        { "binary attribute claiming 2^64 - 1 bytes",
          declaration + "<state linkenabled=\"0\" base64:x=\"-1.AAAA\"/>" },
        { "invalid UTF-8",
          declaration + "<state linkenabled=\"0\" x=\"\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\xbc\xff\"/>" },
    };
}

// Runs a call on a thread with a small stack, as hosts that restore state off their main thread
// do; returns false if the thread could not be started.
bool runOnSmallStack (std::size_t stackBytes, const std::function<void()>& call)
{
    pthread_attr_t attributes;

    if (pthread_attr_init (&attributes) != 0)
        return false;

    const auto entry = [] (void* argument) -> void*
    {
        (*static_cast<const std::function<void()>*> (argument))();
        return nullptr;
    };

    pthread_t thread;
    const bool started = pthread_attr_setstacksize (&attributes, stackBytes) == 0
                      && pthread_create (&thread, &attributes, entry, const_cast<std::function<void()>*> (&call)) == 0;
    pthread_attr_destroy (&attributes);

    return started && pthread_join (thread, nullptr) == 0;
}

class HostileStateTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();

        if (! HasFatalFailure())
        {
            instance = &createInstance();
            saved = instance->getState();
        }
    }

    std::string savedXml()
    {
        return StateBlock::readXml (instance->getState()).value_or ("<no state block>");
    }

    // The hostile block must leave the setting on, and an ordinary "0" must still switch it off.
    void expectUnreadableThenStillReadable()
    {
        EXPECT_EQ (savedXml(), StateBlock::makeXml (true));

        EXPECT_EQ (instance->setState (StateBlock::withLinkEnabled (saved, false)), kResultTrue);
        EXPECT_EQ (savedXml(), StateBlock::makeXml (false));
    }

    PluginInstance* instance = nullptr;
    std::vector<std::uint8_t> saved;
};
}

TEST_F (HostileStateTest, EachBlockReturnsQuicklyAndTurnsLinkOn)
{
    ASSERT_EQ (instance->setState (StateBlock::withLinkEnabled (saved, false)), kResultTrue);
    ASSERT_EQ (savedXml(), StateBlock::makeXml (false));

    for (const auto& c : hostileCases())
    {
        SCOPED_TRACE (c.name);
        const auto state = StateBlock::withXml (saved, c.xml);

        const auto started = Clock::now();
        instance->setState (state);
        EXPECT_LT (Clock::now() - started, restoreBound);

        expectUnreadableThenStillReadable();
    }
}

TEST_F (HostileStateTest, DeepNestingOnASmallStack)
{
    // Hosts may restore state on threads with 1 MiB of stack or less. Stock JUCE already
    // overflows such a stack at a few thousand levels, far fewer than the main thread takes.
    const HostileCase cases[] = {
        deepNesting(),
        { "5000 levels of elements, closed", state_texts::nested (5000, true) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_EQ (instance->setState (StateBlock::withLinkEnabled (saved, false)), kResultTrue);

        const auto state = StateBlock::withXml (saved, c.xml);
        Clock::duration took {};

        ASSERT_TRUE (runOnSmallStack (512 * 1024, [&]
        {
            const auto started = Clock::now();
            instance->setState (state);
            took = Clock::now() - started;
        }));

        EXPECT_LT (took, restoreBound);
        expectUnreadableThenStillReadable();
    }
}
