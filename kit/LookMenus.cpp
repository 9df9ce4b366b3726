// The look of combo boxes and of the framework's pop-up menus.
#include "kit/Look.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tolvikui
{
void Look::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const bool over = box.isMouseOver (true);
    // The half-pixel inset puts the one-pixel outline exactly on the outermost pixel row and
    // column instead of blurring it over two.
    const juce::Rectangle<float> cellArea (0.5f, 0.5f, juce::jmax ((float) width - 1.0f, 0.0f),
                                           juce::jmax ((float) height - 1.0f, 0.0f));

    g.setColour (over ? colours::cellHover : colours::cell);
    g.fillRoundedRectangle (cellArea, 5.0f);

    // Passing true counts focus in a child, such as the label of an editable box. The pop-up test
    // keeps the accent outline while the menu is open, whatever holds the focus then.
    const bool focused = box.hasKeyboardFocus (true) || box.isPopupActive();
    g.setColour (focused ? colours::orange.withAlpha ((juce::uint8) 0xb2) : colours::line);
    g.drawRoundedRectangle (cellArea, 5.0f, 1.0f);

    const auto w = (float) width;
    const auto mid = (float) height * 0.5f;
    juce::Path chevron;
    // Has to stay clear of the label that positionComboBoxText places. In a box 100 wide the label
    // ends at 75 and the chevron runs from 79.5 to 88.5, so a change to either offset needs a look
    // at the other.
    chevron.startNewSubPath (w - 20.5f, mid - 2.2f);
    chevron.lineTo (w - 16.0f, mid + 2.6f);
    chevron.lineTo (w - 11.5f, mid - 2.2f);
    g.setColour (over ? colours::text : colours::dim);
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void Look::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (5, 1, box.getWidth() - 30, box.getHeight() - 2);

    const auto font = getComboBoxFont (box);
    // Setting only a font that differs avoids a needless repaint on each layout pass.
    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }
}

void Look::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (colours::panel);
    g.setColour (colours::line.withAlpha ((juce::uint8) 0x99));
    g.drawRect (0, 0, width, height, 1);
}

void Look::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool,
                              const juce::String& itemText, const juce::String&,
                              const juce::Drawable*, const juce::Colour*)
{
    const auto x = (float) area.getX(), y = (float) area.getY();
    const auto w = (float) area.getWidth(), h = (float) area.getHeight();

    if (isSeparator)
    {
        g.setColour (colours::grid.brighter (0.2f));
        g.fillRect (x + 10.0f, y + h * 0.5f, w - 20.0f, 1.0f);
        return;
    }

    // An inactive item under the mouse gets no highlight.
    const bool lit = isActive && isHighlighted;
    if (lit)
    {
        g.setColour (colours::ember);
        g.fillRoundedRectangle (x + 3.0f, y + 1.0f, juce::jmax (w - 6.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 4.0f);
    }

    if (isTicked)
    {
        g.setColour (colours::orange);
        // The dot is centred at x + 15, inside the 28 pixels kept free at the left of each item,
        // so ticked and unticked texts line up.
        g.fillEllipse (x + 15.0f - 3.0f, y + h * 0.5f - 3.0f, 6.0f, 6.0f);
    }

    // The order matters: inactive wins over the rest, then the highlight over the tick. A ticked
    // inactive item therefore has mute text beside an orange dot.
    const auto colour = ! isActive ? colours::mute
                      : lit        ? colours::orange
                      : isTicked   ? colours::text
                                   : colours::dim;
    text (g, itemText, { x + 28.0f, y, juce::jmax (w - 28.0f, 0.0f), h }, getPopupMenuFont(), colour,
          juce::Justification::centredLeft);
}

void Look::getIdealPopupMenuItemSize (const juce::String& itemText, bool isSeparator, int,
                                      int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }

    idealHeight = 30;
    // The text is measured in the font drawPopupMenuItem uses. The 48 pixels are its 28-pixel left
    // margin plus 20 at the right: a text 61.3 wide gives 62 + 48 = 110. Rounding up keeps the
    // last fraction of a pixel from being cut off.
    idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (itemText)) + 48;
}
} // namespace tolvikui
