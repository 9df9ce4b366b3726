#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The console knobs' set-up and the texts their scales and the Insights note
// read: printed frequency marks, the mark nearest a frequency, and a gain as
// the hour its knob points to. Pure functions are callable from any thread;
// setUpKnob runs on the message thread.
namespace brellinui
{
// A console knob: rotary from 7 o'clock to 5 o'clock (300 degrees), no text
// box, 220 px of drag for the full range, the value pop-up while dragging and
// on hover (shown in popupParent), and the properties the knob look reads:
// "cap" (ARGB as int64), "marks" ("|"-separated labels), "ticks", "markSize".
void setUpKnob (juce::Slider& knob, juce::Component* popupParent, juce::Colour cap,
                const juce::String& marks, int ticks, float markSize);

// A frequency as the console prints it: from 1 kHz in kilohertz with a "k"
// (one decimal below 10 kHz when not whole: "1.2k"; otherwise the shortest
// form: "1k", "12.5k"), below 1 kHz the nearest whole number of hertz, halves
// to even ("74" for 74.5).
juce::String markText (double hz);

// The printed mark of the band's detent nearest to hz in log frequency
// (band 0-based; the first of equal distances wins).
double nearestMark (int band, double hz);

// The hour (1..12) the band's gain knob points to at gainDb: 12 for 0 dB,
// 5 for the band's full boost, 7 for its full cut; halves to even.
int clockFor (int band, double gainDb);

// The seven frequency-knob labels of a band joined with "|".
juce::String frequencyMarks (int band);
} // namespace brellinui
