#pragma once

#include <juce_core/juce_core.h>
#include "insights/Verdict.h"

// Every sentence the Insights note over the chart shows, as pure functions.
namespace vtcui::noteText
{
// The header's status: "LISTENING  8 / 15 S" while a listen runs, "LISTENED
// 15 S     VOCAL" once it has finished, else nothing. Seconds are rounded to
// the nearest integer, halves to even; the focus is clamped to 0..7.
juce::String status (bool listening, bool listened, float seconds, int focus);

// The body's one sentence when there are no columns to show (before the
// result, or nothing left to act on); empty when columns are shown.
juce::String sentence (bool listened, bool listening, bool referenceMode, bool skippedAny);

// A column's region label: the note's slot in reference mode ("BASS",
// "MIDDLE", "TREBLE"), else by its frequency (below 250 Hz, below 2500 Hz).
juce::String regionLabel (const vtc::Verdict& note, int index, bool referenceMode);

// A column's title: the note's title in capitals, or "CLOSE TO THE
// REFERENCE" for a note that proposes no move.
juce::String columnTitle (const vtc::Verdict& note);

// A column's tooltip: the note's text and what the console's keys do with
// it, with its frequency and gain.
juce::String columnTooltip (const vtc::Verdict& note);

juce::String closeTooltip();
juce::String skipTooltip();

// The reference prompt's one line by the loader's state (0 idle, 1 loading,
// 2 failed) with the loaded file's name or the failure.
juce::String promptLine (int loaderState, const juce::String& name, const juce::String& message);
} // namespace vtcui::noteText
