#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A title-bar button (close, minimise or maximise) drawn as an icon on the bar itself.
class VMR_DocumentWindowButton : public juce::Button
{
public:
    VMR_DocumentWindowButton (const juce::String& name, juce::Colour iconColour,
                              const juce::Path& normal, const juce::Path& toggled);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour colour;
    juce::Path normalShape, toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VMR_DocumentWindowButton)
};
