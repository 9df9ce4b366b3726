#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The laws between a parameter's normalised 0..1 value and its plain value,
// and the texts shown for plain values. Pure; any thread.
namespace brellin
{
// Share of the full boost or cut at a travel 0..1 from the knob's centre.
double gainFraction (double travel);

// Bipolar knob position -1..+1 of a gain on a band's knob (0 dB is 0).
double positionForGainDb (int band, double gainDb);

// Normalised value 0..1 <-> band frequency in Hz, detents at equal steps.
float bandHzFromNormalised (int band, float normalised);
float normalisedFromBandHz (int band, float hz);

// Normalised value 0..1 <-> band gain in dB along the console's travel law.
float bandGainFromNormalised (int band, float normalised);
float normalisedFromBandGain (int band, float gainDb);
float snapGainDb (float gainDb);

// High-pass corner: 20 Hz, 75 Hz at the centre, 300 Hz.
float highPassHzFromNormalised (float normalised);
float normalisedFromHighPassHz (float hz);
} // namespace brellin

namespace vantic
{
juce::NormalisableRange<float> bandFrequencyRange (int band);
juce::NormalisableRange<float> bandGainRange (int band);
juce::NormalisableRange<float> highPassRange();
juce::NormalisableRange<float> logRange (float start, float end);

juce::String hzStr (float value, int maximumLength);
juce::String dbStr (float value, int maximumLength);
juce::String twoDecimalStr (float value, int maximumLength);
juce::String percentStr (float value, int maximumLength);
juce::String widthStr (float value, int maximumLength);

// A typed text read as the number it begins with (leading blanks skipped);
// a text that does not begin with a number, or whose number is not finite,
// reads as 0.
float leadingNumber (const juce::String& text);
} // namespace vantic
