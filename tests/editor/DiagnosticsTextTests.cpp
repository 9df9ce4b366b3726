// The formats of the editor's diagnostics: click marks, action-log lines, the
// verdict dump and the paint-time marks with their limits.
#include "editor/DiagnosticsText.h"

#include <gtest/gtest.h>

namespace
{
// Has neither tooltip nor name, which leaves only its type name for the label. The test looks for
// that name, so renaming the struct breaks it.
struct Nameless : juce::Component {};

// Adds the tooltip interface that a plain Component lacks, so a test can set tooltip and name
// independently.
struct Tipped : juce::Component, juce::SettableTooltipClient {};

TEST (ClickLabel, NamesAComponentByTooltipThenNameThenTypeLetters)
{
    Tipped gain;
    gain.setTooltip ("Band gain. Double-click a node on the graph to reset it to 0 dB.");
    EXPECT_EQ (vanticeditor::clickLabel (gain), "Band gain");

    Tipped longTip;
    longTip.setTooltip ("A tooltip without any full stop that runs well past forty characters");
    // Exactly the first forty characters, cut in the middle of a word.
    EXPECT_EQ (vanticeditor::clickLabel (longTip), "A tooltip without any full stop that run");

    Tipped named;   // an empty tooltip falls through to the name
    named.setName ("Reference window");
    EXPECT_EQ (vanticeditor::clickLabel (named), "Reference window");

    Tipped leadingStop;   // a tooltip that is empty before its first point
    leadingStop.setTooltip (".hidden");
    leadingStop.setName ("fallback");
    EXPECT_EQ (vanticeditor::clickLabel (leadingStop), "fallback");

    Nameless nameless;
    const auto label = vanticeditor::clickLabel (nameless);
    EXPECT_TRUE (label.contains ("Nameless")) << label;
    // Type names can carry digits and punctuation from the compiler, and only the letters may
    // remain.
    EXPECT_TRUE (label.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) << label;
    EXPECT_LE (label.length(), 40);
}

TEST (ClickMark, TruncatesThePositionAndMarksDoubleClicks)
{
    EXPECT_EQ (vanticeditor::clickMark ("Band gain", { 412.7f, 96.2f }, 2), "click (double): Band gain at 412, 96");
    // A third click in a row is still reported as double.
    EXPECT_EQ (vanticeditor::clickMark ("Band gain", { 412.7f, 96.2f }, 3), "click (double): Band gain at 412, 96");
    EXPECT_EQ (vanticeditor::clickMark ("LISTEN", { 10.9f, 0.5f }, 1), "click: LISTEN at 10, 0");
}

TEST (ActionLog, StampsEachLineWithLocalTimeAndPaddedMilliseconds)
{
    // Months count from 0 in juce::Time, so 11 is December. The date does not show in the line,
    // and building the time as local keeps the result independent of the machine's time zone.
    const juce::Time local (2026, 11, 17, 14, 3, 7, 45, true);
    const auto line = vanticeditor::actionLogLine (local.toMilliseconds(), "HEAR #2");
    EXPECT_EQ (line, "14:03:07.045  HEAR #2\n");
    const juce::Time later (2026, 11, 17, 9, 0, 0, 999, true);
    EXPECT_EQ (vanticeditor::actionLogLine (later.toMilliseconds(), "x"), "09:00:00.999  x\n");
}

TEST (ActionLog, DumpsAVerdictSetOnOneLine)
{
    // One verdict of each sort: an actionable one printed in full, an information-only one reduced
    // to number and title, and an invalid one left out. The focus 3.9 is cut to 3, while the gain
    // -4.26 is rounded to -4.3.
    std::array<vtc::Verdict, 3> v;
    v[0].valid = true; v[0].infoOnly = false; v[0].number = 1; v[0].title = "Ring at 700 Hz";
    v[0].hz = 702.5f; v[0].gainDb = -4.26f; v[0].q = 4.04f; v[0].strength = 1; v[0].score = 0.876f;
    v[1].valid = true; v[1].infoOnly = true; v[1].number = 2; v[1].title = "Nothing else";
    v[2].valid = false; v[2].title = "unseen";
    EXPECT_EQ (vanticeditor::verdictDump (3.9f, 15.04f, v),
               "FIND focus 3 listened_s 15.0:  [#1 Ring at 700 Hz | 702 Hz -4.3 dB Q 4.0 | STANDS OUT score 0.88]"
               "  [#2 Nothing else]");

    // A strength outside the known words prints as a dash, and a focus of 12 is held at 7.
    v[0].strength = 7;
    EXPECT_TRUE (vanticeditor::verdictDump (12.0f, 0.0f, v).startsWith ("FIND focus 7 listened_s 0.0:"));
    EXPECT_TRUE (vanticeditor::verdictDump (-2.0f, 0.0f, v).contains ("| - score"));
}

TEST (PaintMarks, UseTheTightLimitsDuringTheTracesFirstTwentySeconds)
{
    EXPECT_EQ (vanticeditor::drawMarkLimitMs (0.0), 8.0);
    EXPECT_EQ (vanticeditor::drawMarkLimitMs (19999.0), 8.0);
    // The early period excludes its end: at exactly 20000 ms the looser limit applies.
    EXPECT_EQ (vanticeditor::drawMarkLimitMs (20000.0), 20.0);
    EXPECT_EQ (vanticeditor::paintMarkLimitMs (100.0), 4.0);
    EXPECT_EQ (vanticeditor::paintMarkLimitMs (30000.0), 15.0);
    // The arguments are the total, graph, strip and background. 3.25 is exact in binary, so the
    // expected 3.2 shows a half going to the even digit.
    EXPECT_EQ (vanticeditor::wholeWindowDrawMark (10.04, 3.25, 0.0, 1.96),
               "editor: whole-window draw 10.0 ms (graph 3.2, strip 0.0, background 2.0, the rest is the controls)");
    EXPECT_EQ (vanticeditor::paintTimeMark (1.0, 2.0, 3.0, 4.56),
               "editor: draw graph 1.0 strip 2.0 window 3.0 timer 4.6 ms");
}

TEST (PaintMarks, OverlayTextUsesTwoDecimalsBelowTenAndOneAbove)
{
    // The first six values are divided by 1000 before printing, so 1234 becomes 1.23 and 10667
    // becomes 10.7. The draw and timer values are printed in the unit they come in.
    EXPECT_EQ (vanticeditor::overlayText (1234.0f, 10667.0f, 2500.0f, 500.0f, 12345.0f, 7000.0f, 1.5, 0.0, 12.26, 30.0,
                                          0.333),
               "AUDIO 1.23/10.7 MS (WORST 2.50)  ANALYSIS 0.50 (12.3)  EVAL 7.00  DRAW G 1.50 S 0.00 W 12.3 (30.0)"
               "  TIMER 0.33");
}
} // namespace
