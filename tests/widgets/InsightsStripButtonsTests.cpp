// The strip's buttons: where each answers (half-open boxes measured from the
// right edge), what a release on it reports, and the hover and page reports
// of the pointer's moves.
#include "InsightsTestSupport.h"

namespace
{
using namespace insightstest;

// Every callback of the strip, recorded as short lines.
struct Calls
{
    // The lambdas keep the address of this object, so it must stay in place for as long as the
    // strip may call them.
    explicit Calls (vtcui::InsightStrip& s)
    {
        s.onHear = [this] (int i) { log.push_back ("hear " + std::to_string (i)); };
        s.onUse = [this] (int i) { log.push_back ("use " + std::to_string (i)); };
        s.onNext = [this] (int i) { log.push_back ("next " + std::to_string (i)); };
        s.onPage = [this] (int i) { log.push_back ("page " + std::to_string (i)); };
        s.onClearReference = [this] { log.push_back ("clear reference"); };
        s.onBlankClick = [this] { log.push_back ("blank"); };
        s.onChooseFile = [this] { log.push_back ("choose file"); };
        s.onClosePrompt = [this] { log.push_back ("close prompt"); };
    }
    // Returns the calls since the last time and empties the log, so each expectation covers just
    // the steps before it.
    std::vector<std::string> taken()
    {
        auto out = log;
        log.clear();
        return out;
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// Puts the strip into one of its three button layouts and checks the hit test directly. Tests of
// releases use the same setups but go through the strip's mouse handling and compare the recorded
// calls.
class StripButtons : public StripFixture
{
protected:
    void candidate() { strip.notes = candidateNotes (processor, { finding (250.0f), finding (2000.0f) }); }

    void reference (int page, bool pinned)
    {
        strip.notes = referenceNotes (processor, { region (true, 80.0f), region (true, 1000.0f), region (true, 8000.0f) });
        strip.page = page;
        strip.pagePinned = pinned;
    }

    // SWAP prompt open on note 1 of the finder's list.
    void swapOn (int band)
    {
        strip.notes = candidateNotes (processor, { finding (250.0f), finding (300.0f), finding (4000.0f) });
        // A prompt needs its text, and the band to move is kept separately: -1 means there is none
        // to offer.
        strip.swapPrompt[1] = "No free band reaches 300 Hz.";
        strip.swapBand[1] = band;
    }

    struct Hit
    {
        float x, y;
        int note, part;
    };

    void expectHits (const char* setup, std::initializer_list<Hit> rows)
    {
        for (const auto& r : rows)
        {
            // The 99 is a value no row expects, so a miss passes only if the hit test itself
            // writes -1 into part.
            int part = 99;
            const int note = strip.hitTestButtons ({ r.x, r.y }, part);
            EXPECT_EQ (note, r.note) << setup << ": note at (" << r.x << ", " << r.y << ")";
            EXPECT_EQ (part, r.part) << setup << ": part at (" << r.x << ", " << r.y << ")";
        }
    }
};

TEST_F (StripButtons, CardButtonsAnswerInHalfOpenBoxesFromTheRightEdge)
{
    candidate();
    // Measured from the right edge of a 400 wide strip, HEAR starts at 206, USE at 142 and NEXT at
    // 76, each ending before the next gap of 6. A left or top edge belongs to the button and a
    // right or bottom edge does not, hence the pairs such as 251.99 and 252.
    expectHits ("candidate, note 0 unused",
                { { 200, 15, 0, 0 }, { 260, 15, 0, 1 }, { 330, 15, 0, 2 }, { 320, 15, -1, -1 }, { 200, 1, -1, -1 },
                  // HEAR [194, 252), USE [258, 316), NEXT [324, 388); rows [2, 28).
                  { 193.99f, 15, -1, -1 }, { 194, 15, 0, 0 }, { 251.99f, 15, 0, 0 }, { 252, 15, -1, -1 },
                  { 257.99f, 15, -1, -1 }, { 258, 15, 0, 1 }, { 315.99f, 15, 0, 1 }, { 316, 15, -1, -1 },
                  { 324, 15, 0, 2 }, { 387.99f, 15, 0, 2 }, { 388, 15, -1, -1 },
                  { 200, 2, 0, 0 }, { 200, 27.99f, 0, 0 }, { 200, 28, -1, -1 } });

    // A band number of 0 or more marks the note as used and takes away part 1 alone; -1 means
    // unused.
    strip.usedBand[0] = 3;
    expectHits ("candidate, note 0 used: the check mark is no button",
                { { 260, 15, -1, -1 }, { 200, 15, 0, 0 }, { 330, 15, 0, 2 } });

    strip.usedBand[0] = -1;
    strip.listened = false;
    expectHits ("before the result", { { 200, 15, -1, -1 }, { 260, 15, -1, -1 }, { 330, 15, -1, -1 } });

    strip.listened = true;
    strip.promptOpen = true;
    expectHits ("under the reference prompt", { { 200, 15, -1, -1 }, { 330, 15, -1, -1 } });

    strip.promptOpen = false;
    // Narrowing by 200 moves every box left by 200, so HEAR now starts at -6 and is still hit
    // there: boxes are not clipped to the strip.
    strip.setSize (200, 30);
    expectHits ("a narrow strip keeps the offsets from the right",
                { { 0, 15, 0, 0 }, { -6, 15, 0, 0 }, { 60, 15, 0, 1 }, { 130, 15, 0, 2 }, { 188, 15, -1, -1 } });

    // The boxes are 26 high and centred: (50 - 26) / 2 = 12 gives rows 12 to 38, where a height of
    // 30 gave 2 to 28.
    strip.setSize (400, 50);
    expectHits ("a taller strip centres the rows", { { 200, 11.99f, -1, -1 }, { 200, 12, 0, 0 }, { 200, 37.99f, 0, 0 },
                                                     { 200, 38, -1, -1 } });
}

TEST_F (StripButtons, InformationNotesHaveOnlyTheThirdButton)
{
    strip.notes = referenceNotes (processor, { region (false, 80.0f), region (false, 1000.0f), region (false, 8000.0f) });
    expectHits ("reference, all close", { { 330, 15, 0, 2 }, { 200, 15, -1, -1 }, { 260, 15, -1, -1 } });

    // The same kind of note has a third button in reference mode, where it turns the page, and
    // none in the finder's list.
    strip.notes = candidateNotes (processor, {});
    expectHits ("candidate, nothing stands out: numbered information notes have none",
                { { 330, 15, -1, -1 }, { 200, 15, -1, -1 } });

    // Value-initialised verdicts are not valid, and an invalid note has no button even in
    // reference mode.
    strip.notes = referenceNotes (processor, std::array<vtc::Verdict, 3> {});
    expectHits ("reference slots that hold nothing", { { 330, 15, -1, -1 } });
}

TEST_F (StripButtons, SwapPromptHasSwapBandAndCancelWhateverTheListenState)
{
    swapOn (3);
    for (bool listened : { true, false })
    {
        strip.listened = listened;
        // The prompt's buttons reuse the part numbers: SWAP BAND at [176, 296) is part 1 like USE,
        // CANCEL at [304, 388) is part 0 like HEAR. The answer is note 1, the one with the prompt,
        // although the finder's list otherwise shows note 0.
        expectHits (listened ? "SWAP prompt, listened" : "SWAP prompt, not listened",
                    { { 180, 15, 1, 1 }, { 310, 15, 1, 0 }, { 175.99f, 15, -1, -1 }, { 295.99f, 15, 1, 1 },
                      { 296, 15, -1, -1 }, { 304, 15, 1, 0 }, { 387.99f, 15, 1, 0 }, { 388, 15, -1, -1 },
                      { 330, 15, 1, 0 }, { 200, 1, -1, -1 } });
    }

    // Without a band to move SWAP BAND goes away, but CANCEL stays so that the prompt can be left.
    swapOn (-1);
    expectHits ("SWAP prompt without a band to move", { { 180, 15, -1, -1 }, { 310, 15, 1, 0 } });

    swapOn (3);
    strip.listened = true;
    // With note 1 used, its text is ignored and note 0's card returns: x 200 is HEAR again, and
    // 180 lies left of its edge at 194.
    strip.usedBand[1] = 2;
    expectHits ("a used note's prompt text is no prompt", { { 200, 15, 0, 0 }, { 180, 15, -1, -1 } });
}

TEST_F (StripButtons, ReleasesReportWhatTheButtonDoes)
{
    Calls calls (strip);

    candidate();
    up ({ 330, 15 });
    up ({ 200, 15 });
    up ({ 260, 15 });
    EXPECT_EQ (calls.taken(), (Log { "next 0", "hear 0", "use 0" }));

    // The used note loses its USE button, so the same point falls through to the blank click.
    strip.usedBand[0] = 1;
    up ({ 260, 15 });
    EXPECT_EQ (calls.taken(), (Log { "blank" })) << "a click on the check mark is a blank click";
    up ({ 10, 15 });
    // The second argument marks the release as the end of a drag. The log holds one "blank" for
    // two releases, so the dragged one reported nothing.
    up ({ 10, 15 }, true);
    EXPECT_EQ (calls.taken(), (Log { "blank" })) << "a drag is no click";
    up ({ 200, 15 }, true);
    EXPECT_EQ (calls.taken(), (Log { "hear 0" })) << "buttons do not check for dragging";
}

TEST_F (StripButtons, ReferenceNextPinsTheNextPageAndDoneClearsTheReference)
{
    Calls calls (strip);

    reference (0, false);
    up ({ 330, 15 });
    EXPECT_EQ (calls.taken(), (Log { "page 1" }));
    // The strip changes its own page and pins it besides reporting it. Without the pin, cur()
    // would go back to searching for the first actionable note.
    EXPECT_EQ (strip.page, 1);
    EXPECT_TRUE (strip.pagePinned);

    reference (1, true);
    up ({ 330, 15 });
    EXPECT_EQ (calls.taken(), (Log { "page 2" })) << "NEXT on MID";
    EXPECT_EQ (strip.page, 2);
    EXPECT_TRUE (strip.pagePinned);
    EXPECT_EQ (strip.cur(), 2);

    // On the last page the third button no longer turns the page: it reports the clear and leaves
    // page at 2.
    up ({ 330, 15 });
    EXPECT_EQ (calls.taken(), (Log { "clear reference" })) << "DONE on TOP";
    EXPECT_EQ (strip.page, 2);

    reference (1, true);
    up ({ 200, 15 });
    up ({ 260, 15 });
    EXPECT_EQ (calls.taken(), (Log { "hear 1", "use 1" }));
}

TEST_F (StripButtons, SwapPromptUsesOrCancels)
{
    Calls calls (strip);

    swapOn (3);
    up ({ 180, 15 });
    EXPECT_EQ (calls.taken(), (Log { "use 1" }));

    // CANCEL shares part 0 with HEAR, so the prompt has to be looked at before the part. It
    // empties both text and band, which brings the card back, and calls no callback.
    up ({ 310, 15 });
    EXPECT_EQ (calls.taken(), Log {}) << "CANCEL is no HEAR";
    EXPECT_EQ (strip.swapBand[1], -1);
    EXPECT_TRUE (strip.swapPrompt[1].isEmpty());
    EXPECT_EQ (strip.screen(), vtcui::InsightStrip::Screen::card);

    // With no band the place of SWAP BAND is no button, and a click there counts as blank.
    swapOn (-1);
    up ({ 180, 15 });
    EXPECT_EQ (calls.taken(), (Log { "blank" }));
}

TEST_F (StripButtons, PromptButtonsAnswerInTheirRowsAndNotWhileMeasuring)
{
    Calls calls (strip);
    strip.promptOpen = true;
    // The prompt must answer even while the strip itself is off.
    strip.on = false;

    struct Row
    {
        float x, y;
        const char* call;   // nullptr: nothing
    };
    // The first button is [186, 302) and the second [310, 386), both in rows 2 to 28. A release
    // beside them does nothing, not even a blank click.
    const Row rows[] = { { 186, 15, "choose file" }, { 301.99f, 15, "choose file" }, { 302, 15, nullptr },
                         { 185.99f, 15, nullptr },  { 310, 15, "close prompt" },  { 385.99f, 15, "close prompt" },
                         { 386, 15, nullptr },      { 200, 1.99f, nullptr },        { 200, 2, "choose file" },
                         { 330, 28, nullptr },      { 200, 15, "choose file" } };

    // In states 0 and 2 the buttons answer alike, so a failed file can be followed by another
    // choice; state 1 is tested below.
    for (int state : { 0, 2 })
    {
        loaderShows (processor, state, 0.0f, "That file could not be read.");
        for (const auto& r : rows)
        {
            up ({ r.x, r.y });
            EXPECT_EQ (calls.taken(), r.call != nullptr ? Log { r.call } : Log {})
                << "loader state " << state << " at (" << r.x << ", " << r.y << ")";
        }
    }

    loaderShows (processor, 1, 0.3f, "Finished Record");
    for (const auto& r : rows)
        up ({ r.x, r.y });
    EXPECT_EQ (calls.taken(), Log {}) << "nothing answers while the reference is measured";
    // Measuring also stops the hover: this point is on the first button, yet promptHover stays 0,
    // the value for none.
    move ({ 200, 15 });
    EXPECT_EQ (strip.promptHover, 0);
}

TEST_F (StripButtons, PointerMovesLightButtonsAndReportTheShownNote)
{
    Calls calls (strip);
    candidate();

    move ({ 260, 15 });
    EXPECT_EQ (strip.hoverNote, 0);
    EXPECT_EQ (strip.hoverPart, 1);
    EXPECT_TRUE (strip.hoverUse);
    EXPECT_FALSE (strip.hoverNext);
    EXPECT_TRUE (strip.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    // Any move over the strip reports the shown note, here 0, whether or not the pointer is on a
    // button. The next moves are silent because the shown note stays the same.
    EXPECT_EQ (calls.taken(), (Log { "page 0" }));

    move ({ 330, 15 });
    EXPECT_EQ (strip.hoverPart, 2);
    EXPECT_TRUE (strip.hoverNext);
    move ({ 10, 15 });
    EXPECT_EQ (strip.hoverNote, -1);
    EXPECT_EQ (strip.hoverPart, -1);
    EXPECT_TRUE (strip.getMouseCursor() == juce::MouseCursor::NormalCursor);
    EXPECT_EQ (calls.taken(), Log {}) << "the shown note is reported once";

    strip.mouseExit (mouseAt (strip, { 500, 15 }));
    // Leaving withdraws the report with -1 and clears shownNote, which makes the second exit
    // silent.
    EXPECT_EQ (calls.taken(), (Log { "page -1" }));
    EXPECT_EQ (strip.shownNote, -1);
    strip.mouseExit (mouseAt (strip, { 500, 15 }));
    EXPECT_EQ (calls.taken(), Log {}) << "nothing shown, nothing to withdraw";

    // Slot 0 holds information only, so the card shows slot 1, and that index is reported, not the
    // page.
    strip.notes = referenceNotes (processor, { region (false, 80.0f), region (true, 1000.0f), region (false, 8000.0f) });
    move ({ 10, 15 });
    EXPECT_EQ (calls.taken(), (Log { "page 1" })) << "the note the card shows";
    // With nothing actionable the card falls back to slot 0, an information note, so the earlier
    // report is withdrawn with -1.
    strip.notes = referenceNotes (processor, { region (false, 80.0f), region (false, 1000.0f), region (false, 8000.0f) });
    move ({ 10, 15 });
    EXPECT_EQ (calls.taken(), (Log { "page -1" })) << "an information note is not reported";
}

TEST_F (StripButtons, PromptHoverAsksForOneRepaintPerChange)
{
    strip.promptOpen = true;
    // The strip takes ownership of the counter, so the test must not delete it.
    auto* counter = new RepaintCount();
    strip.setCachedComponentImage (counter);
    counter->count = 0;   // setting it asked for one

    move ({ 200, 15 });
    EXPECT_EQ (strip.promptHover, 1);
    EXPECT_TRUE (strip.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    move ({ 210, 15 });
    move ({ 320, 15 });
    EXPECT_EQ (strip.promptHover, 2);
    move ({ 305, 15 });
    EXPECT_EQ (strip.promptHover, 0);
    EXPECT_TRUE (strip.getMouseCursor() == juce::MouseCursor::NormalCursor);
    // Hover goes from 0 to 1, to 2 and back to 0, which makes three repaints; the move from 200 to
    // 210 stays on one button and adds none. The count must be read before the next line, which
    // destroys the counter.
    EXPECT_EQ (counter->count, 3);
    strip.setCachedComponentImage (nullptr);
}

TEST_F (StripButtons, UnsetCallbacksAreNotCalled)
{
    candidate();
    // The four points are a blank place, HEAR, USE and NEXT. Calling an empty std::function
    // throws, so reaching the end of the test is the proof.
    for (float x : { 10.0f, 200.0f, 260.0f, 330.0f })
        up ({ x, 15 });
    move ({ 200, 15 });
    strip.mouseExit (mouseAt (strip, { 500, 15 }));
    // On the last page the third button takes the clear-reference path, which the loop above did
    // not reach.
    reference (2, true);
    up ({ 330, 15 });
    strip.promptOpen = true;
    up ({ 200, 15 });
    up ({ 320, 15 });
    SUCCEED();
}
} // namespace
