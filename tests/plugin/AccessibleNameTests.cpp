/*
 * Checks AccessibleName::of, which picks the name reported for a JUCE accessibility handler. An
 * untitled desktop window reports the plugin name, a titled component reports its title, an
 * untitled child reports an empty string, and a tooltip-role element reports its description.
 */
#include "plugin/AccessibleName.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace
{
    // Throws instead of returning null, so a component without a handler fails the test rather
    // than being dereferenced.
    const juce::AccessibilityHandler& handlerOf (juce::Component& c)
    {
        auto* handler = c.getAccessibilityHandler();

        if (handler == nullptr)
            throw std::runtime_error ("component has no accessibility handler");

        return *handler;
    }

    // A window on the desktop with one child, as the host's embedded editor is.
    struct DesktopWindow
    {
        DesktopWindow()
        {
            window.setBounds (0, 0, 340, 190);
            child.setBounds (10, 10, 50, 20);
            window.addAndMakeVisible (child);
            // With no style flags, addToDesktop gives the window a place on the desktop, while
            // child stays inside it.
            window.addToDesktop (0);
            window.setVisible (true);
        }

        // Runs before the members are destroyed, so the window leaves the desktop while child is
        // still attached.
        ~DesktopWindow() { window.removeFromDesktop(); }

        juce::Component window, child;
    };
}

TEST (AccessibleName, UntitledWindowOnTheDesktopCarriesThePluginName)
{
    DesktopWindow w;
    EXPECT_EQ (AccessibleName::of (handlerOf (w.window)), "Vemra Ableton Link");
}

TEST (AccessibleName, TitledElementsReportTheirTitleAndUntitledChildrenNothing)
{
    DesktopWindow w;
    EXPECT_EQ (AccessibleName::of (handlerOf (w.child)), "");

    w.child.setTitle ("Tempo");
    EXPECT_EQ (AccessibleName::of (handlerOf (w.child)), "Tempo");

    w.window.setTitle ("Own title");
    EXPECT_EQ (AccessibleName::of (handlerOf (w.window)), "Own title");
}

TEST (AccessibleName, TooltipIsNamedByItsDescriptionNotItsTitle)
{
    // A tooltip-role element, as JUCE's tooltip window presents itself.
    struct Tip : juce::Component
    {
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::tooltip);
        }
    };

    DesktopWindow w;
    Tip tip;
    // The title is set to show that it is passed over in favour of the description.
    tip.setTitle ("ignored title");
    tip.setDescription ("Click to switch Link");
    tip.setBounds (0, 0, 100, 20);
    w.window.addAndMakeVisible (tip);

    auto& handler = handlerOf (tip);
    // Confirms that the override took effect, so the name check below goes through the tooltip
    // case.
    ASSERT_EQ (handler.getRole(), juce::AccessibilityRole::tooltip);
    EXPECT_EQ (AccessibleName::of (handler), "Click to switch Link");
}
