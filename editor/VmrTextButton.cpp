#include "editor/VmrTextButton.h"

void VmrTextButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto& lf = getLookAndFeel();

    auto colour = findColour (getToggleState() ? buttonOnColourId : buttonColourId);

    // Shaded by the button's own state so that a repaint outside a mouse event still shows it.
    switch (getState())
    {
        case buttonDown:   colour = colour.withMultipliedBrightness (0.9f); break;
        case buttonOver:   colour = colour.withMultipliedBrightness (1.2f); break;
        case buttonNormal: break;
    }

    lf.drawButtonBackground (g, *this, colour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    lf.drawButtonText (g, *this, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}
