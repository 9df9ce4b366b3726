// Every sentence of the strip, word for word: the pure text functions, and
// the tooltip as the strip gives it for notes from the processor.
#include "InsightsTestSupport.h"
#include "widgets/InsightsStripTexts.h"

namespace
{
using namespace insightstest;
namespace st = vtcui::stripText;

// Fractions drop, so 6.9 is 6, and the result stays within 0 to 7. NaN and infinity need handling
// before the cast, because converting either to int is undefined in C++.
TEST (InsightsStripTexts, FocusReadsTruncatedAndClamped)
{
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 6.9f, 6 }, { 7.0f, 7 }, { 9.0f, 7 },
                                            { -2.0f, 0 }, { std::nanf (""), 0 }, { INFINITY, 7 } };
    for (const auto& [raw, focus] : cases)
        EXPECT_EQ (st::focusIndex (raw), focus) << raw;
}

TEST (InsightsStripTexts, OffScreenNamesTheFocus)
{
    EXPECT_EQ (st::offBody (7), "Switch them on to find the spots worth a listen. FOCUS tells them what's normal for keys.");
    const char* phrases[] = { "a mix", "a vocal", "a guitar", "a snare", "a reverb", "a bass", "a drum bus", "keys" };
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ (st::focusPhrase (f), phrases[f]) << f;
    // An index past either end takes the nearest phrase: 12 reads as 7 and -3 as 0.
    EXPECT_EQ (st::focusPhrase (12), "keys");
    EXPECT_EQ (st::focusPhrase (-3), "a mix");
}

// A held reference names the range for focus 0, 6 and 7, while focus 1 ignores it. Without one,
// focus 0 falls back to finished records and the others put their own phrase into the possessive,
// which is how "keys's" arises.
TEST (InsightsStripTexts, RangePhraseFollowsReferenceAndFocus)
{
    struct Case
    {
        bool reference;
        int focus;
        const char* phrase;
    };
    const Case cases[] = {
        { true, 0, "your reference's normal range" },     { true, 6, "your reference's normal range" },
        { true, 7, "your reference's normal range" },     { true, 1, "a balanced vocal's range" },
        { false, 7, "a balanced keys's range" },          { false, 6, "a balanced drum bus's range" },
        { false, 5, "a balanced bass's range" },          { false, 0, "the range of finished records" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (st::rangePhrase (c.reference, c.focus), c.phrase) << c.reference << " " << c.focus;
}

// With the first flag set, the body names the three regions and takes in the range phrase for the
// focus. Without it, the second flag decides between a list that has been gone through and one
// that never held anything.
TEST (InsightsStripTexts, SummaryByModeAndSkips)
{
    auto s = st::summary (true, false, false, 7);
    EXPECT_EQ (s.title, "Nothing major left. The rest is taste.");
    EXPECT_EQ (s.body, "Low, Mid and Top all sit within a balanced keys's range.");
    s = st::summary (false, true, false, 0);
    EXPECT_EQ (s.title, "That's the list.");
    EXPECT_EQ (s.body, "Listen again for a fresh look once you've made your changes.");
    s = st::summary (false, false, true, 0);
    EXPECT_EQ (s.title, "Nothing stands out yet.");
    EXPECT_EQ (s.body, "Play a longer, fuller part, then Listen again.");
}

// The count is ms / 400 modulo 3, plus 1: 1199 gives 2 and so three dots, 1200 gives 3, wraps to 0
// and shows one. The largest value gives 10737418, which leaves 1 and so two dots; a signed
// reading would turn it negative.
TEST (InsightsStripTexts, WaitingDotsCycleEvery400Ms)
{
    const std::pair<juce::uint32, const char*> cases[] = { { 0, "Listening." },      { 399, "Listening." },
                                                           { 400, "Listening.." },   { 800, "Listening..." },
                                                           { 1199, "Listening..." }, { 1200, "Listening." },
                                                           { 0xffffffffu, "Listening.." } };
    for (const auto& [ms, line] : cases)
        EXPECT_EQ (st::waiting (true, ms), line) << ms;
    // When nothing is listening the clock plays no part in the line.
    EXPECT_EQ (st::waiting (false, 400), "Press Listen and play the part that bothers you.");
}

TEST (InsightsStripTexts, TitleRuns)
{
    auto note = finding (250.0f);
    // "Try" occurs twice with a lead-in before it: the run has to drop "Cut it.", start at the
    // first one in lower case, and keep the second as written.
    note.move = "Cut it. Try cutting 3 dB at 250 Hz. Try again later.";

    auto runs = st::titleRuns (note, 1, true, -1);
    EXPECT_EQ (runs.label, "MID  ");
    EXPECT_EQ (runs.title, "Ring at 250 Hz");
    EXPECT_EQ (runs.tryRun, "   try cutting 3 dB at 250 Hz. Try again later.") << "what follows the first \"Try \"";

    runs = st::titleRuns (note, 0, false, -1);
    EXPECT_TRUE (runs.label.isEmpty()) << "no region label in candidate mode";

    runs = st::titleRuns (note, 2, true, 4);
    EXPECT_EQ (runs.label, "TOP  ");
    EXPECT_TRUE (runs.tryRun.isEmpty()) << "a used note offers no move";

    // A move without "Try " gives no run at all, not the whole sentence.
    note.move = "Cut 3 dB at 250 Hz.";
    EXPECT_TRUE (st::titleRuns (note, 0, false, -1).tryRun.isEmpty());

    // The verdict's own title ends at "reference"; titleRuns adds the "here". Its move is empty,
    // as an information note suggests nothing.
    const auto close = region (false, 80.0f);
    runs = st::titleRuns (close, 0, true, -1);
    EXPECT_EQ (runs.label, "LOW  ");
    EXPECT_EQ (runs.title, "Close to the reference here");
}

// A used note's line wins over the heard line, and the heard line over the note's own text. Bands
// count from 0, so 3 reads as band 4, while 6 and 7 are the HP and LP filters. The ending changes
// to DONE only for slot 2 in reference mode, in step with nextLabel.
TEST (InsightsStripTexts, BodyLineByNoteState)
{
    const auto note = finding (250.0f);
    struct Case
    {
        const char* what;
        vtc::Verdict v;
        int index;
        bool reference;
        int used;
        bool heard;
        const char* line;
    };
    const Case cases[] = {
        { "information only", region (false, 80.0f), 0, true, -1, false, "Nothing to change in this area." },
        { "heard", note, 0, false, -1, true, "Hearing just this area." },
        { "plain", note, 0, false, -1, false, "A narrow build-up that rings under the notes." },
        { "used on band 4", note, 0, false, 3, false, "Added to band 4. NEXT for the next spot." },
        { "used and heard", note, 0, false, 0, true, "Added to band 1. NEXT for the next spot." },
        { "used on the high-pass", note, 1, true, 6, false, "Added to HP. NEXT for the next spot." },
        { "used on TOP in reference mode", note, 2, true, 7,
          false, "Added to LP. DONE when you're finished with the reference." },
        { "slot 2 in candidate mode", note, 2, false, 5, false, "Added to band 6. NEXT for the next spot." },
    };
    for (const auto& c : cases)
        EXPECT_EQ (st::bodyLine (c.v, c.index, c.reference, c.used, c.heard), c.line) << c.what;

    EXPECT_EQ (st::nextLabel (true, 2), "DONE");
    EXPECT_EQ (st::nextLabel (true, 1), "NEXT");
    EXPECT_EQ (st::nextLabel (false, 2), "NEXT");
}

// The curve is 1 - (1 - t) squared with t = ms / 250: at 125 ms t is 0.5 and the opacity 0.75, at
// 50 ms t is 0.2 and the opacity 0.36. Times before the start clamp to 0 and times after the end
// to 1.
TEST (InsightsStripTexts, FadeEasesOutOver250Ms)
{
    const std::pair<double, float> cases[] = { { 0.0, 0.0f },    { 125.0, 0.75f }, { 50.0, 0.36f },  { 250.0, 1.0f },
                                               { 1.0e6, 1.0f },  { -5.0, 0.0f },   { -1.0e9, 0.0f } };
    for (const auto& [ms, opacity] : cases)
        EXPECT_NEAR (st::fadeOpacity (ms), opacity, 1.0e-6f) << ms;
}

TEST_F (StripFixture, TooltipOfACandidateNoteIsExact)
{
    auto ring = finding (250.0f, -3.0f, 2.5f, 1);
    // The tooltip reuses this sentence without its "Try " as the clause in brackets. It is spelled
    // out here so the expected text can be followed from the test alone.
    ring.move = "Try cutting 3 dB at 250 Hz";
    strip.notes = candidateNotes (processor, { ring });
    EXPECT_EQ (strip.getTooltip(),
               "A narrow peak at 250 Hz that stays the whole time it listened. It often sounds like a ring, a honk or a "
               "whistle that doesn't move with the notes.\n\nSTANDS OUT: more than most finished records at this "
               "frequency.\n\nHEAR solos just this area. USE puts the suggested cut on a free band (cutting 3 dB at 250 "
               "Hz); then COMPARE to check it at matched loudness. NEXT moves on to the next spot; the EQ stays as it is.");
}

TEST_F (StripFixture, TooltipParagraphsFollowTheNote)
{
    // With q at 1.0 the text speaks of a wide area, where the note with q 2.5 gets the narrow
    // peak. Strength 2 brings the "A LOT" paragraph.
    auto wide = finding (120.0f, -4.0f, 1.0f, 2);
    wide.move = "Try cutting 4 dB at 120 Hz";
    strip.notes = candidateNotes (processor, { wide });
    EXPECT_EQ (strip.getTooltip(),
               "A wide area around 120 Hz sits above the frequencies either side of it, the whole time it listened. Low "
               "down that tends to read as mud or boom, in the middle as boxiness, higher up as harshness.\n\nA LOT: "
               "further out than almost any finished record.\n\nHEAR solos just this area. USE puts the suggested cut on "
               "a free band (cutting 4 dB at 120 Hz); then COMPARE to check it at matched loudness. NEXT moves on to the "
               "next spot; the EQ stays as it is.");

    // This alters the strip's own copy; the processor still holds strength 2. The tooltip must
    // follow the copy.
    strip.notes[0].strength = 0;
    EXPECT_TRUE (strip.getTooltip().contains ("\n\nLISTEN: mild; worth a listen, often fine.\n\nHEAR"));
    // Strengths outside 0 to 2 have no paragraph, but the breaks on both sides of it stay, which
    // leaves four newlines in a row.
    for (int strength : { -1, 3 })
    {
        strip.notes[0].strength = strength;
        EXPECT_TRUE (strip.getTooltip().contains ("harshness.\n\n\n\nHEAR solos")) << "an empty paragraph for " << strength;
    }

    strip.swapPrompt[0] = "No free band reaches 120 Hz.";
    EXPECT_EQ (strip.getTooltip(), "Every band is already doing something, so there's nowhere free to put this cut. SWAP "
                                   "moves the nearest band here (its old setting is replaced; Undo brings it back). "
                                   "CANCEL leaves everything as it is.");
    // The prompt text is still set, so this shows that a used slot is checked before its prompt.
    strip.usedBand[0] = 1;
    EXPECT_TRUE (strip.getTooltip().startsWith ("A wide area")) << "a used note's prompt text is no prompt";
}

TEST_F (StripFixture, TooltipInReferenceModeNamesWhatItComparesWith)
{
    strip.notes = referenceNotes (processor, { region (true, 80.0f), region (false, 1000.0f), region (false, 8000.0f) });
    // The note's own text comes first, then the fixed help. Only the phrase before the colon
    // depends on the reference.
    const juce::String tail = "This region sits under the reference's normal range.\n\nHEAR solos this area. USE puts the "
                              "move on a free band. NEXT shows the next area.";
    EXPECT_EQ (strip.getTooltip(), "Compared with the range of finished records: " + tail);
    // The notes aren't fetched again, so the changed opening shows that the strip looks up the
    // held reference when the tooltip is asked for.
    holdReference (processor, true);
    EXPECT_EQ (strip.getTooltip(), "Compared with your reference: " + tail);
}

TEST_F (StripFixture, NoTooltipWithoutAnActionableNote)
{
    strip.notes = candidateNotes (processor, { finding (250.0f) });
    // The note itself is actionable here; the unfinished listen alone silences the tooltip.
    strip.listened = false;
    EXPECT_TRUE (strip.getTooltip().isEmpty()) << "before the result";

    strip.listened = true;
    strip.notes = candidateNotes (processor, {});
    EXPECT_TRUE (strip.getTooltip().isEmpty()) << "nothing stands out";

    // The empty slot makes this a card and not the summary of the case before, yet the note shown
    // is information only and has nothing to explain.
    strip.notes = referenceNotes (processor, { region (false, 80.0f), region (false, 1000.0f), {} });
    EXPECT_TRUE (strip.getTooltip().isEmpty()) << "all close to the reference";
}
} // namespace
