/*
 * Shows the name that belongs to a parameter's current value and leaves the choosing to a menu the
 * owner opens. The attachment's callback turns each parameter change into index and a repaint, and
 * paint() looks the name up in vtc::focusNames(). A press only hands out the key's bounds; the
 * label changes when the parameter does.
 */
#include "widgets/FocusKeys.h"

#include "engine/Focus.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"
#include "widgets/FocusTip.h"
#include "widgets/TextWidth.h"

#include <cmath>

namespace vtcui
{
FocusKeys::FocusKeys (juce::RangedAudioParameter& focus)
    : attachment (focus, [this] (float value)
                  {
                      index = juce::roundToInt (value);
                      repaint();
                  })
{
    // Sent from the body because index is declared after the attachment and has its default by
    // now. Without it the key would show entry 0 until the parameter next changed.
    attachment.sendInitialUpdate();
    setTooltip (focusTip);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Focus");
}

FocusKeys::~FocusKeys() = default;

void FocusKeys::mouseMove (const juce::MouseEvent&)
{
    if (hover != 0)
    {
        hover = 0;
        repaint();
    }
}

void FocusKeys::mouseExit (const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

void FocusKeys::mouseDown (const juce::MouseEvent&)
{
    if (onOpenMenu)
        onOpenMenu (getBoundsInParent());
}

void FocusKeys::paint (juce::Graphics& g)
{
    namespace c = tolvikui::colours;
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool hot = hover == 0;
    const juce::Rectangle<float> body (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hot ? 0x0f : 0x06)));
    g.fillRoundedRectangle (body, 5.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hot ? 0x33 : 0x1c)));
    g.drawRoundedRectangle (body, 5.0f, 1.0f);

    const auto& names = vtc::focusNames();
    // An index outside the list gives an empty label, leaving just the triangle.
    const auto label = juce::isPositiveAndBelow (index, names.size()) ? names[index].toUpperCase() : juce::String();
    const auto font = tolvikui::sans (11.0f, 2, 0.08f);
    const auto colour = hot ? c::text : c::dim;
    const float tw = std::ceil (textWidth (font, label));
    // Centres label, 9 px gap and 7 px triangle as one group: with w = 100 and tw = 40 the group
    // is 56 wide, starts at 22 and ends at 78.
    const float x0 = w / 2.0f - (tw + 9.0f + 7.0f) / 2.0f;
    tolvikui::text (g, label, { x0, 0.0f, tw + 4.0f, h }, font, colour, juce::Justification::centredLeft);

    const float tx = x0 + tw + 9.0f, ty = h / 2.0f - 1.5f;
    juce::Path triangle;
    triangle.addTriangle (tx, ty, tx + 7.0f, ty, tx + 3.5f, ty + 4.06f);
    g.setColour (colour);
    g.fillPath (triangle);
}
} // namespace vtcui
