#include "AccessibleNameModel.h"
#include "EditorTestSupport.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace
{
    const juce::AccessibilityHandler& handlerOf (juce::Component& c)
    {
        auto* handler = c.getAccessibilityHandler();

        if (handler == nullptr)
            throw std::runtime_error ("component has no accessibility handler");

        return *handler;
    }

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

// Every element a screen reader reaches inside the editor, shown as a host shows it, has a name
// by JUCE's rule: an untitled child (a control the panel might grow) would be read as nothing.
TEST_F (EditorTest, EveryElementInsideTheEditorHasAName)
{
    juce::Component wrapper;
    wrapper.setBounds (editor->getBounds());
    wrapper.addAndMakeVisible (*editor);
    const OnDesktop shown (wrapper);

    std::vector<juce::Component*> inside;
    const std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            inside.push_back (child);
            collect (*child);
        }
    };
    collect (*editor);

    for (auto* element : inside)
    {
        // Hidden and inaccessible components are not presented at all.
        auto* handler = element->isShowing() && element->isAccessible() ? element->getAccessibilityHandler() : nullptr;

        if (handler != nullptr && ! handler->isIgnored())
        {
            EXPECT_NE (AccessibleNameModel::of (*handler), "")
                << "unnamed " << typeid (*element).name() << " at " << element->getBounds().toString();
        }
    }

    wrapper.removeChildComponent (editor.get());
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
