#include "editor/IosLookAndFeel.h"

IosLookAndFeel::IosLookAndFeel()
{
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffdcdcdc));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xe6353535));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xe6353535));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffdcdcdc));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff2d5bc1));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff555555));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
}

IosLookAndFeel::~IosLookAndFeel() = default;
