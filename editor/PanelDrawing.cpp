/*
 * Draws a captioned bracket and a band-shape icon from the arguments alone, with no state kept
 * between calls. The bracket measures its caption first and derives the gap and both side lines
 * from that width; the icon picks one path by kind and strokes it once. Both leave their last
 * colour set on the Graphics, and the bracket its font too, so a caller must set its own before
 * drawing further.
 */
#include "editor/PanelDrawing.h"
#include "kit/Fonts.h"
#include "widgets/ConsolePalette.h"

namespace brellinui
{
void bracket (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text)
{
    const auto font = tolvikui::sans (10.0f, 2, 0.08f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The text is laid out at the origin only to be measured; -1 takes in every glyph and true
    // counts the spaces.
    const float tw = glyphs.getBoundingBox (0, -1, true).getWidth();
    // Leaves 6 units of air on each side of the caption. For r 100 wide at x 0 and a caption 28
    // wide, gap is 40 and side 30, so the lines run 0..30 and 70..100. r has to be wider than gap
    // for side to stay positive.
    const float gap = tw + 12.0f;
    const float cx = r.getX() + r.getWidth() * 0.5f;
    const float side = (r.getWidth() - gap) * 0.5f;

    g.setColour (col::ink.withAlpha ((juce::uint8) 0xcc));
    g.fillRect (juce::Rectangle<float> (r.getX(), r.getY(), side, 1.0f));
    g.fillRect (juce::Rectangle<float> (cx + gap * 0.5f, r.getY(), side, 1.0f));
    g.fillRect (juce::Rectangle<float> (r.getX(), r.getY(), 1.0f, r.getHeight()));
    g.fillRect (juce::Rectangle<float> (r.getRight() - 1.0f, r.getY(), 1.0f, r.getHeight()));

    g.setColour (col::ink);
    g.setFont (font);
    // The 14-unit text box is centred on the top edge, so the caption reaches up to 7 units above
    // r and the caller must leave room there.
    g.drawText (text, juce::Rectangle<float> (cx - gap * 0.5f, r.getY() - 7.0f, gap, 14.0f),
                juce::Justification::centred, false);
}

void shapeIcon (juce::Graphics& g, juce::Point<float> p, int kind, juce::Colour colour)
{
    const float x = p.x, y = p.y;
    juce::Path path;
    // Screen y grows downwards, so y - 4 lies above p. Kind 0 starts raised and falls to p's
    // level, and kind 2 starts at p's level and rises.
    if (kind == 0)
    {
        path.startNewSubPath (x, y - 4.0f);
        path.lineTo (x + 5.0f, y - 4.0f);
        path.quadraticTo (x + 8.0f, y - 4.0f, x + 9.0f, y);
        path.lineTo (x + 16.0f, y);
    }
    else if (kind == 2)
    {
        path.startNewSubPath (x, y);
        path.lineTo (x + 7.0f, y);
        path.quadraticTo (x + 8.0f, y - 4.0f, x + 11.0f, y - 4.0f);
        path.lineTo (x + 16.0f, y - 4.0f);
    }
    else
    {
        path.startNewSubPath (x, y);
        path.lineTo (x + 4.0f, y);
        // The two curves mirror each other about x + 8 and meet at the peak, 6 units up. Their
        // control points beside the peak share its height, which keeps the top smooth.
        path.cubicTo (x + 7.0f, y, x + 6.5f, y - 6.0f, x + 8.0f, y - 6.0f);
        path.cubicTo (x + 9.5f, y - 6.0f, x + 9.0f, y, x + 12.0f, y);
        path.lineTo (x + 16.0f, y);
    }
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace brellinui
