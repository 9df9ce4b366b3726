/*
 * Turns a few public state fields into a ring, a status text and an action word, and routes clicks
 * to one of two callbacks. Writing a field repaints nothing, so whoever changes one must also call
 * repaint. Painting and clicking both take listened or idle as the sign that a listen can start.
 */
#include "widgets/ListenStatus.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"
#include "widgets/TextWidth.h"

#include <cmath>

namespace vtcui
{
namespace
{
namespace c = tolvikui::colours;
const juce::String dot (juce::CharPointer_UTF8 ("\xc2\xb7 "));   // the middle dot and its space
juce::Font statusFont() { return tolvikui::sans (10.5f, 2, 0.08f); }
} // namespace

ListenStatus::ListenStatus() = default;
ListenStatus::~ListenStatus() = default;

juce::String ListenStatus::statusText() const
{
    // Whole seconds, halves to even.
    const juce::String whole (juce::roundToInt (seconds));
    // A running listen takes precedence over a finished one; 7.4 seconds show as 7.
    if (listening)
        return "LISTENING " + dot + whole + " / 15 S";
    if (listened)
        return "LISTENED " + dot + whole + " S " + dot;
    return {};
}

juce::String ListenStatus::actionText() const
{
    if (listened)
        return "LISTEN AGAIN";
    if (idle)
        return "LISTEN";
    return {};
}

float ListenStatus::actionX() const
{
    // The status text starts at 26; 2 px more and the rounding up keep the action word clear of
    // it.
    return 28.0f + std::ceil (textWidth (statusFont(), statusText()));
}

void ListenStatus::paint (juce::Graphics& g)
{
    const bool actionable = listened || idle;
    // Set before the early return, because clicks still act while nothing is drawn.
    setMouseCursor (actionable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (! on)
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (c::cell);
    g.drawEllipse (2.0f, h / 2.0f - 8.0f, 16.0f, 16.0f, 2.5f);
    const float f = listened ? 1.0f : progress;
    if (f > 0.0f)
    {
        juce::Path arc;
        arc.addCentredArc (10.0f, h / 2.0f, 8.0f, 8.0f, 0.0f, 0.0f, f * juce::MathConstants<float>::twoPi, true);
        g.setColour (c::teal);
        g.strokePath (arc, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto font = statusFont();
    tolvikui::text (g, statusText(), { 26.0f, 0.0f, juce::jmax (w - 26.0f, 0.0f), h }, font, c::teal,
                    juce::Justification::centredLeft);

    if (actionable)
    {
        const float x = actionX();
        tolvikui::text (g, actionText(), { x, 0.0f, juce::jmax (w - x, 0.0f), h }, font,
                        isMouseOver() ? c::text : c::dim, juce::Justification::centredLeft);
    }
}

// The action word's colour depends on isMouseOver, so entering and leaving must redraw.
void ListenStatus::mouseEnter (const juce::MouseEvent&) { repaint(); }
void ListenStatus::mouseExit (const juce::MouseEvent&) { repaint(); }

void ListenStatus::mouseUp (const juce::MouseEvent&)
{
    // The whole component is the target, not just the action word. With no onListen set, the click
    // goes to onBlankClick instead.
    if (onListen && (listened || idle))
        onListen();
    else if (onBlankClick)
        onBlankClick();
}
} // namespace vtcui
