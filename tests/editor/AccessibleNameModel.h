#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The name a screen reader gets for an element of the plug-in's window. JUCE applies this rule
// itself, in its Windows UI Automation layer (JUCE 7 has no accessibility backend on Linux), so
// the plug-in ships no code for it; this copy lets the tests check that what the plug-in
// controls, the titles and descriptions its components carry, gives the names users should hear.
// A tooltip is named by its description, anything else by its title; an untitled element on the
// desktop (the window the host embeds) carries the plug-in's name.
struct AccessibleNameModel
{
    static juce::String of (const juce::AccessibilityHandler& handler)
    {
        if (handler.getRole() == juce::AccessibilityRole::tooltip)
            return handler.getDescription();

        auto name = handler.getTitle();

        if (name.isEmpty() && handler.getComponent().isOnDesktop())
            return JucePlugin_Name;

        return name;
    }
};
