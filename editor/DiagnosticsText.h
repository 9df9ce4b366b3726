#pragma once

#include "insights/Verdict.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

// The texts of the editor's diagnostics: the click marks, the action log's
// lines and verdict dump, the paint-time marks and the statistics lines. Pure
// (apart from reading the local time zone); any thread.
namespace vanticeditor
{
// What a click mark calls a component: its tooltip up to the first "." and
// at most 40 characters; else its name; else the letters of its run-time
// type name, at most 40.
juce::String clickLabel (juce::Component& c);

// "click" [" (double)"] ": " label " at " x ", " y, x and y truncated.
juce::String clickMark (const juce::String& label, juce::Point<float> positionInTopLevel, int clickCount);

// One action-log line: local "HH:MM:SS.mmm", two spaces, the text, "\n".
juce::String actionLogLine (juce::int64 epochMs, const juce::String& text);

// The verdict set as one action-log text ("FIND focus ..."). focus is the raw
// focus value (truncated, clamped to 0..7).
juce::String verdictDump (float focus, float listenSeconds, const std::array<vtc::Verdict, 3>& v);

// The longest whole-window draw that goes unmarked, by the trace's age.
double drawMarkLimitMs (double traceAgeMs) noexcept;
// The same for the refresh tick's paint-time marks.
double paintMarkLimitMs (double traceAgeMs) noexcept;

juce::String wholeWindowDrawMark (double ms, double graphMs, double stripMs, double contentMs);
juce::String paintTimeMark (double graphMs, double stripMs, double contentMs, double timerMs);

// The diagnostics line drawn while the overlay is on and no log is attached.
juce::String overlayText (float blockUs, float budgetUs, float worstBlockUs, float analysisUs, float worstAnalysisUs,
                          float evalUs, double graphMs, double stripMs, double contentMs, double paintWorstMs,
                          double timerMs);
} // namespace vanticeditor
