#pragma once

#include <juce_core/juce_core.h>
#include "insights/Verdict.h"

// Every sentence the Insights strip shows, as pure functions of what it
// shows them for. Message thread in practice; they touch no shared state.
namespace vtcui::stripText
{
// A focus value as the strip reads it: the raw parameter value truncated to
// an integer and clamped to 0..7 (0 for a value that is not a number).
int focusIndex (float rawFocus) noexcept;

// What the focus is, as the off screen says it: "a mix", "a vocal", ...,
// "keys". The focus is clamped to 0..7.
juce::String focusPhrase (int focus);

// The off screen's second line, naming the focus.
juce::String offBody (int focus);

// What the summary compares against: the reference for a whole-mix focus
// with a reference held, a balanced track of the focus's kind for any other
// focus but Mix, finished records for Mix.
juce::String rangePhrase (bool haveReference, int focus);

// The summary screen's two lines: no note left to act on.
struct Lines
{
    juce::String title, body;
};
Lines summary (bool referenceMode, bool skippedAny, bool haveReference, int focus);

// The waiting line: "Listening" and one to three dots cycling every 400 ms
// of the millisecond counter while a listen runs, else the invitation.
juce::String waiting (bool listening, juce::uint32 milliseconds);

// The part of a move after its first "Try " (empty when it holds none).
juce::String afterTry (const juce::String& move);

// The card's title line as up to three runs: the region label (reference
// mode only), the headline and the "   try ..." run (only while the note is
// not used and its move holds "Try ").
struct TitleRuns
{
    juce::String label, title, tryRun;
};
TitleRuns titleRuns (const vtc::Verdict& note, int index, bool referenceMode, int usedBand);

// Where USE put a note: "band 1".."band 6", "HP" for 6, "LP" for 7.
juce::String usedPlace (int band);

// The card's second line; a used note reads in teal (see bodyIsUsed).
juce::String bodyLine (const vtc::Verdict& note, int index, bool referenceMode, int usedBand, bool heard);

// The third button's label: "DONE" on the TOP region of a reference
// comparison, "NEXT" everywhere else.
juce::String nextLabel (bool referenceMode, int index);

// The card's tooltip for an actionable note: what the area is and what the
// buttons do. swapOpen: the SWAP prompt is open for the note.
juce::String tooltip (const vtc::Verdict& note, bool referenceMode, bool swapOpen, bool haveReference);

// The card's opacity elapsedMs after its note changed: 1 - (1 - t)^2 over
// 250 ms; 0 for a change that lies in the future.
float fadeOpacity (double elapsedMs) noexcept;
} // namespace vtcui::stripText
