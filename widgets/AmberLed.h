#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brellinui
{
// One amber LED of the console keys: a dark bezel, then a lit body with its
// glow or a dark body with a glint. Pure drawing.
void amberLed (juce::Graphics& g, juce::Point<float> centre, bool on, float diameter);
} // namespace brellinui
