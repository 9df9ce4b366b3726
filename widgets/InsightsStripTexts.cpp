/*
 * Builds the strip's wording from plain arguments, with no state kept between calls. The card is
 * put together from titleRuns, bodyLine and nextLabel, while offBody, summary and waiting serve
 * the screens that replace it. Focus indices are clamped where they are used to pick a phrase, so
 * a bad one can't read past a table. A note's suggested move is found by searching its text for
 * "Try ", so the wording of moves matters here.
 */
#include "widgets/InsightsStripTexts.h"
#include "engine/Focus.h"
#include "insights/InsightsTexts.h"

#include <algorithm>
#include <cmath>

namespace vtcui::stripText
{
namespace
{
// The two trailing spaces separate the label from the title, which is appended straight after it.
constexpr const char* regionLabels[3] = { "LOW  ", "MID  ", "TOP  " };

constexpr const char* strengthParagraphs[3] = {
    "LISTEN: mild; worth a listen, often fine.",
    "STANDS OUT: more than most finished records at this frequency.",
    "A LOT: further out than almost any finished record.",
};

// Bits 0, 6 and 7 of the mask are set, which are a mix, a drum bus and keys in focusPhrase. For 6,
// 0xC1 shifted right is 3, whose low bit is 1; for 1 it is 96, whose low bit is 0. The focus must
// already be within 0..7.
bool wholeMix (int focus) noexcept { return ((0xC1 >> focus) & 1) != 0; }
} // namespace

int focusIndex (float rawFocus) noexcept
{
    // Tested first because NaN would pass through the clamp, and converting it to int is
    // undefined. Otherwise 6.9 gives 6, -3 gives 0 and 12 gives 7.
    if (std::isnan (rawFocus))
        return 0;
    return (int) std::clamp (std::trunc (rawFocus), 0.0f, 7.0f);
}

juce::String focusPhrase (int focus)
{
    static constexpr const char* what[8] = { "a mix", "a vocal", "a guitar", "a snare",
                                             "a reverb", "a bass", "a drum bus", "keys" };
    return what[std::clamp (focus, 0, 7)];
}

juce::String offBody (int focus)
{
    return "Switch them on to find the spots worth a listen. FOCUS tells them what's normal for "
           + focusPhrase (focus) + ".";
}

juce::String rangePhrase (bool haveReference, int focus)
{
    focus = std::clamp (focus, 0, 7);
    // A loaded reference is named only for the focuses wholeMix accepts. With any other focus the
    // text names that focus's own range, reference or not.
    if (haveReference && wholeMix (focus))
        return "your reference's normal range";
    if (focus != 0)
        return "a balanced " + vtc::focusNames()[focus].toLowerCase() + "'s range";
    return "the range of finished records";
}

Lines summary (bool referenceMode, bool skippedAny, bool haveReference, int focus)
{
    // Reference mode is decided first and ignores skippedAny; the reference and the focus affect
    // only this answer.
    if (referenceMode)
        return { "Nothing major left. The rest is taste.",
                 "Low, Mid and Top all sit within " + rangePhrase (haveReference, focus) + "." };
    if (skippedAny)
        return { "That's the list.", "Listen again for a fresh look once you've made your changes." };
    return { "Nothing stands out yet.", "Play a longer, fuller part, then Listen again." };
}

juce::String waiting (bool listening, juce::uint32 milliseconds)
{
    if (! listening)
        return "Press Listen and play the part that bothers you.";
    // One more dot every 400 ms: one at 0, two at 400, three at 800, and one again at 1200.
    const int dots = (int) ((milliseconds / 400u) % 3u) + 1;
    return "Listening" + juce::String::repeatedString (".", dots);
}

juce::String afterTry (const juce::String& move)
{
    // Case-sensitive, first match. The 4 skips "Try " with its space, so "Try -3 dB" gives "-3
    // dB"; a move without it gives an empty string.
    const int at = move.indexOf ("Try ");
    return at < 0 ? juce::String() : move.substring (at + 4);
}

TitleRuns titleRuns (const vtc::Verdict& note, int index, bool referenceMode, int usedBand)
{
    TitleRuns runs;
    if (referenceMode)
        runs.label = regionLabels[std::clamp (index, 0, 2)];
    runs.title = note.infoOnly ? juce::String ("Close to the reference here") : note.title;
    // The suggestion disappears once the note has a band. Its leading spaces set it off from the
    // title.
    if (usedBand < 0 && note.move.contains ("Try "))
        runs.tryRun = "   try " + afterTry (note.move);
    return runs;
}

juce::String usedPlace (int band)
{
    // Bands 0 to 5 read as 1 to 6. A value of -1 would read as band 0, so bodyLine deals with
    // unused notes before calling this.
    if (band == 6)
        return "HP";
    if (band == 7)
        return "LP";
    return "band " + juce::String (band + 1);
}

juce::String bodyLine (const vtc::Verdict& note, int index, bool referenceMode, int usedBand, bool heard)
{
    if (note.infoOnly)
        return "Nothing to change in this area.";
    // A used note skips this, so "Added to" wins over the hearing text even while the note is
    // being heard.
    if (usedBand < 0)
        return heard ? juce::String ("Hearing just this area.") : note.text;

    const bool lastRegion = referenceMode && index == 2;
    return "Added to " + usedPlace (usedBand) + ". "
           + (lastRegion ? "DONE when you're finished with the reference." : "NEXT for the next spot.");
}

juce::String nextLabel (bool referenceMode, int index)
{
    // Must agree with InsightStrip::mouseUp, where the same button clears the reference on note 2
    // in reference mode and otherwise moves on.
    return referenceMode && index == 2 ? "DONE" : "NEXT";
}

juce::String tooltip (const vtc::Verdict& note, bool referenceMode, bool swapOpen, bool haveReference)
{
    // Reference mode comes first, so its text is shown even when a swap prompt is open.
    if (referenceMode)
        return "Compared with " + juce::String (haveReference ? "your reference" : "the range of finished records")
               + ": " + note.text
               + "\n\nHEAR solos this area. USE puts the move on a free band. NEXT shows the next area.";

    if (swapOpen)
        return "Every band is already doing something, so there's nowhere free to put this cut. SWAP moves the "
               "nearest band here (its old setting is replaced; Undo brings it back). CANCEL leaves everything "
               "as it is.";

    const auto hz = vtc::hzText (note.hz);
    // A q of exactly 2 already counts as narrow.
    juce::String s = note.q >= 2.0f
        ? "A narrow peak at " + hz + " that stays the whole time it listened. It often sounds like a ring, a honk "
                                     "or a whistle that doesn't move with the notes."
        : "A wide area around " + hz + " sits above the frequencies either side of it, the whole time it "
                                       "listened. Low down that tends to read as mud or boom, in the middle as "
                                       "boxiness, higher up as harshness.";
    s << "\n\n";
    // A strength outside 0..2 leaves the paragraph out instead of reading past the table.
    if (note.strength >= 0 && note.strength <= 2)
        s << strengthParagraphs[note.strength];
    s << "\n\nHEAR solos just this area. USE puts the suggested cut on a free band (" << afterTry (note.move)
      << "); then COMPARE to check it at matched loudness. NEXT moves on to the next spot; the EQ stays as it is.";
    return s;
}

float fadeOpacity (double elapsedMs) noexcept
{
    // NaN shows the card fully instead of passing an undefined opacity to the drawing code.
    if (std::isnan (elapsedMs))
        return 1.0f;
    const double t = elapsedMs / 250.0;
    // Eases out: fast at first, then slowing. At 0 ms the result is 0, at 125 ms 0.75, and from
    // 250 ms on 1. A negative time counts as the start, giving 0.
    const double a = t < 0.0 ? 1.0 : 1.0 - std::min (t, 1.0);
    return (float) (1.0 - a * a);
}
} // namespace vtcui::stripText
