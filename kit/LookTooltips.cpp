// Tooltips: a rounded sunken body holding the word-wrapped tip, opening
// beside the pointer on the side with more room, with their timings sent to
// the diagnostics hook.
#include "kit/Look.h"
#include "kit/DiagMark.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tolvikui
{
namespace
{
// Both the measuring and the drawing go through this function, so they wrap at the same 280
// pixels. A different width or font in one of them would make the text miss its window.
juce::TextLayout layoutTip (const juce::String& tip)
{
    juce::AttributedString s;
    s.append (tip, sans (13.0f, 0, 0.0f), colours::text);

    juce::TextLayout layout;
    layout.createLayout (s, 280.0f);
    return layout;
}
} // namespace

juce::Rectangle<int> Look::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                             juce::Rectangle<int> parentArea)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto layout = layoutTip (tipText);
    const int w = (int) layout.getWidth();
    const int h = (int) layout.getHeight();

    if (diagMark)
        diagMark ("tooltip shown: layout " + juce::String (juce::Time::getMillisecondCounterHiRes() - start, 1)
                  + " ms (" + tipText.substring (0, 24) + "...)");

    const bool leftHalf = screenPos.x <= parentArea.getX() + parentArea.getWidth() / 2;
    const bool upperHalf = screenPos.y <= parentArea.getY() + parentArea.getHeight() / 2;
    // The constants include the padding added below. With the pointer at x = 800 and w = 200 the
    // left edge is 568 and the right edge 568 + 220 = 788, 12 pixels short of the pointer,
    // matching the gap on the other side. Vertically the gap is 18 pixels below the pointer or 8
    // above it.
    const int x = leftHalf ? screenPos.x + 12 : screenPos.x - w - 32;
    const int y = upperHalf ? screenPos.y + 18 : screenPos.y - h - 22;

    // Shifts the tip into the parent area, and shrinks it when it is larger than that.
    return juce::Rectangle<int> (x, y, w + 20, h + 14).constrainedWithin (parentArea);
}

void Look::drawTooltip (juce::Graphics& g, const juce::String& tipText, int width, int height)
{
    g.setColour (colours::well);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The offsets are half of the 20 and 14 pixels of padding in getTooltipBounds; change them
    // together.
    layoutTip (tipText).draw (g, juce::Rectangle<float> (10.0f, 7.0f, (float) juce::jmax (width - 20, 0),
                                                         (float) juce::jmax (height - 14, 0)));
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;

    // The time covers the repeated layout as well as the drawing, and only paints slower than 4 ms
    // are reported.
    if (diagMark && took > 4.0)
        diagMark ("tooltip drawn in " + juce::String (took, 1) + " ms");
}
} // namespace tolvikui
