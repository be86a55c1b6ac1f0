#include "AccessibleNameModel.h"
#include "EditorTestSupport.h"

#include <memory>
#include <stdexcept>

namespace
{
    const juce::AccessibilityHandler& handlerOf (juce::Component& c)
    {
        auto* handler = c.getAccessibilityHandler();

        if (handler == nullptr)
            throw std::runtime_error ("component has no accessibility handler");

        return *handler;
    }

    // A tooltip-role element, as JUCE's tooltip window presents itself.
    struct Tip : juce::Component
    {
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::tooltip);
        }
    };

    // Puts a component on the desktop for as long as it lives, as a host's window holds it.
    struct OnDesktop
    {
        explicit OnDesktop (juce::Component& c) : component (c)
        {
            component.addToDesktop (0);
            component.setVisible (true);
        }

        ~OnDesktop() { component.removeFromDesktop(); }

        juce::Component& component;
    };
}

// The rule itself, as JUCE applies it.
TEST (AccessibleName, TitleDescriptionOrPluginName)
{
    juce::Component window, child;
    Tip tip;
    window.setBounds (0, 0, 340, 190);
    child.setBounds (10, 10, 50, 20);
    tip.setBounds (10, 40, 100, 20);
    window.addAndMakeVisible (child);
    window.addAndMakeVisible (tip);
    tip.setTitle ("ignored title");
    tip.setDescription ("Click to switch Link");
    const OnDesktop shown (window);

    EXPECT_EQ (AccessibleNameModel::of (handlerOf (window)), "Vemra Ableton Link");
    EXPECT_EQ (AccessibleNameModel::of (handlerOf (child)), "");
    EXPECT_EQ (AccessibleNameModel::of (handlerOf (tip)), "Click to switch Link");

    child.setTitle ("Tempo");
    window.setTitle ("Own title");
    EXPECT_EQ (AccessibleNameModel::of (handlerOf (child)), "Tempo");
    EXPECT_EQ (AccessibleNameModel::of (handlerOf (window)), "Own title");
}

// What the plug-in controls: its editor carries no title or description of its own, so the
// window a screen reader lands on reads as the plug-in, whether the editor is the top-level
// element itself or sits in JUCE's untitled wrapper window as in a host.
TEST_F (EditorTest, WindowReadsAsThePluginName)
{
    EXPECT_TRUE (editor->isAccessible());
    EXPECT_EQ (editor->getTitle(), "");
    EXPECT_EQ (editor->getDescription(), "");
    EXPECT_EQ (editor->getHelpText(), "");

    {
        const OnDesktop shown (*editor);
        EXPECT_EQ (AccessibleNameModel::of (handlerOf (*editor)), "Vemra Ableton Link");
    }

    juce::Component wrapper;
    wrapper.setBounds (editor->getBounds());
    wrapper.addAndMakeVisible (*editor);
    const OnDesktop shown (wrapper);
    EXPECT_EQ (AccessibleNameModel::of (handlerOf (wrapper)), "Vemra Ableton Link");
    EXPECT_EQ (AccessibleNameModel::of (handlerOf (*editor)), "");
    wrapper.removeChildComponent (editor.get());
}
