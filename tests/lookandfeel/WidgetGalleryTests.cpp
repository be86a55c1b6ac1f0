/*
 * Builds one canvas holding a sample of each kind of widget drawn with IosLookAndFeel, renders it,
 * spot-checks a few colours, and saves the picture as widget-gallery.png. Gallery's constructor
 * creates the widgets through add, which keeps ownership in owned and places each widget at a
 * fixed position. It then attaches the look-and-feel and, when a display exists, opens a popup
 * menu over the canvas. The test reads the canvas's public pointers for its checks. It writes the
 * PNG into the directory named by VEMRA_ARTEFACT_DIR, or into the working directory when that
 * variable is empty.
 */
#include "LookAndFeelTestSupport.h"

#include "editor/VmrTextButton.h"
#include "support/MessagePump.h"

#include <iostream>
#include <memory>

using namespace lnftest;

namespace
{
// Gives the menu bar three titles. Each menu is empty and selections do nothing.
struct GalleryMenuBarModel : juce::MenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "File", "Edit", "View" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

// A resizer bar only paints while hovered or dragged, which a still picture cannot show otherwise.
struct HoveredResizerBar : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        // The arguments ask for a vertical bar under the mouse, not dragged, so the hovered look
        // is drawn on every paint.
        getLookAndFeel().drawStretchableLayoutResizerBar (g, getWidth(), getHeight(), true, true, false);
    }
};

// Every widget the style draws, laid out on one canvas so the whole style can be seen at once.
class Gallery : public juce::Component
{
public:
    // Positions are absolute within the 940 x 620 canvas. The look-and-feel is attached only after
    // every child exists, which is why the property panel is laid out again at the end.
    explicit Gallery (IosLookAndFeel& lf)
    {
        setSize (940, 620);

        // Captions are 200 x 18, bold 13 px, translucent white, with no border so the text starts
        // at the given point.
        const auto caption = [this] (const juce::String& text, int x, int y)
        {
            auto* label = add (new juce::Label ({}, text), { x, y, 200, 18 });
            label->setFont (juce::Font (13.0f, juce::Font::bold));
            label->setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.6f));
            label->setBorderSize ({});
        };

        // Buttons.
        caption ("Text buttons", 10, 6);
        textButton ("Off", { 10, 28, 90, 28 });
        textButton ("On", { 110, 28, 90, 28 })->setToggleState (true, juce::dontSendNotification);
        // setState forces the hover and pressed looks without any mouse input.
        textButton ("Hovered", { 10, 64, 90, 28 })->setState (juce::Button::buttonOver);
        textButton ("Pressed", { 110, 64, 90, 28 })->setState (juce::Button::buttonDown);
        // Left spans x 10 to 100 and Right starts at 100, so the two connected edges meet.
        textButton ("Left", { 10, 100, 90, 28 })->setConnectedEdges (juce::Button::ConnectedOnRight);
        textButton ("Right", { 100, 100, 90, 28 })->setConnectedEdges (juce::Button::ConnectedOnLeft);
        // A 10-high button shows how the style copes with a very short height.
        textButton ("10 px high", { 10, 136, 90, 10 });
        auto* disabled = textButton ("Disabled", { 110, 136, 90, 20 });
        disabled->setEnabled (false);

        caption ("Tick boxes", 10, 164);
        add (new juce::ToggleButton ("Unticked"), { 10, 184, 110, 24 });
        add (new juce::ToggleButton ("Ticked"), { 120, 184, 100, 24 })->setToggleState (true, juce::dontSendNotification);

        // Labels and text editor.
        caption ("Labels, text editor", 10, 216);
        auto* plain = add (new juce::Label ({}, "Label"), { 10, 236, 100, 24 });
        plain->setColour (juce::Label::outlineColourId, juce::Colours::grey);
        auto* off = add (new juce::Label ({}, "Disabled"), { 120, 236, 100, 24 });
        off->setColour (juce::Label::outlineColourId, juce::Colours::grey);
        off->setEnabled (false);
        // Only 14 wide, far narrower than its text, and given its own background colour.
        auto* narrow = add (new juce::Label ({}, "Narrow"), { 10, 268, 14, 24 });
        narrow->setColour (juce::Label::outlineColourId, juce::Colours::grey);
        narrow->setColour (juce::Label::backgroundColourId, juce::Colour (0xff404040));
        auto* editing = add (new juce::Label ({}, "Editing"), { 34, 268, 90, 24 });
        editing->setColour (juce::Label::outlineColourId, juce::Colours::grey);
        editing->setEditable (true);
        // showEditor opens the inline editor so that the editing look is captured.
        editing->showEditor();
        auto* editor = add (new juce::TextEditor(), { 130, 268, 90, 24 });
        editor->setText ("Text editor");

        // Combo boxes.
        caption ("Combo boxes", 10, 300);
        // The three combos show item 1 selected, nothing selected with a placeholder, and item 2
        // over a custom background.
        auto* selected = combo ({ 10, 320, 200, 24 });
        selected->setSelectedId (1);
        auto* nothing = combo ({ 10, 350, 200, 24 });
        nothing->setTextWhenNothingSelected ("Nothing selected");
        auto* withBackground = combo ({ 10, 380, 200, 24 });
        withBackground->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff263238));
        withBackground->setSelectedId (2);

        // Sliders.
        caption ("Sliders", 240, 6);
        // Values stay inside the 0 to 1 range that slider sets. The second rotary is disabled, and
        // the two-value slider ignores the 0.5 passed.
        slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, { 240, 28, 200, 24 }, 0.3);
        slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, { 240, 58, 200, 24 }, 0.7);
        slider (juce::Slider::LinearBar, juce::Slider::TextBoxLeft, { 240, 88, 200, 24 }, 0.6);
        slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox, { 240, 120, 24, 90 }, 0.5);
        slider (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox, { 272, 120, 24, 90 }, 0.4);
        slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox, { 304, 120, 64, 64 }, 0.65);
        slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox, { 376, 120, 64, 64 }, 0.65)
            ->setEnabled (false);
        slider (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox, { 304, 190, 136, 20 }, 0.5);

        // Tabs and tooltip.
        caption ("Tabs, tooltip", 240, 216);
        // Kept in tabs so the test can find the bar's bounds; tab 1 becomes current.
        tabs = add (new juce::TabbedButtonBar (juce::TabbedButtonBar::TabsAtTop), { 240, 236, 200, 30 });
        tabs->addTab ("A", juce::Colours::grey, -1);
        tabs->addTab ("B", juce::Colours::grey, -1);
        tabs->addTab ("C", juce::Colours::grey, -1);
        tabs->setCurrentTabIndex (1);
        // Stand-alone buttons that refer to tabs but are not among its tabs, set to the front and
        // back states.
        auto* wideTab = add (new juce::TabBarButton ("Wide tab", *tabs), { 240, 272, 120, 30 });
        wideTab->setToggleState (true, juce::dontSendNotification);
        add (new juce::TabBarButton ("Back tab", *tabs), { 360, 272, 80, 30 });
        // Empty bounds make add skip setBounds. displayTip sizes and shows the tip, and
        // setTopLeftPosition then moves it to a fixed place on the canvas.
        tooltip = add (new juce::TooltipWindow (this, 0), {});
        tooltip->displayTip ({ 240, 310 }, "A tooltip");
        tooltip->setTopLeftPosition (240, 312);

        // Menu bar and popup menu.
        caption ("Menu bar, popup menu", 470, 6);
        add (new juce::MenuBarComponent (&menuBarModel), { 470, 28, 220, 24 });

        // Property panel, table header, resizer bar.
        caption ("Property panel", 240, 350);
        panel = add (new juce::PropertyPanel(), { 240, 370, 220, 240 });
        juce::Array<juce::PropertyComponent*> openProps, closedProps;
        openProps.add (new juce::TextPropertyComponent (juce::Value (juce::var ("Vemra")), "Name", 40, false));
        openProps.add (new juce::BooleanPropertyComponent (juce::Value (juce::var (true)), "Link", "On"));
        closedProps.add (new juce::TextPropertyComponent (juce::Value (juce::var ("x")), "Hidden", 40, false));
        // The last argument opens or closes each section, so Hidden sits in a collapsed one.
        panel->addSection ("Open section", openProps, true);
        panel->addSection ("Closed section", closedProps, false);

        caption ("Table header, resizer bar", 10, 420);
        auto* header = add (new juce::TableHeaderComponent(), { 10, 440, 210, 26 });
        header->addColumn ("Name", 1, 90, 10, 1000, juce::TableHeaderComponent::defaultFlags);
        header->addColumn ("Hidden", 2, 60, 10, 1000, juce::TableHeaderComponent::defaultFlags);
        header->addColumn ("Size", 3, 60, 10, 1000, juce::TableHeaderComponent::defaultFlags);
        header->addColumn ("Kind", 4, 60, 10, 1000, juce::TableHeaderComponent::defaultFlags);
        // Column 2 is hidden and the header is sorted forwards by column 1.
        header->setColumnVisible (2, false);
        header->setSortColumnId (1, true);
        // The plain bar is tied to layout and is not hovered; HoveredResizerBar beside it supplies
        // the hovered look.
        add (new juce::StretchableLayoutResizerBar (&layout, 0, true), { 100, 476, 8, 60 });
        add (new HoveredResizerBar(), { 120, 476, 8, 60 });

        // A document window's title bar with its three buttons, and the restore icon.
        caption ("Document window", 470, 350);
        // addToDesktop is false, so the window stays a child of the canvas, with all three
        // title-bar buttons.
        window = add (new juce::DocumentWindow ("Window", juce::Colour (0xff263238),
                                                juce::DocumentWindow::allButtons, false),
                      { 470, 370, 300, 120 });
        // The button is created by lf itself and held in restoreButton, apart from owned, then
        // toggled on.
        restoreButton.reset (lf.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
        addAndMakeVisible (restoreButton.get());
        restoreButton->setBounds (470, 500, 36, 30);
        restoreButton->setToggleState (true, juce::dontSendNotification);

        setLookAndFeel (&lf);
        // Sections learn their header height from the new look-and-feel; lay them out again.
        panel->resized();
        window->setLookAndFeel (&lf);
        restoreButton->setLookAndFeel (&lf);

        // The popup menu is opened only when hasDisplay is true; otherwise the gallery has no
        // menu.
        if (hasDisplay())
            showMenu (lf);
    }

    // Builds a menu with one item in each state. It opens asynchronously as a child of the canvas
    // below the menu bar at (470, 60), with item 1 initially selected.
    void showMenu (IosLookAndFeel& lf)
    {
        juce::PopupMenu sub;
        sub.addItem (20, "Inside");
        menu.setLookAndFeel (&lf);
        menu.addItem (1, "Highlighted");
        menu.addItem (juce::PopupMenu::Item ("Ticked").setID (2).setTicked (true));
        juce::PopupMenu::Item withShortcut ("With shortcut");
        withShortcut.itemID = 3;
        withShortcut.shortcutKeyDescription = "Ctrl+S";
        menu.addItem (withShortcut);
        menu.addSeparator();
        menu.addItem (juce::PopupMenu::Item ("Disabled").setID (4).setEnabled (false));
        menu.addSubMenu ("Sub-menu", sub);
        menu.showMenuAsync (juce::PopupMenu::Options()
                                .withParentComponent (this)
                                .withTargetScreenArea ({ 470, 60, 1, 1 })
                                .withInitiallySelectedItem (1));

        // Without a compositor JUCE makes the menu window opaque and clears it to white; show it
        // as it looks on a desktop that has one.
        if (auto* menuWindow = getChildComponent (getNumChildComponents() - 1))
            menuWindow->setOpaque (false);
    }

    // Menus are dismissed and MessagePump::runFor (20) is called before any look-and-feel is
    // detached. restoreButton is then taken out of the child list before its unique_ptr destroys
    // it.
    ~Gallery() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        MessagePump::runFor (20);
        restoreButton->setLookAndFeel (nullptr);
        window->setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
        removeChildComponent (restoreButton.get());
    }

    // Fills with the look-and-feel's window background, the same colour the test renders against.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    }

    // Non-owning pointers into owned, set by the constructor; the test reads tabs, and the
    // constructor uses the others.
    juce::TabbedButtonBar* tabs = nullptr;
    juce::TooltipWindow* tooltip = nullptr;
    juce::DocumentWindow* window = nullptr;
    juce::PropertyPanel* panel = nullptr;

private:
    // Stores c in owned and makes it visible. Bounds are set only when non-empty, so a component
    // that sizes itself keeps its own size. Returns c so callers can go on configuring it.
    template <typename ComponentType>
    ComponentType* add (ComponentType* c, juce::Rectangle<int> bounds)
    {
        owned.add (c);
        addAndMakeVisible (c);

        if (! bounds.isEmpty())
            c->setBounds (bounds);

        return c;
    }

    VmrTextButton* textButton (const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto* b = add (new VmrTextButton(), bounds);
        b->setButtonText (text);
        return b;
    }

    juce::ComboBox* combo (juce::Rectangle<int> bounds)
    {
        auto* c = add (new juce::ComboBox(), bounds);
        c->addItem ("Ableton Link", 1);
        c->addItem ("Time code", 2);
        return c;
    }

    // Every slider gets a 50 x 20 text box and a 0 to 1 range. The two-value style gets 0.25 and
    // 0.75 and ignores value. No notifications are sent.
    juce::Slider* slider (juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition box,
                          juce::Rectangle<int> bounds, double value)
    {
        auto* s = add (new juce::Slider (style, box), bounds);
        s->setTextBoxStyle (box, false, 50, 20);
        s->setRange (0.0, 1.0);

        if (style == juce::Slider::TwoValueHorizontal)
            s->setMinAndMaxValues (0.25, 0.75, juce::dontSendNotification);
        else
            s->setValue (value, juce::dontSendNotification);

        return s;
    }

    GalleryMenuBarModel menuBarModel;
    juce::StretchableLayoutManager layout;
    juce::PopupMenu menu;
    // Holds the button that lf creates, apart from owned.
    std::unique_ptr<juce::Button> restoreButton;
    // Declared last, so it is destroyed first, before menu, layout and menuBarModel, which its
    // menu bar and resizer bar refer to.
    juce::OwnedArray<juce::Component> owned;
};

TEST (WidgetGallery, RendersEveryWidgetIntoOnePng)
{
    IosLookAndFeel lf;
    auto gallery = std::make_unique<Gallery> (lf);

    // Rendered against the look-and-feel's window background colour.
    const auto image = render (*gallery, lf.findColour (juce::ResizableWindow::backgroundColourId));

    // Spot checks that the widgets really drew with this style.
    EXPECT_TRUE (containsColour (image, { 110, 28, 90, 28 }, juce::Colour (0xff2d5bc1), 0)) << "on button";
    EXPECT_TRUE (containsColour (image, gallery->tabs->getBounds(), juce::Colour (0xff2d5bc1), 0)) << "front tab";
    EXPECT_TRUE (containsColour (image, { 240, 28, 200, 24 }, juce::Colour (0xff121212), 0)) << "slider track";
    EXPECT_TRUE (containsColour (image, { 240, 370, 220, 50 }, juce::Colour (0xff0a0a0a), 0)) << "section header";

    const auto dir = juce::SystemStats::getEnvironmentVariable ("VEMRA_ARTEFACT_DIR", {});
    const auto folder = dir.isNotEmpty() ? juce::File (dir) : juce::File::getCurrentWorkingDirectory();
    folder.createDirectory();
    const auto file = folder.getChildFile ("widget-gallery.png");
    // Deleting any earlier file first means the size check can only pass on this run's write.
    file.deleteFile();

    {
        // Scoped so the stream is destroyed, and its data written out, before the file's size is
        // read.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // More than 1000 bytes rules out a nearly empty file.
    EXPECT_GT (file.getSize(), 1000);
    std::cout << "widget gallery: " << file.getFullPathName() << std::endl;
}
} // namespace
