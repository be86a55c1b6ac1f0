/*
 * Draws the plug-in's widgets by overriding LookAndFeel_V4 hooks. Each JUCE component calls the
 * matching method while it paints or lays out, passing its size and state, and the method reads
 * colours either from the component or from this object's colour table. The constructor fills that
 * table once, while the file-level colours are fixed and shared by menus, tabs, tooltips, section
 * headers and resizer bars. cornerSize, comboBoxCornerSize and fontHeight are public fields read
 * on every call, so a change shows at the widget's next repaint. Four hooks are left empty, so
 * text editors, menu bars and resizable frames draw no background or frame of their own.
 */
#include "editor/IosLookAndFeel.h"

#include "editor/VMR_DocumentWindowButton.h"

#include <cmath>

namespace
{
// Fixed colours used directly rather than through the colour table, so setColour calls on this
// object leave them unchanged.
const juce::Colour highlightBlue (0xff2d5bc1);
const juce::Colour darkFill (0xff323232);
const juce::Colour midGrey (0xff969696);
} // namespace

IosLookAndFeel::IosLookAndFeel()
{
    // The highlighted pair is the normal pair swapped: the highlighted background takes the normal
    // text colour and the highlighted text takes the normal background colour. drawPopupMenuItem
    // paints its own highlight and white text, so it does not read these two entries.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffdcdcdc));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xe6353535));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xe6353535));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffdcdcdc));
    // Same value as highlightBlue; drawMenuBarItem fills open or hovered items with it.
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff2d5bc1));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff555555));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
}

IosLookAndFeel::~IosLookAndFeel() = default;

//==============================================================================
void IosLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                           const juce::Colour& backgroundColour,
                                           bool, bool)
{
    // The colour arrives already shaded by the button (see VmrTextButton), so the flags are ignored.
    g.setColour (backgroundColour);

    const auto area = button.getLocalBounds().toFloat();
    const auto corner = (float) cornerSize;

    // With no connected edges, all four corners are rounded in one call.
    if (button.getConnectedEdgeFlags() == 0)
    {
        g.fillRoundedRectangle (area, corner);
        return;
    }

    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop();
    const bool bottom = button.isConnectedOnBottom();

    // A corner is rounded only when neither edge meeting there is connected. For a button
    // connected on its left only, both left corners come out square and both right ones rounded.
    juce::Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              corner, corner,
                              ! (left || top), ! (right || top),
                              ! (left || bottom), ! (right || bottom));
    g.fillPath (path);
}

juce::Font IosLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // The button height is ignored, so every text button uses fontHeight, 14 by default.
    return juce::Font ((float) fontHeight);
}

void IosLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component,
                                  float x, float y, float w, float h,
                                  bool ticked, bool, bool, bool)
{
    // The frame always uses the disabled tick colour, because the enabled flag is ignored.
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (x, y, w, h, 4.0f, 1.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        const auto tick = getTickShape (0.75f);
        // The tick is scaled into a box inset 4 px at the sides and 5 px at top and bottom. A
        // 20x20 box gives a 12x10 area at (x + 4, y + 5), and jmax holds the size at zero for
        // boxes under 8x10.
        const juce::Rectangle<float> inner (x + 4.0f, y + 5.0f,
                                            juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 10.0f));
        g.fillPath (tick, tick.getTransformToScaleToFit (inner, false));
    }
}

//==============================================================================
void IosLookAndFeel::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) {}

void IosLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

//==============================================================================
void IosLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));

    // A strip up to 2 px high is left clear at the top, and the fill is inset half a pixel. For a
    // 100 px high menu the fill starts at y = 2.5 and is 97 px tall.
    const int top = juce::jmin (2, height);
    g.fillRoundedRectangle (0.5f, (float) top + 0.5f,
                            (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - top - 1),
                            (float) cornerSize);
}

void IosLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                        bool isSeparator, bool isActive, bool isHighlighted,
                                        bool isTicked, bool hasSubMenu, const juce::String& text,
                                        const juce::String& shortcutKeyText,
                                        const juce::Drawable*, const juce::Colour*)
{
    // A separator is a faint horizontal line across the item's middle, 10 px in from each side,
    // drawn in the text colour with lowered alpha.
    if (isSeparator)
    {
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        const auto lineY = (float) (area.getY() + area.getHeight() / 2);
        g.drawLine ((float) (area.getX() + 10), lineY, (float) (area.getX() + area.getWidth() - 10), lineY);
        return;
    }

    // Inactive items still draw white text; isActive only decides whether this highlight, inset 3
    // px with 3 px corners, appears.
    if (isHighlighted && isActive)
    {
        g.setColour (highlightBlue);
        g.fillRoundedRectangle (area.reduced (3).toFloat(), 3.0f);
    }

    auto font = getPopupMenuFont();

    // The menu font is capped at fontHeight but never enlarged to it.
    if (font.getHeight() > (float) fontHeight)
        font.setHeight ((float) fontHeight);

    g.setFont (font);
    g.setColour (juce::Colours::white);

    auto r = area;
    // The title starts 10 px in and may run to the right edge. The shortcut text is then
    // right-aligned in what is left once a further 30 px is taken off the right, which keeps it
    // clear of the tick dot and submenu arrow.
    r.removeFromLeft (juce::jmin (10, r.getWidth()));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    r.removeFromRight (juce::jmin (30, r.getWidth()));

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        // Shortcut text is drawn at three quarters of the item font's height and slightly
        // narrowed.
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r.toFloat(), juce::Justification::centredRight, true);
    }

    // A ticked item shows an 8 px dot 20 px in from the right instead of a check mark, drawn in
    // the current colour, which is white.
    if (isTicked)
        g.fillEllipse ((float) (area.getX() + area.getWidth() - 20),
                       (float) ((double) (area.getY() + area.getHeight()) * 0.5 - 4.0),
                       8.0f, 8.0f);

    if (hasSubMenu)
    {
        const auto right = (float) (area.getX() + area.getWidth());
        const int h = area.getHeight();
        // The arrow size is whole pixels taken from the item height. A 25 px item gives an arrow
        // 10 wide and 12 tall, with its tip 10 px in from the right edge at half the height.
        const auto arrowWidth = (float) (int) ((double) h * 0.4);
        const auto arrowHeight = (float) (int) ((double) h * 0.5);
        const auto height = (float) h;

        juce::Path arrow;
        arrow.startNewSubPath (right - arrowWidth - 10.0f, (height - arrowHeight) * 0.5f);
        arrow.lineTo (right - 10.0f, height * 0.5f);
        arrow.lineTo (right - arrowWidth - 10.0f, (height + arrowHeight) * 0.5f);
        arrow.closeSubPath();

        g.setColour (juce::Colours::white);
        g.fillPath (arrow);
    }
}

void IosLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                int standardMenuItemHeight,
                                                int& idealWidth, int& idealHeight)
{
    // A separator is 50 px wide and a tenth of the standard height tall, for example 2 px for 25.
    // Without a positive standard height it is 10 px.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    // Sized for the full menu font even though items draw it capped at fontHeight.
    auto font = getPopupMenuFont();

    // The font is shrunk so the standard height is at least 1.3 times the font height. For a
    // standard height of 26, the font is capped at 20 px and the item is 26 px high.
    if (standardMenuItemHeight > 0)
    {
        const auto maxFontHeight = (float) standardMenuItemHeight / 1.3f;

        if (font.getHeight() > maxFontHeight)
            font.setHeight (maxFontHeight);

        idealHeight = standardMenuItemHeight;
    }
    else
    {
        // Without a standard height, the item height follows the font: a 16 px font gives
        // round(20.8) = 21.
        idealHeight = juce::roundToInt (font.getHeight() * 1.3f);
    }

    // The width is the text plus one item height of padding on each side, so 80 px of text in a 26
    // px item gives 132.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + idealHeight * 2;
}

void IosLookAndFeel::drawMenuBarBackground (juce::Graphics&, int, int, bool, juce::MenuBarComponent&) {}

void IosLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height,
                                      int itemIndex, const juce::String& itemText,
                                      bool isMouseOverItem, bool isMenuOpen, bool,
                                      juce::MenuBarComponent& menuBar)
{
    // A disabled bar dims the off-text colour to half alpha and draws no highlight.
    if (! menuBar.isEnabled())
    {
        g.setColour (menuBar.findColour (juce::TextButton::textColourOffId).withMultipliedAlpha (0.5f));
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        // An open or hovered item fills its whole cell with the button-on colour.
        g.fillAll (menuBar.findColour (juce::TextButton::buttonOnColourId));
        g.setColour (menuBar.findColour (juce::TextButton::textColourOnId));
    }
    else
    {
        g.setColour (menuBar.findColour (juce::TextButton::textColourOffId));
    }

    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    // Items are drawn at a fixed 17 px height, whatever getMenuBarFont returned.
    g.setFont (17.0f);
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

//==============================================================================
void IosLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                   int, int, int, int, juce::ComboBox& box)
{
    // Only a background that the box itself was given is drawn; otherwise the parent shows through.
    if (box.isColourSpecified (juce::ComboBox::backgroundColourId))
    {
        // A comboBoxCornerSize below 1, including the default -1, falls back to cornerSize.
        const int corner = comboBoxCornerSize >= 1 ? comboBoxCornerSize : cornerSize;
        g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, (float) corner);
    }

    // The dot appears only when there is a selection and the text leaves more than 30 px free. In
    // a 120 px box, text narrower than 90 px puts an 8 px dot at x = 100, centred vertically.
    if (box.getSelectedId() > 0)
    {
        const auto textWidth = (int) std::ceil (getComboBoxFont (box).getStringWidthFloat (box.getText()));

        if (textWidth < width - 30)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
            g.fillEllipse ((float) (width - 20), (float) ((double) height * 0.5 - 4.0), 8.0f, 8.0f);
        }
    }
}

void IosLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box except its top pixel. No space is reserved for an arrow
    // button, since drawComboBox draws none.
    label.setBounds (0, 1, box.getWidth(), box.getHeight() - 1);

    auto font = getComboBoxFont (box);
    // Box text is always fontHeight tall, whatever getComboBoxFont picks.
    font.setHeight ((float) fontHeight);
    label.setFont (font);
}

void IosLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label&)
{
    auto font = getComboBoxFont (box);
    font.setHeight ((float) fontHeight);
    g.setFont (font);

    // The placeholder uses a darker text colour, a 4 px left inset and the box's own
    // justification.
    g.setColour (box.findColour (juce::ComboBox::textColourId).darker (0.4f));
    g.drawText (box.getTextWhenNothingSelected(),
                juce::Rectangle<float> (4.0f, 1.0f, (float) (box.getWidth() - 6), (float) (box.getHeight() - 1)),
                box.getJustificationType(), true);
}

//==============================================================================
void IosLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background is filled even while the label is being edited, so the editor sits on the
    // label's background colour.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        // A disabled label draws its text and outline at half alpha.
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        // Text is inset 7 px on both sides. The line count is the number of font heights that fit,
        // with a minimum of one, so a 30 px label with a 14 px font may wrap to 2 lines.
        const juce::Rectangle<int> textArea (7, 0, juce::jmax (0, label.getWidth() - 14), label.getHeight());
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

//==============================================================================
void IosLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPos, float minSliderPos, float maxSliderPos,
                                       juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // A bar slider fills from its start edge to the thumb position. Horizontally that is from x to
    // sliderPos; vertically it is from sliderPos down to the bottom, inset half a pixel across the
    // bar.
    if (slider.isBar())
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.fillRect (slider.isHorizontal()
                        ? juce::Rectangle<float> ((float) x, (float) y + 0.5f, sliderPos - (float) x, (float) height - 1.0f)
                        : juce::Rectangle<float> ((float) x + 0.5f, sliderPos, (float) width - 1.0f, (float) (y + height) - sliderPos));
        drawBarSliderOutline (g, slider);
        return;
    }

    const bool horizontal = slider.isHorizontal();
    // The stroke is as thick as the whole component, so the rounded track fills it.
    const juce::PathStrokeType stroke ((float) slider.getHeight(), juce::PathStrokeType::curved,
                                       juce::PathStrokeType::rounded);

    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    // A horizontal track runs left to right through the vertical centre. A vertical track runs
    // from the bottom up to the top through the horizontal centre.
    const juce::Point<float> start = horizontal ? juce::Point<float> (fx, fy + fh * 0.5f)
                                                : juce::Point<float> (fx + fw * 0.5f, fy + fh);
    const juce::Point<float> end = horizontal ? juce::Point<float> (fx + fw, fy + fh * 0.5f)
                                              : juce::Point<float> (fx + fw * 0.5f, fy);
    // Maps a position along the slider's axis to the matching point on the track's centre line.
    auto pointAt = [&] (float pos)
    {
        return horizontal ? juce::Point<float> (pos, fy + fh * 0.5f)
                          : juce::Point<float> (fx + fw * 0.5f, pos);
    };

    juce::Path background;
    background.startNewSubPath (start);
    background.lineTo (end);
    g.setColour (juce::Colour (0xff121212));
    g.strokePath (background, stroke);

    // The value from V4's getSliderThumbRadius is used as the full diameter of the thumb dot.
    const auto thumbWidth = (float) getSliderThumbRadius (slider);
    const bool twoValue = style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
    const bool threeValue = style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;

    juce::Path valueTrack;

    // Two- and three-value sliders shade only the span between the min and max thumbs;
    // single-value sliders shade from the start to the value.
    if (twoValue || threeValue)
    {
        valueTrack.startNewSubPath (pointAt (minSliderPos));
        valueTrack.lineTo (pointAt (maxSliderPos));
    }
    else
    {
        valueTrack.startNewSubPath (start);
        valueTrack.lineTo (pointAt (sliderPos));
    }

    g.setColour (juce::Colour (0xff202020));
    g.strokePath (valueTrack, stroke);

    // Two-value sliders draw no thumb dot. Three-value sliders draw one, at the middle value only.
    if (! twoValue)
    {
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.fillEllipse (juce::Rectangle<float> (thumbWidth, thumbWidth).withCentre (pointAt (sliderPos)));
    }
}

void IosLookAndFeel::drawBarSliderOutline (juce::Graphics& g, juce::Slider& slider)
{
    // A bar without a text box gets a thin frame in the text box's outline colour.
    if (slider.getTextBoxPosition() == juce::Slider::NoTextBox)
    {
        g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
        g.drawRect (0, 0, slider.getWidth(), slider.getHeight(), 1);
    }
}

//==============================================================================
void IosLookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&) {}

// Returns a new button on each call. Each icon is drawn in a unit square: a cross for close, a
// horizontal bar for minimise and a square outline for maximise. Any other type returns nullptr.
juce::Button* IosLookAndFeel::createDocumentWindowButton (int buttonType)
{
    const juce::Colour iconColour (0xffd3d3d3);
    const auto thickness = 0.15f;
    juce::Path shape;

    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, thickness);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, thickness);
        return new VMR_DocumentWindowButton ("close", iconColour, shape, shape);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
        return new VMR_DocumentWindowButton ("minimise", iconColour, shape, shape);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 0.0f, 1.0f }, thickness);
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 0.0f }, thickness);
        shape.addLineSegment ({ 0.0f, 1.0f, 1.0f, 1.0f }, thickness);
        shape.addLineSegment ({ 1.0f, 0.0f, 1.0f, 1.0f }, thickness);

        juce::Path restore;
        restore.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
        // The second maximise shape, an outline of two overlapping squares, is built on a 0 to 100
        // scale and turned into a 30-unit mitered stroke. It is passed as the button's second
        // shape.
        restore.startNewSubPath (45.0f, 100.0f);
        restore.lineTo (0.0f, 100.0f);
        restore.lineTo (0.0f, 0.0f);
        restore.lineTo (100.0f, 0.0f);
        restore.lineTo (100.0f, 45.0f);
        restore.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);

        juce::Path restoreOutline;
        juce::PathStrokeType (30.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (restoreOutline, restore, {}, 1.0f);

        return new VMR_DocumentWindowButton ("maximise", iconColour, shape, restoreOutline);
    }

    return nullptr;
}

//==============================================================================
void IosLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Tooltips ignore the colour table: a fixed rounded box, a 1 px grey border inset half a
    // pixel, and centred white text.
    const auto corner = 5.0f;

    g.setColour (juce::Colour (0xcc1e1e1e));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, corner);

    g.setColour (midGrey);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1),
                            corner, 1.0f);

    g.setColour (juce::Colours::white);
    g.drawText (text, juce::Rectangle<float> ((float) width, (float) height), juce::Justification::centred, true);
}

//==============================================================================
int IosLookAndFeel::getTabButtonBestWidth (juce::TabBarButton&, int)
{
    // Every tab asks for 30 px, whatever its text or depth.
    return 30;
}

void IosLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    // Every tab gets the dark fill. Only the front tab adds the rounded highlight and, when it is
    // wide enough, the dot.
    const auto area = button.getActiveArea();

    g.setColour (darkFill);
    g.fillRect (area);

    if (button.isFrontTab())
    {
        g.setColour (highlightBlue);
        g.fillRoundedRectangle (area.toFloat(), 5.0f);

        g.setColour (juce::Colours::white);

        // The dot only shows when the tab is comfortably wider than its text.
        const juce::Font measuringFont (juce::jmin ((float) button.getHeight() * 0.6f, 15.0f));
        // The text is measured at 60% of the tab height, capped at 15 px. The dot appears only
        // when that width is more than 50 px short of the tab, so a 120 px tab needs text under 70
        // px.
        const auto textWidth = (int) std::ceil (measuringFont.getStringWidthFloat (button.getButtonText()));

        if (textWidth < button.getWidth() - 50)
            g.fillEllipse ((float) (area.getRight() - 20),
                           (float) (area.getY() + area.getHeight()) * 0.5f - 4.0f,
                           8.0f, 8.0f);
    }

    const auto textArea = button.getTextArea();
    const auto length = (float) textArea.getWidth();
    const auto depth = (float) textArea.getHeight();

    // Tab text is half the text area's depth and is underlined while the tab has keyboard focus.
    // It is laid out centred within the area's width.
    juce::Font font (depth * 0.5f);
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AttributedString text;
    text.setJustification (juce::Justification::centred);
    text.append (button.getButtonText().trim(), font, juce::Colours::white);

    juce::TextLayout layout;
    layout.createLayout (text, length);
    layout.draw (g, { 0.0f, 0.0f, length, depth });
}

//==============================================================================
void IosLookAndFeel::drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name,
                                                     bool isOpen, int width, int height)
{
    const auto w = (float) width;
    const auto h = (float) height;

    // An open section joins its content below, so only a closed one rounds its bottom corners.
    juce::Path background;
    background.addRoundedRectangle (0.0f, 0.0f, w, h, 10.0f, 10.0f, true, true, ! isOpen, ! isOpen);
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillPath (background);

    g.setColour (juce::Colour (0xffc8c8c8));
    // The title is capped at 18 px and inset 20 px on each side.
    g.setFont (juce::jmin (18.0f, h * 0.7f));
    g.drawText (name, juce::Rectangle<float> (20.0f, 0.0f, w - 40.0f, h), juce::Justification::centredLeft, true);

    g.setColour (midGrey);

    // An open section draws a downward chevron centred 20 px from the right edge. A closed section
    // draws one pointing right, placed from the bottom edge; at the 50 px header height given
    // below, it spans y 17 to 33 around the middle, 25.
    if (isOpen)
    {
        g.drawLine (w - 28.0f, h / 2.0f - 5.0f, w - 20.0f, h / 2.0f + 3.0f);
        g.drawLine (w - 12.0f, h / 2.0f - 5.0f, w - 20.0f, h / 2.0f + 3.0f);
    }
    else
    {
        g.drawLine (w - 28.0f, h - 33.0f, w - 20.0f, h - 25.0f);
        g.drawLine (w - 28.0f, h - 17.0f, w - 20.0f, h - 25.0f);
    }
}

int IosLookAndFeel::getPropertyPanelSectionHeaderHeight (const juce::String& sectionTitle)
{
    // An empty title gets zero height, so an untitled section shows no header.
    return sectionTitle.isEmpty() ? 0 : 50;
}

//==============================================================================
void IosLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.fillAll (header.findColour (juce::TableHeaderComponent::backgroundColourId));

    g.setColour (header.findColour (juce::TableHeaderComponent::outlineColourId));

    // Walks the visible columns from last to first and draws a 1 px outline line along each one's
    // right edge.
    for (int i = header.getNumColumns (true); --i >= 0;)
        g.fillRect (header.getColumnPosition (i).removeFromRight (1));
}

void IosLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                            const juce::String& columnName, int,
                                            int width, int height, bool isMouseOver, bool isMouseDown,
                                            int columnFlags)
{
    const auto highlight = header.findColour (juce::TableHeaderComponent::highlightColourId);

    // A pressed column takes the full highlight, and a hovered one takes it at 62.5% alpha.
    if (isMouseDown)
        g.fillAll (highlight);
    else if (isMouseOver)
        g.fillAll (highlight.withMultipliedAlpha (0.625f));

    juce::Rectangle<int> area (width, height);
    area.reduce (4, 0);

    // A sorted column reserves a square slot at the right, half the header height wide and shrunk
    // 2 px per side, for a triangle. The triangle points up when sorting forwards and down
    // otherwise. A 24 px header gives a 12 px slot and an 8 px arrow, and the name fits in what is
    // left.
    if ((columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
    {
        juce::Path arrow;
        arrow.addTriangle (0.0f, 0.0f,
                           0.5f, (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0 ? -0.8f : 0.8f,
                           1.0f, 0.0f);

        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (area.removeFromRight (height / 2).reduced (2).toFloat(), true));
    }

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    g.setFont (juce::Font ((float) height * 0.5f, juce::Font::plain));
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}

//==============================================================================
void IosLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int, int, bool,
                                                      bool isMouseOver, bool isMouseDragging)
{
    // The bar stays invisible until it is hovered or dragged.
    if (isMouseOver || isMouseDragging)
        g.fillAll (darkFill);
}
