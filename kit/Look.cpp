/*
 * Gives framework controls the kit's palette, fonts and a few fixed sizes. The constructor fills
 * the colour table once, and controls look their colours up there unless they set their own. The
 * short overrides at the end are called by the framework whenever it lays out or draws a control.
 */
#include "kit/Look.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tolvikui
{
// Runs after the LookAndFeel_V4 constructor and so replaces the scheme colours set there; ids not
// listed keep the base values. Setting a new colour scheme later would overwrite these entries.
Look::Look()
{
    using namespace juce;
    namespace c = colours;

    setColour (ResizableWindow::backgroundColourId, c::bg);
    setColour (PopupMenu::backgroundColourId, c::panel);
    setColour (PopupMenu::textColourId, c::text);
    setColour (PopupMenu::highlightedBackgroundColourId, c::ember);
    setColour (PopupMenu::highlightedTextColourId, c::orange);
    setColour (PopupMenu::headerTextColourId, c::dim);
    setColour (ComboBox::textColourId, c::text);
    setColour (ComboBox::backgroundColourId, c::cell);
    setColour (ComboBox::outlineColourId, c::line);
    setColour (ComboBox::arrowColourId, c::dim);
    setColour (Label::textColourId, c::text);
    setColour (TextEditor::backgroundColourId, c::well);
    setColour (TextEditor::textColourId, c::text);
    setColour (TextEditor::highlightColourId, c::ember);
    setColour (TextEditor::highlightedTextColourId, c::orange);
    setColour (TextEditor::outlineColourId, c::line);
    setColour (TextEditor::focusedOutlineColourId, c::orange);
    setColour (CaretComponent::caretColourId, c::orange);
    setColour (AlertWindow::backgroundColourId, c::panel);
    setColour (AlertWindow::textColourId, c::text);
    setColour (AlertWindow::outlineColourId, c::line);
    setColour (TextButton::buttonColourId, c::cell);
    setColour (TextButton::textColourOffId, c::text);
    setColour (TextButton::textColourOnId, c::orange);
    setColour (TooltipWindow::backgroundColourId, c::panel);
    setColour (TooltipWindow::textColourId, c::text);
    setColour (BubbleComponent::backgroundColourId, c::panel);
    setColour (BubbleComponent::outlineColourId, c::line);
    setColour (Slider::textBoxTextColourId, c::text);
    // Transparent fill and outline let the knob's background show through its value box.
    setColour (Slider::textBoxBackgroundColourId, Colours::transparentBlack);
    setColour (Slider::textBoxOutlineColourId, Colours::transparentBlack);
    setColour (Slider::textBoxHighlightColourId, c::ember);
}

Look::~Look() = default;

// The button height is ignored, so labels keep one size on every text button. Sizes here are
// nominal: 10.5 becomes a font height of about 17 after the 1.62 factor in fontFor.
juce::Font Look::getTextButtonFont (juce::TextButton&, int) { return sans (10.5f, 2, 0.08f); }
int Look::getAlertWindowButtonHeight() { return 30; }
juce::Font Look::getAlertWindowTitleFont() { return sans (17.0f, 2, 0.0f); }
juce::Font Look::getAlertWindowMessageFont() { return sans (14.0f, 0, 0.0f); }
juce::Font Look::getAlertWindowFont() { return sans (13.0f, 1, 0.0f); }
juce::Font Look::getPopupMenuFont() { return sans (14.5f, 1, 0.0f); }
int Look::getPopupMenuBorderSize() { return 5; }
juce::Font Look::getComboBoxFont (juce::ComboBox&) { return sans (15.0f, 1, 0.0f); }
// The same bold panel face that sans gives at weight 2, without tracking.
juce::Font Look::getSliderPopupFont (juce::Slider&) { return mono (13.0f, true); }
int Look::getSliderPopupPlacement (juce::Slider&) { return juce::BubbleComponent::above; }
} // namespace tolvikui
