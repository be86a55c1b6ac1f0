#include "tests/host/HostFixture.h"
#include "tests/host/HostTransport.h"
#include "tests/host/LinkPeer.h"
#include "tests/host/Screenshot.h"
#include "tests/host/ScreenshotColours.h"
#include "tests/host/StateBlock.h"
#include "tests/host/TestPlugFrame.h"
#include "tests/host/TestRunLoop.h"
#include "tests/host/X11HostWindow.h"

#include <pluginterfaces/gui/iplugview.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace Steinberg;
using namespace std::chrono_literals;

namespace
{
// Opening the editor as a Linux host does: the view embeds itself into a host X11 window, and
// the plug-in's events run on the host's UI thread through the frame's run loop.
class EditorViewTest : public HostFixture
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";

        HostFixture::SetUp();

        if (! HasFatalFailure())
        {
            instance = &createInstance();
            controller = instance->getController();
        }

        ASSERT_NE (controller, nullptr);
    }

    void TearDown() override
    {
        // A view still open when a check stopped the test must go before the module does.
        if (view != nullptr && frame != nullptr)
            closeEditor();

        view = nullptr;
        HostFixture::TearDown();
    }

    // Opens the editor in a new host window; closeEditor() undoes it.
    void openEditor()
    {
        view = owned (controller->createView (Vst::ViewType::kEditor));
        ASSERT_NE (view, nullptr);

        window = std::make_unique<X11HostWindow> (340, 190);
        ASSERT_TRUE (window->isOpen());

        runLoop = owned (new TestRunLoop());
        frame = owned (new TestPlugFrame (static_cast<Linux::IRunLoop*> (runLoop.get())));
        ASSERT_EQ (view->setFrame (frame), kResultTrue);
        ASSERT_EQ (view->attached (reinterpret_cast<void*> (window->getWindowId()), kPlatformTypeX11EmbedWindowID), kResultTrue);
    }

    // Runs the host's loop until the window shows what `shows` looks for, or the time is up;
    // either way the last screenshot is returned.
    Screenshot waitForScreenshot (const std::function<bool (const Screenshot&)>& shows,
                                  std::chrono::milliseconds timeout = 5000ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        auto shot = window->takeScreenshot();

        while (! shows (shot) && std::chrono::steady_clock::now() < deadline)
        {
            runLoop->runFor (40ms);
            shot = window->takeScreenshot();
        }

        return shot;
    }

    void closeEditor()
    {
        EXPECT_EQ (view->removed(), kResultTrue);
        runLoop->runFor (100ms);
        view->setFrame (nullptr);
        view = nullptr;
        frame = nullptr;
        window.reset();
    }

    PluginInstance* instance = nullptr;
    Vst::IEditController* controller = nullptr;
    IPtr<IPlugView> view;
    std::unique_ptr<X11HostWindow> window;
    IPtr<TestRunLoop> runLoop;
    IPtr<TestPlugFrame> frame;
};
}

TEST_F (EditorViewTest, EditorEmbedsIntoTheHostWindowAtItsSize)
{
    openEditor();
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_GT (runLoop->getNumEventHandlers(), 0u) << "the plug-in's events go through the host's loop";

    ViewRect size {};
    ASSERT_EQ (view->getSize (&size), kResultTrue);
    EXPECT_EQ (size.getWidth(), 340);
    EXPECT_EQ (size.getHeight(), 190);

    runLoop->runFor (500ms);

    const auto children = window->getChildren();
    ASSERT_EQ (children.size(), 1u);
    EXPECT_EQ (children.front().width, 340);
    EXPECT_EQ (children.front().height, 190);
    EXPECT_TRUE (children.front().viewable);

    EXPECT_EQ (view->removed(), kResultTrue);
    runLoop->runFor (100ms);
    EXPECT_TRUE (window->getChildren().empty());

    view->setFrame (nullptr);
    view = nullptr;
}

TEST_F (EditorViewTest, ProcessorTimerRunsThroughTheHostLoopAndOnItsOwnAfterTheEditorCloses)
{
    LinkPeer peer;
    openEditor();
    ASSERT_NE (view, nullptr);

    // While the editor is open the plug-in's timers tick only as the host's loop runs them.
    runLoop->runFor (2500ms);
    EXPECT_EQ (peer.getNumPeers(), 1u) << "the first tick switched Link on";

    closeEditor();

    // Closed, nobody pumps: the plug-in's own message thread has to run the timer again.
    ASSERT_EQ (instance->setState (StateBlock::makeBlock (StateBlock::makeXml (false))), kResultTrue);
    EXPECT_TRUE (peer.waitForNumPeers (0, 2500ms));
}

//==============================================================================
namespace
{
using Rgb = Screenshot::Rgb;
using Colours = ScreenshotColours;

::testing::AssertionResult pixelNear (const Screenshot& shot, int x, int y, Rgb expected, int tolerance = 2)
{
    const auto actual = shot.getPixel (x, y);
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.red, expected.red) && near (actual.green, expected.green) && near (actual.blue, expected.blue))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): got " << actual.red << " "
                                         << actual.green << " " << actual.blue << ", expected "
                                         << expected.red << " " << expected.green << " " << expected.blue;
}

// Every channel within the range the two colours span, give or take the tolerance.
::testing::AssertionResult pixelBetween (const Screenshot& shot, int x, int y, Rgb a, Rgb b, int tolerance = 2)
{
    const auto actual = shot.getPixel (x, y);
    const auto within = [tolerance] (int v, int p, int q)
    { return v >= std::min (p, q) - tolerance && v <= std::max (p, q) + tolerance; };

    if (within (actual.red, a.red, b.red) && within (actual.green, a.green, b.green) && within (actual.blue, a.blue, b.blue))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): got " << actual.red << " "
                                         << actual.green << " " << actual.blue << ", outside "
                                         << a.red << " " << a.green << " " << a.blue << " .. "
                                         << b.red << " " << b.green << " " << b.blue;
}

// The points the editor's own pixel tests use: one region alone decides each colour there.
constexpr int stripX = 250, stripY = 75;          // top strip
constexpr int bandX = 250, bandY = 120;           // beat band over the box
constexpr int bandOverStripY = 105;               // beat band over the strip's extension
constexpr int lowerX = 300, lowerY = 155;         // box below the band

// The status colour is in the window: the box below the band and the strip show it.
::testing::AssertionResult showsStatus (const Screenshot& shot, Rgb status)
{
    if (auto lower = pixelNear (shot, lowerX, lowerY, Colours::underGloss (status, lowerY)); ! lower)
        return lower;

    return pixelNear (shot, stripX, stripY, Colours::underGloss (status, stripY));
}

// The beat band at a row: plain, or (only while playing) flashing at some level.
::testing::AssertionResult bandAt (const Screenshot& shot, int y, Rgb status, bool playing)
{
    const auto plain = Colours::underGloss (Colours::beatBand, y);
    const auto plainResult = pixelNear (shot, bandX, y, plain);

    if (plainResult || ! playing)
        return plainResult;

    return pixelBetween (shot, bandX, y, Colours::underGloss (Colours::flashingBand (status, 1.0e-6), y),
                         Colours::underGloss (Colours::flashingBand (status, 1.0), y));
}

enum class Setting { linkOnStopped, linkOff, hostPlaying };

struct WindowCase
{
    const char* name;
    Setting setting;
    Rgb status;
};

void PrintTo (const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

// VEMRA_SCREENSHOT_PNG names the file for the first case; the others go next to it.
std::string screenshotPath (const WindowCase& c)
{
    const auto* variable = std::getenv ("VEMRA_SCREENSHOT_PNG");
    if (variable == nullptr || *variable == 0)
        return {};

    std::string path (variable);
    if (c.setting == Setting::linkOnStopped)
        return path;

    const auto stem = path.size() > 4 && path.compare (path.size() - 4, 4, ".png") == 0 ? path.substr (0, path.size() - 4) : path;
    return stem + "-" + c.name + ".png";
}

std::string testNameOf (const ::testing::TestParamInfo<WindowCase>& param)
{
    std::string name = param.param.name;
    std::replace (name.begin(), name.end(), '-', '_');
    return name;
}

class EditorViewPixels : public EditorViewTest, public ::testing::WithParamInterface<WindowCase> {};
}

// What the real window shows once the plug-in has drawn into it, read back from the X server.
TEST_P (EditorViewPixels, ScreenshotShowsTheStatusColours)
{
    const auto c = GetParam();
    constexpr double sampleRate = 48000.0;
    constexpr int32 blockSize = 512;
    std::unique_ptr<HostTransport> transport;

    if (c.setting == Setting::hostPlaying)
    {
        ASSERT_TRUE (instance->startProcessing (sampleRate, blockSize)) << instance->getLastError();
        transport = std::make_unique<HostTransport> (*instance, sampleRate, blockSize);
        transport->setPlaying (true);
        transport->start();
    }

    openEditor();
    ASSERT_NE (view, nullptr);

    if (window->takeScreenshot().isEmpty())
        GTEST_SKIP() << "exact colours need a screen with 8 bits per channel (Xvfb -screen 0 WxHx24)";

    // The editor shows the setting at once; the processor's first one-second tick switches Link
    // itself on, and the screenshots are meant to show it running.
    runLoop->runFor (1200ms);

    if (c.setting == Setting::linkOff)
    {
        // Link on first, so the grey can only come from a repaint after the restore.
        ASSERT_TRUE (showsStatus (waitForScreenshot ([] (const Screenshot& s) { return static_cast<bool> (showsStatus (s, Colours::linkStopped)); }),
                                  Colours::linkStopped));
        ASSERT_EQ (instance->setState (StateBlock::makeBlock (StateBlock::makeXml (false))), kResultTrue);
    }

    const auto shot = waitForScreenshot ([&c] (const Screenshot& s) { return static_cast<bool> (showsStatus (s, c.status)); });
    ASSERT_EQ (shot.getWidth(), 340);
    ASSERT_EQ (shot.getHeight(), 190);

    if (const auto path = screenshotPath (c); ! path.empty())
    {
        EXPECT_TRUE (shot.writePng (path)) << path;
    }

    for (auto [x, y] : { std::pair { 5, 5 }, { 330, 185 }, { 5, 120 }, { 335, 45 }, { 12, 120 }, { 170, 47 } })
        EXPECT_TRUE (pixelNear (shot, x, y, Colours::background, 0));

    EXPECT_TRUE (pixelNear (shot, stripX, stripY, Colours::underGloss (c.status, stripY)));
    EXPECT_TRUE (pixelNear (shot, 30, 90, Colours::underGloss (c.status, 90)));
    EXPECT_TRUE (pixelNear (shot, lowerX, lowerY, Colours::underGloss (c.status, lowerY)));
    EXPECT_TRUE (pixelNear (shot, 30, 170, Colours::underGloss (c.status, 170)));

    const bool playing = c.setting == Setting::hostPlaying;
    EXPECT_TRUE (bandAt (shot, bandY, c.status, playing));
    EXPECT_TRUE (bandAt (shot, bandOverStripY, c.status, playing));

    // The outline is drawn last, 2 px centred on the box's edge.
    for (auto [x, y] : { std::pair { 170, 49 }, { 170, 50 }, { 170, 174 }, { 170, 175 },
                         { 14, 120 }, { 15, 120 }, { 324, 120 }, { 325, 120 } })
        EXPECT_TRUE (pixelNear (shot, x, y, Colours::outline, 0));

    if (playing)
    {
        // The band lights up on the beats (75 ms of every 500 at 120 BPM): a screenshot that
        // catches it shows the status colour through a flash.
        const auto plain = Colours::underGloss (Colours::beatBand, bandY);
        const auto lit = waitForScreenshot ([&plain] (const Screenshot& s) { return ! pixelNear (s, bandX, bandY, plain, 4); });
        EXPECT_FALSE (pixelNear (lit, bandX, bandY, plain, 4)) << "no flash seen";
        EXPECT_TRUE (bandAt (lit, bandY, c.status, true));
        EXPECT_TRUE (pixelNear (lit, lowerX, lowerY, Colours::underGloss (c.status, lowerY)));
    }

    if (transport != nullptr)
    {
        transport->stop();
        EXPECT_TRUE (transport->allBlocksSucceeded());
    }
}

INSTANTIATE_TEST_SUITE_P (Statuses, EditorViewPixels, ::testing::Values (
    WindowCase { "link-on-stopped", Setting::linkOnStopped, Colours::linkStopped },
    WindowCase { "link-off", Setting::linkOff, Colours::linkOff },
    WindowCase { "host-playing", Setting::hostPlaying, Colours::linkPlaying }),
    testNameOf);

//==============================================================================
namespace
{
// The strip and the box below the band: a status colour, the strip lightened while hovered.
::testing::AssertionResult showsStrip (const Screenshot& shot, Rgb status, bool hovered)
{
    if (auto lower = pixelNear (shot, lowerX, lowerY, Colours::underGloss (status, lowerY)); ! lower)
        return lower;

    return pixelNear (shot, stripX, stripY, Colours::underGloss (hovered ? Colours::hovered (status) : status, stripY));
}
}

// A user's pointer in the real window: moving over the top strip lights it, a click there
// switches Link, and the host's next saved state carries the new setting.
TEST_F (EditorViewTest, PointerHoversAndClicksTheTopStrip)
{
    openEditor();
    ASSERT_NE (view, nullptr);

    if (window->takeScreenshot().isEmpty())
        GTEST_SKIP() << "exact colours need a screen with 8 bits per channel (Xvfb -screen 0 WxHx24)";

    ASSERT_TRUE (window->canMovePointer()) << "the X server has no XTEST extension";

    const auto shows = [this] (Rgb status, bool hovered)
    {
        return showsStrip (waitForScreenshot ([=] (const Screenshot& s) { return static_cast<bool> (showsStrip (s, status, hovered)); }),
                           status, hovered);
    };

    // Over the editor but below the strip, then onto the strip.
    runLoop->runFor (1200ms);
    ASSERT_TRUE (window->movePointerTo (170, 150));
    ASSERT_TRUE (shows (Colours::linkStopped, false));

    ASSERT_TRUE (window->movePointerTo (stripX, stripY));
    EXPECT_TRUE (shows (Colours::linkStopped, true));

    struct Step { bool linkEnabled; Rgb status; };

    for (const auto& step : { Step { false, Colours::linkOff }, Step { true, Colours::linkStopped } })
    {
        SCOPED_TRACE (step.linkEnabled ? "clicked on" : "clicked off");
        ASSERT_TRUE (window->clickButton (1));
        EXPECT_TRUE (shows (step.status, true));
        EXPECT_EQ (StateBlock::readXml (instance->getState()).value_or ("<no state block>"),
                   StateBlock::makeXml (step.linkEnabled));
    }

    // Off the strip, still over the editor: the shade goes.
    ASSERT_TRUE (window->movePointerTo (170, 150));
    EXPECT_TRUE (shows (Colours::linkStopped, false));
}
