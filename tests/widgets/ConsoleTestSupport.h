#pragma once

// Shared helpers of the console widgets' tests: a component painted into an
// image, synthesized presses, clicks and wheel moves, and a window on the X
// display driven by the real pointer.
#include "kit/KitTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace consoletest
{
using namespace kittest;

// The component painted as the framework would, over a background (a fully
// transparent one keeps the painted alphas readable).
inline juce::Image snapshot (juce::Component& c, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    c.paintEntireComponent (g, false);
    return image;
}

inline void press (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = leftButton)
{
    c.mouseDown (mouseAt (c, p, mods));
}

inline void release (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = leftButton)
{
    c.mouseUp (mouseAt (c, p, mods));
}

inline void click (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = leftButton)
{
    press (c, p, mods);
    release (c, p, mods);
}

inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = leftButton)
{
    c.mouseDrag (mouseAt (c, to, mods, from, true));
}

inline void wheel (juce::Component& c, juce::Point<float> p, float dx, float dy, juce::ModifierKeys mods = {})
{
    juce::MouseWheelDetails d;
    d.deltaX = dx;
    d.deltaY = dy;
    d.isReversed = false;
    d.isSmooth = false;
    d.isInertial = false;
    c.mouseWheelMove (mouseAt (c, p, mods), d);
}

inline void hoverAt (juce::Component& c, juce::Point<float> p) { c.mouseMove (mouseAt (c, p)); }

// The highest alpha in an area of a snapshot.
inline int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getAlpha());
    return best;
}

// Sizes the editor leaves its hidden rows at, or near.
inline const juce::Rectangle<int> tinySizes[] = { { 0, 0 }, { 1, 1 }, { 12, 12 } };

// Paints a component and sends it every kind of pointer event at a few
// places in and around its bounds, with and without Shift.
inline void exercise (juce::Component& c)
{
    (void) snapshot (c);
    const juce::Point<float> points[] = { { 0.0f, 0.0f }, { 6.0f, 6.0f }, { 11.0f, 11.0f }, { -3.0f, 20.0f } };
    for (auto mods : { leftButton, leftButtonWithShift })
        for (auto p : points)
        {
            c.mouseMove (mouseAt (c, p));
            c.mouseDown (mouseAt (c, p, mods));
            c.mouseDrag (mouseAt (c, p + juce::Point<float> (7.0f, 0.0f), mods, p, true));
            c.mouseDoubleClick (mouseAt (c, p, mods));
            c.mouseUp (mouseAt (c, p, mods));
            juce::MouseWheelDetails d {};
            d.deltaY = 0.3f;
            c.mouseWheelMove (mouseAt (c, p, mods), d);
            c.mouseExit (mouseAt (c, p));
        }
    (void) snapshot (c);
}

inline bool xdotool (const juce::String& args) { return std::system (("xdotool " + args).toRawUTF8()) == 0; }

inline juce::String at (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }

// Pumps messages until the condition holds or about a second passes.
template <typename Condition>
bool await (Condition&& condition)
{
    for (int i = 0; i < 40; ++i)
    {
        if (condition())
            return true;
        pump (25);
    }
    return condition();
}
} // namespace consoletest
