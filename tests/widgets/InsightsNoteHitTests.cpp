// Where the note answers: the header's close mark, the columns and their skip
// marks in the note's own pixels, and the reference prompt's links in its
// scaled design; which note a column stands for; what a release reports.
#include "InsightsTestSupport.h"

#include <limits>

namespace
{
using namespace insightstest;

// One probe of the note: a point and the code hitAt must give for it.
struct Hit
{
    float x, y;
    // 0 to 2 is a column, -10 to -12 the skip mark of column 0 to 2, -1 the header's close mark,
    // -2 and -3 the prompt's two links, and -9 nothing.
    int code;
};

// Probes hitAt directly for the geometry, then sends releases and moves through the note's mouse
// handlers to see what the codes lead to. The note reads its state from the strip and the loader,
// so a test changes those and probes again without rebuilding the note.
class NoteHits : public NoteFixture
{
protected:
    // EXPECT rather than ASSERT, so one wrong point does not hide the others; the message carries
    // the setup and the point, since the rows share one source line.
    void expectHits (const char* setup, std::initializer_list<Hit> rows)
    {
        for (const auto& r : rows)
            EXPECT_EQ (note.hitAt ({ r.x, r.y }), r.code) << setup << ": at (" << r.x << ", " << r.y << ")";
    }

    void threeFindings() { strip.notes = candidateNotes (processor, { finding (120.0f), finding (900.0f), finding (4000.0f) }); }
};

// The pairs a hundredth of a pixel apart pin which side owns an edge. Column 0 covers 8 to 172, so
// 171.99 is in it and 172 is already the gap. A skip mark wins over the column beneath it: x 148
// gives -10, while 168 gives column 0 again.
TEST_F (NoteHits, PanelCodesInHalfOpenAreas)
{
    threeFindings();
    // Columns 164 wide at x 8, 180 and 352; rows [34, 190); skip marks
    // [xc + 140, xc + 160) by [38, 58); the close mark [496, 518) by [5, 27).
    expectHits ("three columns",
                { { 160, 45, -10 }, { 100, 100, 0 }, { 200, 100, 1 }, { 500, 10, -1 }, { 100, 30, -9 },
                  { 8, 34, 0 },     { 7.99f, 100, -9 }, { 171.99f, 100, 0 }, { 172, 100, -9 }, { 180, 100, 1 },
                  { 515.99f, 100, 2 }, { 516, 100, -9 }, { 100, 189.99f, 0 }, { 100, 190, -9 }, { 100, 33.99f, -9 },
                  { 148, 38, -10 }, { 167.99f, 57.99f, -10 }, { 147.99f, 45, 0 }, { 168, 45, 0 }, { 160, 58, 0 },
                  { 160, 37.99f, 0 }, { 320, 45, -11 }, { 492, 45, -12 },
                  { 496, 5, -1 },   { 517.99f, 26.99f, -1 }, { 495.99f, 10, -9 }, { 518, 10, -9 }, { 500, 27, -9 },
                  { 500, 4.99f, -9 } });

    // Without a result the columns and their skip marks go dead, but the close mark still answers,
    // so Insights can be switched off while waiting.
    strip.listened = false;
    expectHits ("before the result", { { 100, 100, -9 }, { 160, 45, -9 }, { 500, 10, -1 } });

    // Off silences the close mark too.
    strip.on = false;
    expectHits ("Insights off", { { 500, 10, -9 }, { 100, 100, -9 } });
}

TEST_F (NoteHits, ColumnsExistOnlyForTheNotesShown)
{
    // The third column's place is empty, so both its body at x 400 and its skip mark at x 500 give
    // -9.
    strip.notes = candidateNotes (processor, { finding (120.0f), finding (900.0f) });
    expectHits ("two findings", { { 100, 100, 0 }, { 200, 100, 1 }, { 400, 100, -9 }, { 500, 45, -9 }, { 330, 45, -11 } });

    strip.notes = candidateNotes (processor, {});
    expectHits ("nothing stands out", { { 100, 100, -9 }, { 160, 45, -9 }, { 500, 10, -1 } });

    // A region close to the reference still gets a column, unlike an empty verdict, which gets
    // none.
    strip.notes = referenceNotes (processor, { region (false, 80.0f), region (true, 1000.0f), region (false, 8000.0f) });
    expectHits ("reference regions close to the reference are columns too", { { 100, 100, 0 }, { 400, 100, 2 } });
}

// Points are divided by the scale before they are compared. The links hang from the bottom edge:
// Hs is about 136, so the rows 110 to 128 become pixels 160.2 to 186.4, and y 170 lies inside.
// Pixel x 100 is design 68.7, in CHOOSE A FILE; 230 is 158, in CLOSE. The header's close mark does
// not answer while the prompt is open.
TEST_F (NoteHits, PromptLinksScaleWithTheNote)
{
    strip.promptOpen = true;
    const float s = 524.0f / 360.0f;
    // In design units: CHOOSE A FILE [14, 124), CLOSE [134, 194), rows [Hs - 26, Hs - 8) with Hs = 198 / s.
    const float Hs = 198.0f / s;
    expectHits ("idle prompt", { { 100, 170, -2 }, { 230, 170, -3 },
                                 { 14.01f * s, 170, -2 }, { 13.9f * s, 170, -9 }, { 123.9f * s, 170, -2 }, { 124.1f * s, 170, -9 },
                                 { 134.01f * s, 170, -3 }, { 193.9f * s, 170, -3 }, { 194.1f * s, 170, -9 },
                                 { 100, (Hs - 26.0f) * s + 0.01f, -2 }, { 100, (Hs - 26.1f) * s, -9 },
                                 { 100, (Hs - 8.1f) * s, -2 }, { 100, (Hs - 7.9f) * s, -9 },
                                 { 500, 10, -9 }, { 100, 100, -9 } });

    // Both links stay after a failure, so another file can be chosen.
    loaderShows (processor, 2, 0.0f, "That file could not be read.");
    expectHits ("failed load", { { 100, 170, -2 }, { 230, 170, -3 } });

    loaderShows (processor, 1, 0.4f, "Finished Record");
    expectHits ("while measuring", { { 100, 170, -9 }, { 230, 170, -9 } });

    // Only the switch is changed from the idle case, which shows that the open prompt is
    // considered before Insights being off.
    loaderShows (processor, 0);
    strip.on = false;
    expectHits ("the prompt answers with Insights off", { { 100, 170, -2 } });
}

TEST_F (NoteHits, ABrokenPromptScaleCountsAsOne)
{
    strip.promptOpen = true;
    // None of these can serve as a divisor for pointer positions, so scale() replaces them with 1.
    for (float scale : { 0.0f, -1.4f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity() })
    {
        // The point (100, 170) hits CHOOSE A FILE at the usual scale and must miss here, so hitAt
        // has to use the replaced value too.
        note.promptScale = scale;
        EXPECT_EQ (note.scale(), 1.0f) << scale;
        // Unscaled design: rows [172, 190).
        expectHits ("scale 1", { { 20, 180, -2 }, { 140, 180, -3 }, { 20, 171.9f, -9 }, { 100, 170, -9 } });
    }
    note.promptScale = 2.0f;
    EXPECT_EQ (note.scale(), 2.0f);
}

// Columns close up from the left over verdicts that show nothing, so a column's index and its
// note's index can differ. The callbacks must be given the note's index.
TEST_F (NoteHits, ColumnsMapToNotesNotToTheirOwnIndex)
{
    const auto columnsOf = [] (const std::array<vtc::Verdict, 3>& notes)
    {
        // Only the first count entries of note have a meaning, so the rest are cut off before
        // comparing.
        const auto c = vtcui::InsightNote::columnsOf (notes);
        return std::vector<int> (c.note.begin(), c.note.begin() + c.count);
    };
    EXPECT_EQ (columnsOf (candidateNotes (processor, { finding (120.0f), finding (900.0f) })), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (columnsOf (candidateNotes (processor, {})), std::vector<int> {});
    // The empty LOW is left out: column 0 stands for note 1 and column 1 for note 2.
    EXPECT_EQ (columnsOf (referenceNotes (processor, { vtc::Verdict {}, region (true, 1000.0f), region (false, 8000.0f) })),
               (std::vector<int> { 1, 2 }));
    EXPECT_EQ (columnsOf (referenceNotes (processor, { region (true, 80.0f), {}, region (true, 8000.0f) })),
               (std::vector<int> { 0, 2 }));
    EXPECT_EQ (columnsOf (referenceNotes (processor, std::array<vtc::Verdict, 3> {})), std::vector<int> {});

    std::vector<std::string> log;
    note.onPick = [&] (int k) { log.push_back ("pick " + std::to_string (k)); };
    note.onSkip = [&] (int k) { log.push_back ("skip " + std::to_string (k)); };
    note.onInsightsOff = [&] { log.push_back ("off"); };
    note.onChooseFile = [&] { log.push_back ("choose"); };
    note.onClosePrompt = [&] { log.push_back ("close"); };

    // With LOW empty, a release on the first column reports note 1. Of the eight releases below
    // three report nothing: the two in the missing third column and the one on the bare header.
    strip.notes = referenceNotes (processor, { vtc::Verdict {}, region (true, 1000.0f), region (false, 8000.0f) });
    noteUp ({ 100, 100 });
    noteUp ({ 200, 100 });
    noteUp ({ 400, 100 });
    noteUp ({ 160, 45 });
    noteUp ({ 330, 45 });
    noteUp ({ 500, 45 });
    noteUp ({ 500, 10 });
    noteUp ({ 100, 30 });
    EXPECT_EQ (log, (std::vector<std::string> { "pick 1", "pick 2", "skip 1", "skip 2", "off" }));

    log.clear();
    strip.notes = candidateNotes (processor, { finding (120.0f), finding (900.0f) });
    noteUp ({ 400, 100 });
    noteUp ({ 200, 100 });
    EXPECT_EQ (log, (std::vector<std::string> { "pick 1" })) << "the third column's space does nothing";

    log.clear();
    // The same pixels now belong to the prompt: its links report once each, then measuring
    // silences them, and the close mark's place reports nothing throughout.
    strip.promptOpen = true;
    noteUp ({ 100, 170 });
    noteUp ({ 230, 170 });
    noteUp ({ 500, 10 });
    loaderShows (processor, 1, 0.2f, "Finished Record");
    noteUp ({ 100, 170 });
    noteUp ({ 230, 170 });
    EXPECT_EQ (log, (std::vector<std::string> { "choose", "close" }));

    // Without callbacks nothing is called.
    vtcui::InsightNote bare (processor, &strip);
    // The same size as the fixture's note, so the three points land on a column, a skip mark and
    // the close mark and reach the three unset callbacks.
    bare.setBounds (0, 0, 524, 198);
    // Closed again, as the prompt would otherwise take the points.
    strip.promptOpen = false;
    for (auto p : { juce::Point<float> (100, 100), { 160, 45 }, { 500, 10 } })
        bare.mouseUp (mouseAt (bare, p));
}

TEST_F (NoteHits, PointerMovesSetTheHoverCodeAndTheHand)
{
    threeFindings();
    // The component owns its cached image, so this is not deleted here; setting nullptr at the end
    // destroys it, and the count must be read before that.
    auto* counter = new RepaintCount();
    note.setCachedComponentImage (counter);
    counter->count = 0;   // setting it asked for one

    noteMove ({ 200, 100 });
    EXPECT_EQ (note.hover, 1);
    EXPECT_TRUE (note.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    noteMove ({ 210, 110 });
    EXPECT_EQ (counter->count, 1) << "the same code asks for no repaint";
    noteMove ({ 160, 45 });
    EXPECT_EQ (note.hover, -10);
    noteMove ({ 100, 30 });
    EXPECT_EQ (note.hover, -9);
    EXPECT_TRUE (note.getMouseCursor() == juce::MouseCursor::NormalCursor);
    noteMove ({ 500, 10 });
    EXPECT_EQ (note.hover, -1);
    note.mouseExit (mouseAt (note, { 600, 10 }));
    EXPECT_EQ (note.hover, -9);
    // One repaint for each change of code: 1, -10, -9, -1 and back to -9 on exit. The move within
    // the second column adds none.
    EXPECT_EQ (counter->count, 5);
    note.setCachedComponentImage (nullptr);
}

// The hover code is set by hand, so the text is tested apart from the pointer.
TEST_F (NoteHits, TooltipsByHoverCode)
{
    auto ring = finding (250.0f, -3.0f, 2.5f);
    ring.text = "A ring at 250 Hz.";
    strip.notes = candidateNotes (processor, { finding (120.0f, -2.0f), ring });

    note.hover = 1;
    EXPECT_EQ (note.getTooltip(), "A ring at 250 Hz.\n\nPick it, then HEAR solos just this area, USE turns the knobs for "
                                  "you (250 Hz, -3.0 dB), SKIP moves on. The EQ only changes when you press USE.");
    note.hover = -1;
    EXPECT_EQ (note.getTooltip(), "Switch Insights off. The chart takes the space back.");
    for (int code : { -10, -11 })
    {
        note.hover = code;
        EXPECT_EQ (note.getTooltip(), "Put this one away (as SKIP).");
    }
    // Code 2 is a column, but with two findings it has no note and so no text.
    for (int code : { -9, 2, -2, -3 })
    {
        note.hover = code;
        EXPECT_TRUE (note.getTooltip().isEmpty()) << code;
    }

    note.hover = 0;
    // 2.25 is exact in binary, so this pins how a tie is printed: 2.2, and without a plus sign.
    strip.notes[0].gainDb = 2.25f;
    strip.notes[0].hz = 1234.0f;
    EXPECT_TRUE (note.getTooltip().contains ("(1.2 kHz, 2.2 dB)")) << note.getTooltip();

    // Hover is still 0, which had a text a moment ago; the open prompt alone suppresses it. The
    // prompt is closed again before the switch is tried, to test that by itself.
    strip.promptOpen = true;
    EXPECT_TRUE (note.getTooltip().isEmpty());
    strip.promptOpen = false;
    strip.on = false;
    note.hover = -1;
    EXPECT_TRUE (note.getTooltip().isEmpty());
}
} // namespace
