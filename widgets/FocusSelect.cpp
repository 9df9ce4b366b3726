/*
 * Turns presses on a three-part strip into parameter gestures or a menu request, and draws the
 * result. A press never changes the shown choice directly: mouseDown writes through the
 * attachment, whose callback stores the new index and repaints, so changes made elsewhere take the
 * same path. Pointer moves and presses share zoneAt as their hit test, and paint reads the hover
 * zone it produced. The owner has to fill names before the arrows can step or a name can appear.
 */
#include "widgets/FocusSelect.h"

#include "kit/Fonts.h"
#include "widgets/ConsolePalette.h"

namespace brellinui
{
FocusSelect::FocusSelect (juce::RangedAudioParameter& p)
    : focus (p),
      attachment (p, [this] (float value)
                  {
                      index = juce::roundToInt (value);
                      repaint();
                  })
{
    // Pulls the parameter's present value through the callback, which otherwise runs only on later
    // changes. It belongs in the body because index is declared after attachment and gets its own
    // initial 0 just before the body starts.
    attachment.sendInitialUpdate();
    setTitle ("Focus");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

FocusSelect::~FocusSelect() = default;

// At a width of 200 the zones are 0 to 30, 38 to 162 and 170 to 200, each without its right edge,
// so x = 30 already lies in a gap. Below a width of 60 the arrows overlap and the previous one
// wins.
int FocusSelect::zoneAt (juce::Point<float> p) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (p.y < 0.0f || p.y >= h)
        return -1;
    if (p.x >= 0.0f && p.x < 30.0f)
        return 0;
    if (p.x >= w - 30.0f && p.x < w)
        return 2;
    if (p.x >= 38.0f && p.x < w - 38.0f)
        return 1;
    return -1;
}

void FocusSelect::mouseMove (const juce::MouseEvent& e)
{
    const int zone = zoneAt (e.position);
    if (zone != hover)
    {
        hover = zone;
        repaint();
    }
}

void FocusSelect::mouseExit (const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

void FocusSelect::mouseDown (const juce::MouseEvent& e)
{
    const int zone = zoneAt (e.position);
    const int n = names.size();
    if (zone == 0 || zone == 2)
    {
        // Without names there is nothing to step through.
        if (n <= 0)
            return;
        // Adding n before subtracting keeps the remainder from going negative at index 0: with
        // five names, previous gives (0 + 4) % 5 = 4, and next from 4 gives 5 % 5 = 0.
        const int next = juce::jlimit (0, n - 1, zone == 0 ? (index + n - 1) % n : (index + 1) % n);
        attachment.setValueAsCompleteGesture ((float) next);
    }
    else if (zone == 1 && onOpenMenu)
    {
        onOpenMenu (getBoundsInParent());
    }
}

void FocusSelect::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    auto arrowKey = [&g] (juce::Rectangle<float> r, bool hot, bool left)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (r.getX() + 0.5f, r.getY() + 1.5f, r.getWidth(), r.getHeight(), 1.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (hot ? 0xffeae5dau : 0xffe0dbd0u), 0.0f, r.getY(),
                                                 juce::Colour (0xffc3beb3u), 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, 1.5f);
        const auto c = r.getCentre();
        const float tip = left ? c.x - 4.5f : c.x + 4.5f;
        const float base = left ? c.x + 3.5f : c.x - 3.5f;
        juce::Path arrow;
        arrow.addTriangle (tip, c.y, base, c.y - 5.0f, base, c.y + 5.0f);
        g.setColour (juce::Colour (0xff2a2f34u));
        g.fillPath (arrow);
    };
    arrowKey ({ 0.0f, 0.0f, 30.0f, h }, hover == 0, true);
    arrowKey ({ w - 30.0f, 0.0f, 30.0f, h }, hover == 2, false);

    g.setGradientFill (juce::ColourGradient (col::glass, 0.0f, 0.0f, col::glass2, 0.0f, h, false));
    // The window spans 38 to w - 38, the same edges zoneAt tests, so the two must change together.
    g.fillRoundedRectangle (38.0f, 0.0f, w - 76.0f, h, 3.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawRoundedRectangle (38.5f, 0.5f, w - 77.0f, h - 1.0f, 3.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
    g.drawLine (41.0f, h - 0.5f, w - 41.0f, h - 0.5f, 1.0f);

    // The index follows the parameter even while names is empty or too short; the name is then
    // left blank.
    const auto name = juce::isPositiveAndBelow (index, names.size()) ? names[index].toUpperCase() : juce::String();
    g.setFont (tolvikui::sans (12.5f, 2, 0.06f));
    g.setColour (col::meterGreen.withAlpha (hover == 1 ? 1.0f : 0.9f));
    g.drawText (name, juce::Rectangle<float> (50.0f, 0.0f, juce::jmax (w - 88.0f, 0.0f), h),
                juce::Justification::centredLeft, false);

    juce::Path mark;
    mark.addTriangle (w - 56.0f, h / 2.0f - 2.0f, w - 48.0f, h / 2.0f - 2.0f, w - 52.0f, h / 2.0f + 3.0f);
    g.setColour (col::meterGreen.withAlpha ((juce::uint8) 0xb2));
    g.fillPath (mark);
}
} // namespace brellinui
