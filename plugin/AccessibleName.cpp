/*
 * Names elements for screen readers: a tooltip by its description, anything else by its title, and
 * an untitled desktop element by the plug-in's name.
 */
#include "plugin/AccessibleName.h"

juce::String AccessibleName::pluginName()
{
    return JucePlugin_Name;
}

juce::String AccessibleName::of (const juce::AccessibilityHandler& handler)
{
    if (handler.getRole() == juce::AccessibilityRole::tooltip)
        return handler.getDescription();

    auto name = handler.getTitle();

    // Only an element on the desktop falls back to the plug-in's name; untitled child elements
    // keep their empty title.
    if (name.isEmpty() && handler.getComponent().isOnDesktop())
        return pluginName();

    return name;
}
