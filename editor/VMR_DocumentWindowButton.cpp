/*
 * Paints a title-bar button as a filled icon shape, swapping to a second shape while the button is
 * toggled and dimming it when disabled or pressed.
 */
#include "editor/VMR_DocumentWindowButton.h"

VMR_DocumentWindowButton::VMR_DocumentWindowButton (const juce::String& name, juce::Colour iconColour,
                                                    const juce::Path& normal, const juce::Path& toggled)
    : juce::Button (name),
      colour (iconColour),
      normalShape (normal),
      toggledShape (toggled)
{
}

void VMR_DocumentWindowButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                            bool shouldDrawButtonAsDown)
{
    g.setColour (isEnabled() && ! shouldDrawButtonAsDown ? colour : colour.withAlpha ((juce::uint8) 0x99));

    // A light wash marks the hovered button; the title bar itself stays visible underneath.
    if (shouldDrawButtonAsHighlighted)
        g.fillAll (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));

    const auto& shape = getToggleState() ? toggledShape : normalShape;

    const int h = getHeight();
    const auto side = (float) h;
    const auto inset = side * 0.3f;
    // The icon fills the middle 40 % of a square as tall as the button, centred across the width:
    // a 30 by 20 button gives an 8 by 8 box at (11, 6).
    const juce::Rectangle<float> iconArea ((float) ((getWidth() - h) / 2) + inset, inset,
                                           juce::jmax (0.0f, side * 0.4f), juce::jmax (0.0f, side * 0.4f));

    g.fillPath (shape, shape.getTransformToScaleToFit (iconArea, true, juce::Justification::centred));
}
