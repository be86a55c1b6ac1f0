#include "tests/host/HostFixture.h"
#include "tests/host/LinkPeer.h"
#include "tests/host/StateBlock.h"
#include "tests/host/TestPlugFrame.h"
#include "tests/host/TestRunLoop.h"
#include "tests/host/X11HostWindow.h"

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <cstdlib>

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
