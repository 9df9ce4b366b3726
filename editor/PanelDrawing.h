#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Two small drawings of the console panel's printing. Message thread (any
// thread with its own Graphics).
namespace brellinui
{
// A thin bracket along the top edge of r with its caption set into a gap in
// the middle, and a tick hanging down at each end.
void bracket (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text);

// A 16-unit stroke of a band's shape starting at p: kind 0 low shelf, 2 high
// shelf, anything else a bell.
void shapeIcon (juce::Graphics& g, juce::Point<float> p, int kind, juce::Colour colour);
} // namespace brellinui
