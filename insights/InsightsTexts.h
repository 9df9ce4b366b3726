#pragma once

#include <juce_core/juce_core.h>
#include "engine/Focus.h"
#include "insights/Verdict.h"

namespace vtc
{
// The wording of every frequency and gain in the Insights suggestions and the
// editor's readouts, and the likely causes the reference comparison names.
// Pure functions of their arguments; any thread.

// A frequency: below 1000 Hz rounded to 5 Hz (under 200 Hz) or 10 Hz, as
// "85 Hz"; from 1000 Hz in kHz with one decimal, as "2.5 kHz"; from 9950 Hz in
// whole kHz, as "12 kHz". Roundings go half to even on the single-precision
// value. A value that is not a number or infinite reads "-- Hz".
juce::String hzText (float hz);

// A gain: "+" above zero, otherwise the minus sign U+2212 (zero included), one
// decimal and " dB", as "+3.0 dB" or "\u22122.5 dB". A value that is not a
// number or infinite reads "-- dB".
juce::String dbText (float db);

// The likely cause of a reference-path finding at hz: 'peak' is too much
// level, otherwise too little (then focus and 'narrow' play no part); 'narrow'
// marks a resonance. Bounds are strict: a value on a bound belongs to the row
// above it. Lower-case phrase without a final stop.
juce::String causeFor (Focus focus, float hz, bool peak, bool narrow);

// A decibel count as the texts say it: the nearest whole number, halves to
// even. Values beyond any sensible count read as they are rounded, within
// +-1e6; a value that is not a number reads 0.
int wholeNumber (float db) noexcept;

// The note shown in place 'place' (0-based, numbered place + 1) of a list
// with nothing (more) to show.
Verdict nothingStandsOut (int place);
} // namespace vtc
