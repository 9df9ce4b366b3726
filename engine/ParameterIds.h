#pragma once

#include <juce_core/juce_core.h>

namespace vantic
{
// "b", the band number (index + 1), "_", the name: bandId (2, "gain") is b3_gain.
juce::String bandId (int band, const char* name);

// Each band's default frequency, its fourth detent, in Hz.
inline constexpr float defaultHz[6] = { 104.0f, 180.0f, 400.0f, 1500.0f, 3000.0f, 5200.0f };
} // namespace vantic
