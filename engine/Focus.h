#pragma once

#include <juce_core/juce_core.h>

namespace vtc
{
// What the track is; the focus parameter's choice index.
enum class Focus : int
{
    Mix = 0,
    Vocal,
    Guitar,
    Snare,
    Reverb,
    Bass,
    DrumBus,
    Keys
};

// The eight focus names in Focus order, made on first use.
const juce::StringArray& focusNames();
} // namespace vtc
