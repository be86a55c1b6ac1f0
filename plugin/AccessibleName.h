#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The name a screen reader gets for an accessibility element of the plug-in. A tooltip is named
// by its description, anything else by its title; the untitled top-level element (the window
// the host embeds) carries the plug-in's name, so the host's window never reads as unnamed.
struct AccessibleName
{
    static juce::String of (const juce::AccessibilityHandler& handler);

    static juce::String pluginName();
};
