/*
 * Checks when the editor's 40 ms timer tick updates its state and asks for a repaint: the flash
 * level against the beat phase, tempo and transport changes, peer counts, and state restored into
 * the processor. Repaints are counted through a RepaintCounter installed by the fixture, which
 * also counts requests made off the message thread. Later tests check that the timer runs on the
 * message thread, follow a real Link peer joining and leaving, and drive hover and clicks on the
 * toggle strip through direct mouse calls. Every mouse test paints first, since the strip has no
 * area before a paint.
 */
#include "EditorTestSupport.h"
#include "support/MessagePump.h"

TEST (EditorFlash, LevelFallsToZeroWithinAFifteenthOfABeat)
{
    struct Case { double phase; float flash; };

    // The level falls linearly from 1 at phase 0 to 0 at phase 0.15 and stays 0 after. Phase 0.03
    // gives 1 - 0.03 / 0.15 = 0.8.
    for (const auto& c : { Case { 0.0, 1.0f }, Case { 0.075, 0.5f }, Case { 0.15, 0.0f }, Case { 0.5, 0.0f },
                           Case { 0.03, 0.8f }, Case { 0.999, 0.0f } })
        EXPECT_NEAR (OrvaneAudioProcessorEditor::flashLevelAt (c.phase), c.flash, 1.0e-6f) << c.phase;
}

//==============================================================================
TEST_F (EditorTest, EveryTickWhilePlayingSetsTheFlashAndRepaints)
{
    struct Case { double phase; float flash; };

    setPlaying (true);
    editor->timerCallback();   // takes in the transport change

    // The repeated 0.5 shows that a tick while playing repaints even when nothing has changed.
    for (const auto& c : { Case { 0.0, 1.0f }, Case { 0.075, 0.5f }, Case { 0.15, 0.0f }, Case { 0.5, 0.0f },
                           Case { 0.5, 0.0f } })
    {
        processor.beatPhase = c.phase;
        EXPECT_GE (repaintsOfTick(), 1) << c.phase;
        EXPECT_NEAR (EditorAccess::flashLevel (*editor), c.flash, 1.0e-6f) << c.phase;
    }
}

TEST_F (EditorTest, StoppedTicksRepaintOnlyForChanges)
{
    // A fresh processor: stopped, tempo 0, Link wanted on with no peers.
    EXPECT_EQ (repaintsOfTick(), 1) << "first tick with Link on shows the peer count";
    // A tick with nothing new asks for no repaint.
    EXPECT_EQ (repaintsOfTick(), 0);
    EXPECT_EQ (EditorAccess::flashLevel (*editor), 0.0f);

    // A tempo change while stopped: exactly one repaint.
    processor.hostTempo = 98.76;
    EXPECT_EQ (repaintsOfTick(), 1);
    EXPECT_EQ (repaintsOfTick(), 0);

    // Playing, then stopping again: the stop itself repaints once and clears the flash.
    setPlaying (true, 0.0, 98.76);
    EXPECT_GE (repaintsOfTick(), 1);
    EXPECT_EQ (EditorAccess::flashLevel (*editor), 1.0f);
    processor.hostPlaying = false;
    // The stop is a change and repaints once, and the stop also clears the flash to 0.
    EXPECT_EQ (repaintsOfTick(), 1);
    EXPECT_EQ (EditorAccess::flashLevel (*editor), 0.0f);
    EXPECT_EQ (repaintsOfTick(), 0);

    // A beat phase that moves while stopped is not shown.
    processor.beatPhase = 0.01;
    // Once stopped, the beat phase is no longer tracked.
    EXPECT_EQ (repaintsOfTick(), 0);
    EXPECT_EQ (EditorAccess::flashLevel (*editor), 0.0f);
}

TEST_F (EditorTest, PeerCountIsForgottenWhileLinkIsOff)
{
    EXPECT_EQ (repaintsOfTick(), 1);
    EXPECT_EQ (EditorAccess::lastPeerCount (*editor), 0);

    processor.linkEnabled = false;
    // Turning Link off stores -1 and does not repaint.
    EXPECT_EQ (repaintsOfTick(), 0) << "switching off stores -1 without a repaint";
    EXPECT_EQ (EditorAccess::lastPeerCount (*editor), -1);
    EXPECT_EQ (repaintsOfTick(), 0);

    processor.linkEnabled = true;
    // The stored -1 differs from 0, so turning Link back on repaints even with no peers.
    EXPECT_EQ (repaintsOfTick(), 1) << "back on repaints even with 0 peers";
    EXPECT_EQ (EditorAccess::lastPeerCount (*editor), 0);
    EXPECT_EQ (repaintsOfTick(), 0);
}

TEST (EditorRestore, StateRestoredBeforeOpeningRepaintsOnceAtTheFirstTick)
{
    // Link off in the saved state keeps the peer count out of the repaint count.
    OrvaneAudioProcessor source;
    // With Link off, no peer-count repaint is mixed into the count.
    source.linkEnabled = false;
    juce::MemoryBlock state;
    source.getStateInformation (state);

    struct Case { bool restoreBefore; int firstTick; };

    for (const auto& c : { Case { true, 1 }, Case { false, 0 } })
    {
        OrvaneAudioProcessor processor;
        processor.linkEnabled = false;
        if (c.restoreBefore)
            processor.setStateInformation (state.getData(), (int) state.getSize());
        // Only setStateInformation sets the restored flag.
        ASSERT_EQ (processor.stateRestored, c.restoreBefore);
        ASSERT_FALSE (processor.linkEnabled);

        OrvaneAudioProcessorEditor editor (processor);
        editor.setVisible (true);
        int repaints = 0;
        editor.setCachedComponentImage (new RepaintCounter (repaints));
        // Installing the counter can itself invalidate the component, so the count starts from 0
        // afterwards.
        repaints = 0;

        editor.timerCallback();
        // A restore made before the editor opened is shown once, at its first tick.
        EXPECT_EQ (repaints, c.firstTick) << c.restoreBefore;

        // A later restore with the same editor open gets no repaint of its own.
        processor.setStateInformation (state.getData(), (int) state.getSize());
        repaints = 0;
        editor.timerCallback();
        editor.timerCallback();
        // If the editor has already shown a restore, a second one asks for nothing over two ticks.
        // If it has not, the first restore made while it is open repaints once.
        EXPECT_EQ (repaints, c.restoreBefore ? 0 : 1) << c.restoreBefore;
    }
}

TEST_F (EditorTest, TimerRunsOnTheMessageThread)
{
    // Nothing moves until the message loop runs the editor's timer.
    setPlaying (true, 0.0);
    // The test thread sleeps without pumping messages, so no timer tick can run meanwhile.
    juce::Thread::sleep (100);
    EXPECT_EQ (EditorAccess::flashLevel (*editor), 0.0f);
    EXPECT_EQ (repaints, 0);

    // Pumps the message loop for up to 2000 ms until a tick has both set the flash and repainted.
    EXPECT_TRUE (MessagePump::runUntil ([this] { return EditorAccess::flashLevel (*editor) == 1.0f && repaints > 0; }, 2000));
    EXPECT_EQ (offThreadRepaints, 0);
}

// An independent Link peer on the test's private network joins and leaves while the editor is
// open: the panel follows on the editor's own timer and repaints for each change.
TEST_F (EditorTest, PeerJoiningAndLeavingRepaintsEachTime)
{
    // Switches Link on directly, as the processor's own tick would.
    processor.linkBridge.applyEnabled (true);
    ASSERT_TRUE (MessagePump::runUntil ([this] { return EditorAccess::lastPeerCount (*editor) == 0; }, 2000));
    EXPECT_TRUE (showsTexts ("---", "Waiting for Links"));

    // A separate Link instance. It only joins the session once it is enabled in the loop below.
    ableton::Link peer (120.0);

    struct Step { bool peerEnabled; int peers; const char* status; };

    for (const auto& step : { Step { true, 1, "1 Link" }, Step { false, 0, "Waiting for Links" } })
    {
        SCOPED_TRACE (step.status);
        repaints = 0;
        peer.enable (step.peerEnabled);

        // Peer discovery goes over the network, so this waits up to 10 s.
        ASSERT_TRUE (MessagePump::runUntil ([&] { return EditorAccess::lastPeerCount (*editor) == step.peers; }, 10000));
        // Each peer change is shown by exactly one repaint.
        EXPECT_EQ (repaints, 1);
        EXPECT_EQ (offThreadRepaints, 0);
        EXPECT_TRUE (showsTexts ("---", step.status));
    }
}

//==============================================================================
TEST_F (EditorTest, HoverFollowsTheTopStripEdges)
{
    render();

    struct Case { int x, y; bool over; };
    // The strip spans x from 15 up to but not including 325, and y from 50 up to but not including
    // 100. So (324, 99) is inside, while (325, 50), (15, 100), (14, 60) and (170, 49) are outside.
    const Case cases[] = { { 15, 50, true }, { 324, 99, true }, { 170, 75, true },
                           { 325, 50, false }, { 15, 100, false }, { 14, 60, false }, { 170, 49, false },
                           { 170, 150, false } };

    for (const auto& c : cases)
    {
        // Start from the opposite state so each point must change it.
        editor->mouseMove (mouseAt (c.over ? 5 : 20, c.over ? 5 : 60));
        ASSERT_NE (EditorAccess::hovered (*editor), c.over);

        repaints = 0;
        editor->mouseMove (mouseAt (c.x, c.y));
        EXPECT_EQ (EditorAccess::hovered (*editor), c.over) << c.x << ", " << c.y;
        EXPECT_EQ (repaints, 1) << c.x << ", " << c.y;

        repaints = 0;
        // Entering at the same point leaves the flag as it was, so there is no repaint.
        editor->mouseEnter (mouseAt (c.x, c.y));
        EXPECT_EQ (EditorAccess::hovered (*editor), c.over) << c.x << ", " << c.y;
        EXPECT_EQ (repaints, 0) << "no change, no repaint";
    }
}

TEST_F (EditorTest, MouseEnterAndExitUpdateTheHover)
{
    render();

    editor->mouseEnter (mouseAt (100, 60));
    EXPECT_TRUE (EditorAccess::hovered (*editor));
    EXPECT_EQ (repaints, 1);

    editor->mouseExit (mouseAt (100, 60));
    EXPECT_FALSE (EditorAccess::hovered (*editor));
    EXPECT_EQ (repaints, 2);

    // A second exit finds the flag already false.
    editor->mouseExit (mouseAt (100, 60));
    EXPECT_EQ (repaints, 2) << "leaving when not hovered changes nothing";
}

TEST_F (EditorTest, BeforeTheFirstPaintNothingIsOverTheStrip)
{
    editor->mouseMove (mouseAt (100, 60));
    // The strip is still empty before any paint, so the press hits nothing and Link stays wanted
    // on.
    editor->mouseDown (mouseAt (100, 60));

    EXPECT_FALSE (EditorAccess::hovered (*editor));
    EXPECT_TRUE (processor.linkEnabled);
    EXPECT_EQ (repaints, 0);
}

TEST_F (EditorTest, PressOutsideTheStripChangesNothing)
{
    render();

    for (auto [x, y] : { std::pair { 15, 100 }, { 325, 50 }, { 170, 150 }, { 5, 5 } })
        editor->mouseDown (mouseAt (x, y));

    EXPECT_TRUE (processor.linkEnabled);
    // The Link session itself was never switched on here, and a press outside the strip does not
    // switch it either.
    EXPECT_FALSE (processor.linkBridge.link.isEnabled());
    EXPECT_EQ (repaints, 0);
}

TEST_F (EditorTest, ClickSwitchesLinkAtOnce)
{
    // As after the processor's first tick.
    processor.linkBridge.applyEnabled (true);
    ASSERT_TRUE (processor.linkBridge.link.isEnabled());
    render();

    // The click turns the Link session off directly instead of leaving it to a later tick, and
    // repaints once.
    editor->mouseDown (mouseAt (100, 60));
    EXPECT_FALSE (processor.linkEnabled);
    EXPECT_FALSE (processor.linkBridge.link.isEnabled()) << "off without waiting for a tick";
    EXPECT_EQ (repaints, 1);

    // The strip's far corner is still inside it and toggles Link back on.
    editor->mouseDown (mouseAt (324, 99));
    EXPECT_TRUE (processor.linkEnabled);
    EXPECT_TRUE (processor.linkBridge.link.isEnabled()) << "on without waiting for a tick";
    EXPECT_EQ (repaints, 2);

    // A press neither hovers nor unhovers.
    EXPECT_FALSE (EditorAccess::hovered (*editor));
}

TEST_F (EditorTest, DoubleClickTogglesTwice)
{
    processor.linkBridge.applyEnabled (true);
    render();

    editor->mouseDown (mouseAt (100, 60, 1));
    EXPECT_FALSE (processor.linkBridge.link.isEnabled());
    // A double click arrives as a second press with a click count of 2, and it toggles again.
    editor->mouseDown (mouseAt (100, 60, 2));

    EXPECT_TRUE (processor.linkEnabled);
    EXPECT_TRUE (processor.linkBridge.link.isEnabled());
    EXPECT_EQ (repaints, 2);
}
