/*
 * Runs a pop-up list painted inside a larger component, whose own size limits where the list may
 * go. open() stores the rows and the callback, measures and places the list, then starts a short
 * animation driven by the timer. Pointer handlers turn a position into a row through itemAt(),
 * which depends on the listBounds that open() set. A press hides the component and, on a
 * selectable row, passes its index to the callback. Rows are stacked by the same heights in
 * open(), itemAt() and paint(), and these must stay in step.
 */
#include "widgets/FocusMenu.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"
#include "widgets/TextWidth.h"

#include <cmath>

namespace vtcui
{
namespace
{
namespace c = tolvikui::colours;

// A row's kind is coded in its string: exactly "-" is a separator, a leading '#' marks a header
// whose remaining text is shown, and the rest are selectable items.
bool isSeparator (const juce::String& row) { return row == "-"; }
bool isHeader (const juce::String& row) { return row.startsWithChar ('#'); }
float heightOf (const juce::String& row) { return isSeparator (row) ? FocusMenu::separatorHeight : FocusMenu::rowHeight; }

juce::Font headerFont() { return tolvikui::sans (9.0f, 2, 0.08f); }
juce::Font itemFont() { return tolvikui::sans (10.5f, 2, 0.08f); }

// The tick: the panel faces carry U+2713 (borrowed into the shared font set).
void drawTick (juce::Graphics& g, juce::Rectangle<float> box)
{
    static const juce::String mark = juce::String::fromUTF8 ("\xe2\x9c\x93");
    tolvikui::text (g, mark, box, tolvikui::sans (12.0f, 1, 0.0f), c::text, juce::Justification::centred);
}

// Room a label needs beside the left inset and the tick column.
constexpr float labelClearance = 42.0f;
} // namespace

FocusMenu::FocusMenu()
{
    setVisible (false);
    setAlwaysOnTop (true);
}

FocusMenu::~FocusMenu() = default;

void FocusMenu::open (juce::Rectangle<int> anchor, const juce::StringArray& newItems, const juce::Array<bool>& newTicks,
                      std::function<void (int)> pick)
{
    items = newItems;
    ticks = newTicks;
    onPick = std::move (pick);
    // Drops the highlight of an earlier opening, whose row number may mean something else in the
    // new list.
    hover = -1;

    float height = 2.0f * padding;
    float widest = 0.0f;
    for (const auto& row : items)
    {
        height += heightOf (row);
        // Measures the same upper-case text in the same font that paint() draws; measuring the raw
        // row would give a wrong width.
        if (isHeader (row))
            widest = juce::jmax (widest, textWidth (headerFont(), row.substring (1).toUpperCase()));
        else if (! isSeparator (row))
            widest = juce::jmax (widest, textWidth (itemFont(), row.toUpperCase()));
    }

    // As wide as the anchor, at least the minimum, and wide enough that the
    // longest label is not cut and stays clear of the tick.
    const float width = juce::jmax ((float) anchor.getWidth(), minWidth, std::ceil (widest) + labelClearance);
    // The anchor is compared with this component's own size, so it has to be given in this
    // component's coordinates.
    const float ownW = (float) getWidth(), ownH = (float) getHeight();

    float x = (float) anchor.getX();
    if (x + width > ownW - margin)
        x = ownW - margin - width;

    // Below the anchor; above it when the list would run off the bottom; and
    // when it fits neither way, as low as it can while keeping its top.
    float y = (float) anchor.getBottom() + gap;
    if (y + height > ownH - margin)
    {
        y = (float) anchor.getY() - gap - height;
        if (y < margin)
            y = juce::jmax (margin, ownH - margin - height);
    }

    listBounds = { x, y, width, height };
    // Restarts the animation clock, so opening again while the list is showing plays it from the
    // beginning.
    openMs = juce::Time::getMillisecondCounterHiRes();
    startTimerHz (60);
    setVisible (true);
    toFront (false);
    repaint();
}

// Gives an index into items that counts separators and headers too: in { "#A", "B", "-", "C" } row
// C is 3. Those two kinds, and the padding around the rows, give -1.
int FocusMenu::itemAt (juce::Point<float> p) const
{
    const auto inner = juce::Rectangle<float> (listBounds.getX() + padding, listBounds.getY() + padding,
                                               juce::jmax (listBounds.getWidth() - 2.0f * padding, 0.0f),
                                               juce::jmax (listBounds.getHeight() - 2.0f * padding, 0.0f));
    if (! inner.contains (p))
        return -1;
    float top = inner.getY();
    for (int i = 0; i < items.size(); ++i)
    {
        const float h = heightOf (items[i]);
        // The lower edge is excluded, so a point on the border of two rows belongs to the lower
        // one alone.
        if (p.y >= top && p.y < top + h)
            return isSeparator (items[i]) || isHeader (items[i]) ? -1 : i;
        top += h;
    }
    return -1;
}

void FocusMenu::mouseMove (const juce::MouseEvent& e)
{
    const int row = itemAt (e.position);
    if (row != hover)
    {
        hover = row;
        repaint();
    }
}

void FocusMenu::mouseDown (const juce::MouseEvent& e)
{
    const int row = itemAt (e.position);
    // Hides on every press, including one on a header, a separator or outside the list, so such a
    // press dismisses it without a pick.
    setVisible (false);
    // After hiding, so the callback may open the list again.
    if (row >= 0 && onPick)
        onPick (row);
}

bool FocusMenu::keyPressed (const juce::KeyPress& key)
{
    // Only a plain Escape is consumed; returning false lets other keys travel on to further
    // handlers.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown())
    {
        setVisible (false);
        return true;
    }
    return false;
}

void FocusMenu::timerCallback()
{
    repaint();
    // The animation lasts 180 ms, and the 40 ms beyond it leave room for a tick at 60 Hz to paint
    // the finished state. The repaint comes before the test, so the last tick is drawn too.
    if (juce::Time::getMillisecondCounterHiRes() - openMs > 220.0)
        stopTimer();
}

void FocusMenu::paint (juce::Graphics& g)
{
    const double t = (juce::Time::getMillisecondCounterHiRes() - openMs) / 180.0;
    // A cubic ease-out, fast at first: after 90 ms t is 0.5 and e is 1 - 0.125 = 0.875. The limits
    // hold e at 0 before the start and at 1 after the end.
    const float e = t < 0.0 ? 0.0f : (float) (1.0 - std::pow (1.0 - juce::jmin (t, 1.0), 3.0));

    juce::Graphics::ScopedSaveState save (g);
    // The list slides down from 6 px above its place; at e = 0.875 it is 0.75 px short. Only the
    // drawing moves, and itemAt() works with the final position throughout.
    g.addTransform (juce::AffineTransform::translation (0.0f, -6.0f * (1.0f - e)));
    const bool fading = e < 1.0f;
    // The layer fades shadow, panel and text as one picture, so the panel does not show the shadow
    // through it. The flag is kept because e may not be worked out anew: begin and end have to
    // pair up.
    if (fading)
        g.beginTransparencyLayer (e);

    const auto& b = listBounds;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x20));
    // Six faint shapes, the largest first, overlap to form a soft shadow: the outer rim gets one
    // layer and the area next to the panel several. The shift of 4 px makes it fall downwards.
    for (float s : { 7.2f, 6.0f, 4.8f, 3.6f, 2.4f, 1.2f })
        g.fillRoundedRectangle (x - s, y + 4.0f - s, juce::jmax (w + 2.0f * s, 0.0f), juce::jmax (h + 2.0f * s, 0.0f),
                                6.0f + s);

    juce::Path panel;
    panel.addRoundedRectangle (b, 6.0f);
    g.setColour (c::panel);
    g.fillPath (panel);
    g.setColour (c::line);
    g.strokePath (panel, juce::PathStrokeType (1.0f));

    float top = y + padding;
    for (int i = 0; i < items.size(); ++i)
    {
        const auto& row = items[i];
        if (isSeparator (row))
        {
            g.setColour (c::line);
            g.fillRect (x + 10.0f, top + 4.0f, w - 20.0f, 1.0f);
            top += separatorHeight;
            continue;
        }
        // The left inset of 14 and the tick box's 28 from the right edge make up labelClearance,
        // 42. A label 100 wide needs a list of 142: it ends at 114, just where the tick box
        // begins.
        const juce::Rectangle<float> labelBox (x + 14.0f, top, juce::jmax (w - 18.0f, 0.0f), 26.0f);
        if (isHeader (row))
        {
            tolvikui::text (g, row.substring (1).toUpperCase(), labelBox, headerFont(), c::mute,
                            juce::Justification::centredLeft);
            top += rowHeight;
            continue;
        }
        const bool ticked = ticks[i];   // out of range reads false
        // Drawn before the tick and the label, which would otherwise be covered by the highlight.
        if (i == hover)
        {
            const juce::Rectangle<float> lit (x + 4.5f, top + 0.5f, juce::jmax (w - 9.0f, 0.0f), 25.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
            g.fillRoundedRectangle (lit, 5.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
            g.drawRoundedRectangle (lit, 5.0f, 1.0f);
        }
        if (ticked)
            drawTick (g, juce::Rectangle<float> (x + w - 28.0f, top, 22.0f, 26.0f));
        tolvikui::text (g, row.toUpperCase(), labelBox, itemFont(), ticked || i == hover ? c::text : c::dim,
                        juce::Justification::centredLeft);
        top += rowHeight;
    }

    if (fading)
        g.endTransparencyLayer();
}
} // namespace vtcui
