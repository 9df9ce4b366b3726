/*
 * Draws the link switch and flips its parameter on release. The new value goes out through the
 * attachment, whose callback sets the state and repaints, so the drawing follows outside changes
 * too.
 */
#include "kit/LinkGlyph.h"
#include "kit/Palette.h"

namespace tolvikui
{
LinkGlyph::LinkGlyph (juce::RangedAudioParameter& parameter)
    : attachment (parameter, [this] (float value)
                  {
                      state = juce::roundToInt (value);
                      repaint();
                  })
{
    attachment.sendInitialUpdate();
}

void LinkGlyph::mouseUp (const juce::MouseEvent& e)
{
    // A press that ends outside the glyph is a change of mind.
    const auto p = e.position;
    if (p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight())
        attachment.setValueAsCompleteGesture (state > 0 ? 0.0f : 1.0f);
}

// Paint picks a different ink under the mouse, so entering and leaving must each redraw.
void LinkGlyph::mouseEnter (const juce::MouseEvent&) { repaint(); }
void LinkGlyph::mouseExit (const juce::MouseEvent&) { repaint(); }

void LinkGlyph::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() * 0.5f;
    const float cy = (float) getHeight() * 0.5f;
    const bool linked = state > 0;
    const bool over = isMouseOver();
    // Shifts each link outwards when unlinked. At 0 the links span cx - 11 to cx + 2 and cx - 2 to
    // cx + 11, overlapping by 4; at 3 they end at cx - 1 and start at cx + 1, leaving a gap of 2
    // before the stroke.
    const float s = linked ? 0.0f : 3.0f;

    juce::Colour ink;
    if (linked)
    {
        g.setColour (colours::orange.withAlpha ((juce::uint8) 0x2e));
        g.fillEllipse (cx - 15.0f, cy - 9.0f, 30.0f, 18.0f);
        ink = over ? colours::orange.brighter (0.2f) : colours::orange;
    }
    else
    {
        ink = over ? colours::dim : colours::mute;
    }

    juce::Path links;
    links.addRoundedRectangle (cx - 11.0f - s, cy - 3.5f, 13.0f, 7.0f, 3.5f);
    links.addRoundedRectangle (cx - 2.0f + s, cy - 3.5f, 13.0f, 7.0f, 3.5f);
    g.setColour (ink);
    g.strokePath (links, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace tolvikui
