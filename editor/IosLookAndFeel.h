#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's widget style: V4's dark scheme with eight colours replaced, rounded button
// backgrounds without outlines and its own drawing of the remaining widgets.
class IosLookAndFeel : public juce::LookAndFeel_V4
{
public:
    IosLookAndFeel();
    ~IosLookAndFeel() override;

    int cornerSize = 7;
    int comboBoxCornerSize = -1;
    int fontHeight = 14;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IosLookAndFeel)
};
