// The kit's palette, the colours the look gives every framework control, and
// its fixed font, size and placement answers.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

namespace
{
namespace c = tolvikui::colours;

// Each constant is compared with a literal written out here, so a colour changed in the kit fails
// this test until its row is changed too.
TEST (KitPalette, HoldsTheSeventeenColours)
{
    // bg and panel share one value but have a row each, so a change to either is caught
    // separately. hairline is the one translucent entry: its alpha byte 0x14 is 20 of 255, about 8
    // %, which is why the whole ARGB value is compared and not just red, green and blue.
    const struct { const char* name; juce::Colour colour; juce::uint32 argb; } rows[] = {
        { "bg", c::bg, 0xff20201e },        { "panel", c::panel, 0xff20201e },
        { "well", c::well, 0xff1b1b19 },    { "cell", c::cell, 0xff262624 },
        { "cellHover", c::cellHover, 0xff2c2c2a }, { "groove", c::groove, 0xff181816 },
        { "line", c::line, 0xff3c3c38 },    { "hairline", c::hairline, 0x14ffffff },
        { "grid", c::grid, 0xff252523 },    { "text", c::text, 0xffeae8dc },
        { "dim", c::dim, 0xffb9b6aa },      { "mute", c::mute, 0xff8a877e },
        { "orange", c::orange, 0xffcb7941 }, { "ember", c::ember, 0xff3a2a1e },
        { "teal", c::teal, 0xff6fb3a0 },    { "dyn", c::dyn, 0xff8ea6e6 },
        { "steel", c::steel, 0xffa9a69b },
    };
    for (const auto& r : rows)
        EXPECT_EQ (r.colour.getARGB(), r.argb) << r.name;
}

TEST (KitLookSetup, SetsTheFrameworkColours)
{
    // The look is used just as constructed, so its constructor must have registered these colours
    // before the first findColour.
    tolvikui::Look look;
    using namespace juce;
    const auto none = Colours::transparentBlack;
    // The ids come from separate enums of many widget classes and are stored as plain int, the
    // type findColour takes. The value box's background and outline are expected fully
    // transparent, so whatever lies behind the slider shows through there.
    const struct { int id; Colour colour; const char* what; } rows[] = {
        { ResizableWindow::backgroundColourId, c::bg, "window background" },
        { PopupMenu::backgroundColourId, c::panel, "menu background" },
        { PopupMenu::textColourId, c::text, "menu text" },
        { PopupMenu::highlightedBackgroundColourId, c::ember, "menu highlight" },
        { PopupMenu::highlightedTextColourId, c::orange, "menu highlighted text" },
        { PopupMenu::headerTextColourId, c::dim, "menu header" },
        { ComboBox::textColourId, c::text, "combo text" },
        { ComboBox::backgroundColourId, c::cell, "combo background" },
        { ComboBox::outlineColourId, c::line, "combo outline" },
        { ComboBox::arrowColourId, c::dim, "combo arrow" },
        { Label::textColourId, c::text, "label text" },
        { TextEditor::backgroundColourId, c::well, "editor background" },
        { TextEditor::textColourId, c::text, "editor text" },
        { TextEditor::highlightColourId, c::ember, "editor highlight" },
        { TextEditor::highlightedTextColourId, c::orange, "editor highlighted text" },
        { TextEditor::outlineColourId, c::line, "editor outline" },
        { TextEditor::focusedOutlineColourId, c::orange, "editor focused outline" },
        { CaretComponent::caretColourId, c::orange, "caret" },
        { AlertWindow::backgroundColourId, c::panel, "alert background" },
        { AlertWindow::textColourId, c::text, "alert text" },
        { AlertWindow::outlineColourId, c::line, "alert outline" },
        { TextButton::buttonColourId, c::cell, "button" },
        { TextButton::textColourOffId, c::text, "button text off" },
        { TextButton::textColourOnId, c::orange, "button text on" },
        { TooltipWindow::backgroundColourId, c::panel, "tooltip background" },
        { TooltipWindow::textColourId, c::text, "tooltip text" },
        { BubbleComponent::backgroundColourId, c::panel, "bubble background" },
        { BubbleComponent::outlineColourId, c::line, "bubble outline" },
        { Slider::textBoxTextColourId, c::text, "value box text" },
        { Slider::textBoxBackgroundColourId, none, "value box background" },
        { Slider::textBoxOutlineColourId, none, "value box outline" },
        { Slider::textBoxHighlightColourId, c::ember, "value box highlight" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (look.findColour (r.id), r.colour) << r.what;
}

// Ids the look does not set itself must still resolve through its base class. A plain
// LookAndFeel_V4, whose default scheme is the dark one, supplies the expected values, so no
// framework colour is copied into the test.
TEST (KitLookSetup, ColoursOutsideItsTableComeFromTheDarkScheme)
{
    tolvikui::Look look;
    juce::LookAndFeel_V4 framework;
    // The casts are needed because a braced list must have a single element type, and each
    // ColourIds enum is a type of its own.
    for (int id : { (int) juce::Slider::thumbColourId, (int) juce::Slider::trackColourId,
                    (int) juce::ScrollBar::thumbColourId, (int) juce::ListBox::backgroundColourId,
                    (int) juce::ToggleButton::tickColourId })
        EXPECT_EQ (look.findColour (id), framework.findColour (id)) << juce::String::toHexString (id);
}

TEST (KitLookSetup, FixedFontsSizesAndPlacements)
{
    tolvikui::Look look;
    // These widgets are there to satisfy the signatures; they are never shown or given a size.
    juce::TextButton button;
    juce::ComboBox box;
    juce::Slider slider;

    // The font must not depend on the button height, so extreme heights are tried too: 0 must give
    // the same 10.5 font as 200.
    for (int height : { 0, 12, 30, 200 })
        EXPECT_EQ (look.getTextButtonFont (button, height), tolvikui::sans (10.5f, 2, 0.08f)) << height;

    EXPECT_EQ (look.getAlertWindowButtonHeight(), 30);
    EXPECT_EQ (look.getAlertWindowTitleFont(), tolvikui::sans (17.0f, 2, 0.0f));
    EXPECT_EQ (look.getAlertWindowMessageFont(), tolvikui::sans (14.0f, 0, 0.0f));
    EXPECT_EQ (look.getAlertWindowFont(), tolvikui::sans (13.0f, 1, 0.0f));
    EXPECT_EQ (look.getPopupMenuFont(), tolvikui::sans (14.5f, 1, 0.0f));
    EXPECT_EQ (look.getPopupMenuBorderSize(), 5);
    EXPECT_EQ (look.getComboBoxFont (box), tolvikui::sans (15.0f, 1, 0.0f));
    EXPECT_EQ (look.getSliderPopupFont (slider), tolvikui::mono (13.0f, true));
    // The placement is returned as an int, so the enumerator is cast to compare like with like.
    EXPECT_EQ (look.getSliderPopupPlacement (slider), (int) juce::BubbleComponent::above);
}
} // namespace
