/*
 * Tests that the editor's logo is the stored artwork at half opacity, that it is drawn only into
 * its square, and that bytes which cannot be decoded leave it out without disturbing the rest of
 * the panel. atHalfOpacity compares each pixel's alpha with an independent decode of
 * resources/logo.png, renderOf paints a whole editor into a software image, and differingPixels
 * counts mismatches between two renders. Several tests clear the logo through EditorAccess and
 * paint again to find the pixels it contributed. A disabled test runs one processBlock against a
 * fixed play head and writes the rendered panel to a PNG path taken from the environment.
 */
#include "EditorTestSupport.h"

#include <cstdlib>

namespace
{
    // The artwork as stored in the source tree, decoded independently of the editor.
    juce::Image sourceLogo()
    {
        // Walks three levels up from this source file to the tree root, so it relies on __FILE__
        // naming the file's place in the source tree.
        const auto root = juce::File (__FILE__).getParentDirectory().getParentDirectory().getParentDirectory();
        return juce::ImageFileFormat::loadFrom (root.getChildFile ("resources/logo.png"));
    }

    // Every pixel's alpha is the artwork's, halved once (not twice, not zero).
    ::testing::AssertionResult atHalfOpacity (const juce::Image& logo)
    {
        const auto original = sourceLogo();

        if (! original.isValid() || ! logo.isValid())
            return ::testing::AssertionFailure() << "missing image";

        // The editor's copy must be 60 by 60 with alpha for the pixel loops below to cover it.
        if (logo.getWidth() != 60 || logo.getHeight() != 60 || ! logo.hasAlphaChannel())
            return ::testing::AssertionFailure() << "logo is " << logo.getWidth() << "x" << logo.getHeight();

        int opaqueEnough = 0, wrong = 0;
        juce::String firstWrong;

        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const int a = original.getPixelAt (x, y).getAlpha();
                const int halved = logo.getPixelAt (x, y).getAlpha();

                // Alpha of 100 or more counts as visible; without any such pixel, a blank artwork
                // would pass the halving check trivially.
                if (a >= 100)
                    ++opaqueEnough;

                // Allows one step of rounding: artwork alpha 201 expects 100, so 99 to 101 pass,
                // while halving twice (50) or not at all (201) fails.
                if (std::abs (halved - a / 2) > 1)
                {
                    // Only the first mismatch is described; the rest are only counted.
                    if (wrong++ == 0)
                        firstWrong << "(" << x << ", " << y << ") alpha " << halved << " from " << a;
                }
            }

        if (opaqueEnough == 0)
            return ::testing::AssertionFailure() << "artwork has no visible pixels";

        if (wrong > 0)
            return ::testing::AssertionFailure() << wrong << " pixels off, first " << firstWrong;

        return ::testing::AssertionSuccess();
    }

    juce::Image renderOf (juce::Component& c)
    {
        // A cleared ARGB software image, so renders do not depend on a native image type and
        // transparent areas compare equal.
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // false keeps the component's alpha level in the render.
        c.paintEntireComponent (g, false);
        return image;
    }

    // Counts pixels whose ARGB values differ, over a's area.
    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++n;

        return n;
    }
}

TEST (EditorLogo, TwoEditorsOpenAtOnceShowTheSameHalfOpacity)
{
    OrvaneAudioProcessor first, second;
    const std::unique_ptr<juce::AudioProcessorEditor> a (first.createEditor());
    const std::unique_ptr<juce::AudioProcessorEditor> b (second.createEditor());

    // Checks each editor's logo on its own, then that the two panels render exactly alike.
    EXPECT_TRUE (atHalfOpacity (EditorAccess::logo (dynamic_cast<OrvaneAudioProcessorEditor&> (*a))));
    EXPECT_TRUE (atHalfOpacity (EditorAccess::logo (dynamic_cast<OrvaneAudioProcessorEditor&> (*b))));
    EXPECT_EQ (differingPixels (renderOf (*a), renderOf (*b)), 0);
}

TEST (EditorLogo, ReopeningKeepsTheSameHalfOpacity)
{
    OrvaneAudioProcessor processor;
    juce::Image firstRender;

    // Three rounds of creating and destroying an editor on one processor; each must show the same
    // half alpha and render exactly like the first.
    for (int round = 0; round < 3; ++round)
    {
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

        EXPECT_TRUE (atHalfOpacity (EditorAccess::logo (dynamic_cast<OrvaneAudioProcessorEditor&> (*editor))))
            << "round " << round;

        const auto image = renderOf (*editor);
        if (round == 0)
            firstRender = image;
        else
            EXPECT_EQ (differingPixels (firstRender, image), 0) << "round " << round;
    }
}

TEST (EditorLogo, LogoIsDrawnIntoItsSquare)
{
    OrvaneAudioProcessor processor;
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    const auto withLogo = renderOf (*editor);

    // The same paint with the logo blanked differs only inside the logo's square 277, 56, 40, 40.
    auto& logo = const_cast<juce::Image&> (EditorAccess::logo (dynamic_cast<OrvaneAudioProcessorEditor&> (*editor)));
    // Clearing the logo in place makes it fully transparent, so the second render differs from the
    // first only where the logo was painted.
    logo.clear (logo.getBounds());
    const auto without = renderOf (*editor);

    const juce::Rectangle<int> square (277, 56, 40, 40);
    int inside = 0, outside = 0;

    // Scans a 340 by 190 area of both renders; any changed pixel outside the square counts against
    // the test.
    for (int y = 0; y < 190; ++y)
        for (int x = 0; x < 340; ++x)
            if (withLogo.getPixelAt (x, y) != without.getPixelAt (x, y))
                ++(square.contains (x, y) ? inside : outside);

    // More than 50 changed pixels shows that the logo was really drawn in its square.
    EXPECT_GT (inside, 50);
    EXPECT_EQ (outside, 0);
}

TEST (EditorLogo, UndecodableLogoIsLeftOutAndEverythingElseDraws)
{
    // What a missing logo should look like: the shipped panel with its logo blanked.
    OrvaneAudioProcessor processor;
    const std::unique_ptr<juce::AudioProcessorEditor> shipped (processor.createEditor());
    auto& shippedLogo = const_cast<juce::Image&> (EditorAccess::logo (dynamic_cast<OrvaneAudioProcessorEditor&> (*shipped)));
    // Clearing the shipped editor's logo gives the reference render that each undecodable case
    // must match exactly.
    shippedLogo.clear (shippedLogo.getBounds());
    const auto expected = renderOf (*shipped);

    // Bytes no image format claims. (A damaged PNG is no use here: JUCE's PNG reader, built
    // against the system's libpng, carries on after libpng reports the damage and crashes.)
    const juce::String notAnImage ("not an image at all");

    struct Case { const char* name; const void* data; size_t size; };
    // An empty buffer and plain text are both inputs that fail to decode as any image.
    const Case cases[] = {
        { "no bytes", nullptr, 0 },
        { "text", notAnImage.toRawUTF8(), notAnImage.getNumBytesAsUTF8() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own editor, built by EditorAccess::withLogo from the case's bytes.
        const auto editor = EditorAccess::withLogo (processor, c.data, c.size);
        // ASSERT ends this case if a logo was decoded, because the render comparison would then be
        // meaningless.
        ASSERT_FALSE (EditorAccess::logo (*editor).isValid());

        EXPECT_EQ (differingPixels (renderOf (*editor), expected), 0);
    }
}

// Writes the docs picture: Link on, the host playing at 120 BPM just after a beat, as a real
// block leaves the processor. Run with --gtest_also_run_disabled_tests and VEMRA_EDITOR_PNG=<path>.
TEST (EditorSnapshot, DISABLED_WritesThePanel)
{
    const auto* path = std::getenv ("VEMRA_EDITOR_PNG");
    ASSERT_NE (path, nullptr);

    // The fixed position is playing at 120 BPM, at 768000 samples, which is 16 seconds at 48 kHz,
    // with ppq 32.03, just past beat 32.
    struct PlayingHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (120.0);
            info.setTimeInSamples (768000);
            info.setTimeInSeconds (16.0);
            info.setPpqPosition (32.03);
            return info;
        }
    } head;

    OrvaneAudioProcessor processor;
    processor.setPlayHead (&head);
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    processor.linkBridge.applyEnabled (true);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // Confirms that the block read the play head and left a beat phase where the flash is still
    // visible, so the picture shows it.
    ASSERT_TRUE (processor.hostPlaying);
    ASSERT_EQ (processor.hostTempo.get(), 120.0);
    ASSERT_GT (OrvaneAudioProcessorEditor::flashLevelAt (processor.beatPhase), 0.0f);

    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // Calls the timer callback once by hand, so the render reflects one tick without running the
    // message loop.
    dynamic_cast<juce::Timer&> (*editor).timerCallback();

    juce::File file (juce::String::fromUTF8 (path));
    // Removes any earlier file first, since JUCE's FileOutputStream appends to an existing file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (renderOf (*editor), out));
}
