#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vtcui
{
// The rounded key of the band and shape keys: body and outline in one of its
// states; the caller draws the label. A disabled key draws at 40 % of its
// alphas; a lit key's orange outline replaces the hover outline but keeps
// the hover fill underneath.
void key (juce::Graphics& g, juce::Rectangle<float> r, bool on, bool hover, bool enabled);
} // namespace vtcui
