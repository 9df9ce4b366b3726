/*
 * Shows one line of text picked from the public state fields, and routes a click by the name and
 * the pointer's zone. A loading bar takes no clicks, an empty one asks for a load, and a named one
 * splits into the clear mark and the rest. The bar itself changes only hover and repaints for
 * that; after writing another field, the owner has to call repaint.
 */
#include "widgets/ReferenceBar.h"

#include "kit/Fonts.h"
#include "widgets/ConsolePalette.h"

namespace brellinui
{
ReferenceBar::ReferenceBar()
{
    setTitle ("Reference");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ReferenceBar::~ReferenceBar() = default;

bool ReferenceBar::inClearZone (juce::Point<float> p) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The right and bottom edges are excluded: a bar 200 px wide takes x from 174 up to but not
    // including 198.
    return name.isNotEmpty() && p.x >= w - 26.0f && p.x < w - 2.0f && p.y >= 0.0f && p.y < h;
}

juce::String ReferenceBar::shownText() const
{
    // The order is the priority: measuring hides a failure, and a failure with a message hides the
    // name even while a reference is still held.
    if (loading)
        return "MEASURING " + juce::String (juce::roundToInt (progress * 100.0f)) + "%";
    if (failed && message.isNotEmpty())
        return message.toUpperCase();
    if (name.isNotEmpty())
        return "REF  " + name.toUpperCase();
    return "LOAD A REFERENCE TRACK";
}

void ReferenceBar::mouseMove (const juce::MouseEvent& e)
{
    const int zone = inClearZone (e.position) ? 2 : 1;
    // Repaints on a change of zone, not on every movement.
    if (zone != hover)
    {
        hover = zone;
        repaint();
    }
}

void ReferenceBar::mouseExit (const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

void ReferenceBar::mouseUp (const juce::MouseEvent& e)
{
    // A release outside the bar does nothing, so a press can be dropped by dragging off.
    if (loading || ! getLocalBounds().toFloat().contains (e.position))
        return;
    if (name.isEmpty())
    {
        if (onClick)
            onClick();
    }
    else if (inClearZone (e.position))
    {
        if (onClear)
            onClear();
    }
    else if (onMenu)
    {
        onMenu();
    }
}

void ReferenceBar::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float a = available ? 1.0f : 0.45f;
    const bool named = name.isNotEmpty();

    g.setGradientFill (juce::ColourGradient (col::glass, 0.0f, 0.0f, col::glass2, 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
    g.drawLine (3.0f, h - 0.5f, w - 3.0f, h - 0.5f, 1.0f);

    // The load icon: a tray with an arrow coming down into it.
    const float y0 = h / 2.0f - 8.0f;
    g.setColour (col::meterGreen.withAlpha ((hover == 1 ? 1.0f : 0.85f) * a));
    juce::Path tray;
    tray.startNewSubPath (8.0f, y0 + 10.0f);
    tray.lineTo (8.0f, y0 + 16.0f);
    tray.lineTo (24.0f, y0 + 16.0f);
    tray.lineTo (24.0f, y0 + 10.0f);
    g.strokePath (tray, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.drawLine (16.0f, y0 + 12.0f, 16.0f, y0 + 1.0f, 1.6f);
    juce::Path head;
    head.addTriangle (11.5f, y0 + 5.5f, 20.5f, y0 + 5.5f, 16.0f, y0);
    g.fillPath (head);

    const float textAlpha = named ? 0.95f : (hover == 1 ? 0.95f : 0.7f);
    // A named bar's text ends where the clear zone starts: at 200 px wide, 34 + 140 = 174. Without
    // a name it may run to 8 px from the right edge.
    const float tw = juce::jmax (juce::jmax (w - 34.0f, 0.0f) - (named ? 26.0f : 8.0f), 0.0f);
    g.setColour (col::meterGreen.withAlpha (textAlpha * a));
    g.setFont (tolvikui::sans (11.0f, 2, 0.05f));
    g.drawFittedText (shownText(), juce::Rectangle<float> (34.0f, 0.0f, tw, h).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.8f);

    if (loading)
    {
        g.setColour (col::meterGreen.withAlpha ((juce::uint8) 0x80));
        // The line runs along the text's width, and the limit keeps it within that if progress
        // leaves 0..1.
        g.fillRect (34.0f, h - 4.0f, tw * juce::jlimit (0.0f, 1.0f, progress), 1.5f);
    }

    if (named && ! loading)
    {
        // The mark keeps its strength on a dimmed bar, where a click on it still clears.
        g.setColour (col::meterGreen.withAlpha (hover == 2 ? 1.0f : 0.6f));
        g.drawLine (w - 20.5f, 5.5f, w - 7.5f, h - 5.5f, 1.4f);
        g.drawLine (w - 7.5f, 5.5f, w - 20.5f, h - 5.5f, 1.4f);
    }
}
} // namespace brellinui
