/*
 * Declares the look-and-feel that the plug-in's components draw through, overriding V4 hooks
 * grouped by widget kind. Three public ints tune corner radii and text size, and they are read
 * during each draw, so they can be changed after construction and take effect at the next repaint.
 * Instances cannot be copied, and JUCE's leak detector counts them.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's widget style: V4's dark scheme with eight colours replaced, rounded button
// backgrounds without outlines and its own drawing of the remaining widgets.
// Slider layout, slider thumb radius and rotary sliders keep LookAndFeel_V4's geometry.
class IosLookAndFeel : public juce::LookAndFeel_V4
{
public:
    IosLookAndFeel();
    ~IosLookAndFeel() override;

    // Corner radius in pixels for button backgrounds and the popup menu background, and for combo
    // boxes when comboBoxCornerSize is below 1.
    int cornerSize = 7;
    // Corner radius for combo boxes. Any value below 1, including the default -1, means cornerSize
    // is used instead.
    int comboBoxCornerSize = -1;
    // Text height in pixels for text buttons and for combo box text and placeholders. It is also
    // the upper limit for popup menu item text, although getIdealPopupMenuItemSize measures with
    // the uncapped menu font.
    int fontHeight = 14;

    // Buttons
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // Ignores the button height and returns a font fontHeight tall.
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Text editors
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // Popup menus and menu bars
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                    int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height,
                          int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;

    // Combo boxes
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH,
                       juce::ComboBox&) override;
    // Sizes the label to the whole box minus its top pixel and sets its font height to fontHeight.
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    // Labels
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // Sliders
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    // Windows
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;
    // Returns a newly allocated button for the close, minimise and maximise types, and nullptr for
    // any other type.
    juce::Button* createDocumentWindowButton (int buttonType) override;

    // Tooltips
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Tabs
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    // Property panels
    void drawPropertyPanelSectionHeader (juce::Graphics&, const juce::String& name, bool isOpen,
                                         int width, int height) override;
    // Returns 0 for an empty title and 50 otherwise.
    int getPropertyPanelSectionHeaderHeight (const juce::String& sectionTitle) override;

    // Table headers
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&,
                                const juce::String& columnName, int columnId,
                                int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    // Resizer bars
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar,
                                          bool isMouseOver, bool isMouseDragging) override;

private:
    // Frames a bar slider in its text box outline colour when it has no text box. In this code it
    // is called only from drawLinearSlider.
    void drawBarSliderOutline (juce::Graphics&, juce::Slider&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IosLookAndFeel)
};
