#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text button whose background darkens while pressed and brightens under the mouse.
class VmrTextButton : public juce::TextButton
{
public:
    VmrTextButton() = default;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VmrTextButton)
};
