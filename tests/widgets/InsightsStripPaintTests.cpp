// What the strip draws: the first screen that applies, each screen's fills,
// outlines and inks where they belong, the card's fade and its paint timing.
#include "InsightsTestSupport.h"
#include "widgets/DiagPaint.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace
{
using namespace insightstest;
namespace c = tolvikui::colours;
using Screen = vtcui::InsightStrip::Screen;

// The corner checks need this to differ from c::bg: a corner pixel that still shows the panel
// proves the strip left it unpainted.
const juce::Colour panel { 0xff4c6266u };   // what the strip sits on in these renders

// Gives the opaque colour that a translucent fill leaves on an opaque pixel. alpha is a byte, so
// 0x29 is 41 of 255, about 16 percent. Calls nest in painting order: the USE outline is teal at
// 0xbf laid over the button's own teal fill at 0x29.
juce::Colour on (juce::Colour below, juce::Colour above, int alpha)
{
    return below.overlaidWith (above.withAlpha ((juce::uint8) alpha));
}

class StripPaint : public StripFixture
{
protected:
    // settled() has to come after the notes are set, because it copies the current note's hz into
    // lastHz. In the other order the next paint would take the card for a new note and draw it
    // transparent.
    void candidate()
    {
        strip.notes = candidateNotes (processor, { finding (250.0f), finding (2000.0f) });
        settled();
    }

    // A paint can change the strip: it rewrites lastHz and fadeStartMs when the note is new, so
    // the order of shots within a test matters.
    juce::Image shot() { return paintOn (strip, panel); }
};

// Rows that meet the conditions of several screens pin the order: the prompt wins over a summary,
// off over a SWAP prompt, waiting over a SWAP prompt and over a summary, and a summary over a SWAP
// prompt.
TEST_F (StripPaint, TheFirstMatchingScreenIsDrawn)
{
    struct Case
    {
        const char* what;
        bool prompt, on, listened, allInfo, swap;
        Screen expected;
    };
    const Case cases[] = {
        { "prompt, Insights off", true, false, false, false, false, Screen::prompt },
        { "prompt over a summary", true, true, true, true, true, Screen::prompt },
        { "off", false, false, true, false, true, Screen::off },
        { "summary before a SWAP prompt", false, true, true, true, true, Screen::summary },
        { "SWAP prompt", false, true, true, false, true, Screen::swap },
        { "waiting, even with a SWAP prompt", false, true, false, false, true, Screen::waiting },
        { "waiting, all information", false, true, false, true, false, Screen::waiting },
        { "card", false, true, true, false, false, Screen::card },
    };
    for (const auto& k : cases)
    {
        // An empty list makes the processor fill the places with information notes, which is what
        // the summary needs. One finding leaves an actionable note in slot 0, so a card or a SWAP
        // prompt can apply.
        strip.notes = k.allInfo ? candidateNotes (processor, {}) : candidateNotes (processor, { finding (250.0f) });
        // Text in the slot is what raises the SWAP prompt. It is rewritten for each row, so one
        // row's prompt can't leak into the next.
        strip.swapPrompt[0] = k.swap ? "No free band reaches 250 Hz." : "";
        strip.promptOpen = k.prompt;
        strip.on = k.on;
        strip.listened = k.listened;
        EXPECT_EQ (strip.screen(), k.expected) << k.what;
    }

    // on and listened are still true from the last row of the table. The first slot is a default
    // verdict beside two information notes; if screen() counted it as information, the result
    // would be the summary.
    strip.notes = referenceNotes (processor, { vtc::Verdict {}, region (false, 1000.0f), region (false, 8000.0f) });
    strip.swapPrompt[0] = "";
    strip.promptOpen = false;
    EXPECT_EQ (strip.screen(), Screen::card) << "a slot that holds nothing is no summary";
}

TEST_F (StripPaint, CardButtonsByState)
{
    candidate();
    const juce::Colour bg = c::bg;
    const auto white = juce::Colours::white;

    // The sample points follow from the button boxes: HEAR spans x 194 to 252, USE 258 to 316,
    // NEXT 324 to 388, each from y 2. Outline points sit mid-way along the top edge (194 + 29 =
    // 223, 258 + 29 = 287, 324 + 32 = 356); fill points sit 7 px in from the left, beside the
    // label.
    auto image = shot();
    expectPixels (image, { { "corner shows the panel", 0, 0, panel, 40 },
                           { "card", 5, 15, bg },
                           { "HEAR outline", 223, 2, on (bg, white, 0x1f) },
                           { "HEAR inside", 201, 15, bg },
                           { "USE fill", 265, 15, on (bg, c::teal, 0x29) },
                           { "USE outline", 287, 2, on (on (bg, c::teal, 0x29), c::teal, 0xbf) },
                           { "NEXT outline", 356, 2, on (bg, white, 0x1f) },
                           { "no highlight", 200, 0, bg } });
    EXPECT_TRUE (hasInk (image, { 258, 2, 58, 26 }, c::teal.brighter (0.5f))) << "USE label";
    EXPECT_TRUE (hasInk (image, { 194, 2, 58, 26 }, c::dim)) << "HEAR label";
    EXPECT_TRUE (hasInk (image, { 324, 2, 64, 26 }, c::dim)) << "NEXT label";

    // hoverPart counts the buttons from the left: 0 HEAR, 1 USE, 2 NEXT. Hovering lifts USE's fill
    // from alpha 0x29 to 0x47, and the outline of the other two from 0x1f to 0x40.
    strip.hoverNote = 0;
    strip.hoverPart = 1;
    expectPixels (shot(), { { "hovered USE", 265, 15, on (bg, c::teal, 0x47) }, { "HEAR outline", 223, 2, on (bg, white, 0x1f) } });
    strip.hoverPart = 0;
    expectPixels (shot(), { { "hovered HEAR", 223, 2, on (bg, white, 0x40) }, { "USE", 265, 15, on (bg, c::teal, 0x29) } });
    strip.hoverPart = 2;
    image = shot();
    expectPixels (image, { { "hovered NEXT", 356, 2, on (bg, white, 0x40) } });
    EXPECT_TRUE (hasInk (image, { 324, 2, 64, 26 }, c::text)) << "hovered NEXT label";
    // hoverPart is still 2, so only the slot changes: a hover counts when hoverNote is the slot on
    // the card, here 0.
    strip.hoverNote = 1;
    expectPixels (shot(), { { "another note's hover", 356, 2, on (bg, white, 0x1f) } });
    strip.hoverNote = -1;

    // At alpha 0xff the outline hides the 0x2e fill below it and comes out as plain teal. Being
    // heard does not recolour the body line, which stays mute.
    strip.heardNote = 0;
    image = shot();
    expectPixels (image, { { "heard HEAR fill", 201, 15, on (bg, c::teal, 0x2e) },
                           { "heard HEAR outline", 223, 2, on (on (bg, c::teal, 0x2e), c::teal, 0xff) } });
    EXPECT_TRUE (hasInk (image, { 194, 2, 58, 26 }, c::teal)) << "heard HEAR label";
    EXPECT_TRUE (hasInk (image, { 18, 17, 162, 13 }, c::mute)) << "body line";

    strip.heardNote = -1;
    strip.shownNote = 0;
    expectPixels (shot(), { { "highlight of the shown note", 200, 0, on (bg, c::teal, 0xcc) } });
    // Cleared before graphHoverNote is tried, so the next highlight can't be left over from this
    // one. Either field lights the top row when it holds the card's slot.
    strip.shownNote = -1;
    strip.graphHoverNote = 0;
    expectPixels (shot(), { { "highlight of the graph's note", 200, 0, on (bg, c::teal, 0xcc) } });
    strip.graphHoverNote = 1;
    expectPixels (shot(), { { "another note's marker", 200, 0, bg } });
}

TEST_F (StripPaint, UsedNoteShowsATealCheckMarkAndATealBody)
{
    candidate();
    // Bands count from 0, so 3 is band 4; -1 would mean the note is not used.
    strip.usedBand[0] = 3;
    const auto image = shot();
    expectPixels (image, { { "no USE fill", 265, 15, c::bg }, { "no USE outline", 287, 2, c::bg } });
    // The USE box holds the check mark in teal, as drawn in that box alone.
    const auto mark = render (400, 30, c::bg, [] (juce::Graphics& g)
    {
        // Glyph, font, rectangle and background are the card's own, so the soft edges match as
        // well and the two boxes can be compared pixel by pixel.
        tolvikui::text (g, juce::String::charToString ((juce::juce_wchar) 0x2713), { 258.0f, 2.0f, 58.0f, 26.0f },
                        tolvikui::sans (14.0f, 2), c::teal, juce::Justification::centred);
    });
    const juce::Rectangle<int> useBox (258, 2, 58, 26);
    EXPECT_TRUE (sameImage (image.getClippedImage (useBox), mark.getClippedImage (useBox)));
    // strongestInk gives a colour but no position, so the loops look for the pixels that have it.
    // Edge pixels blend teal with the background and say little about the hue; the strongest one
    // says the most.
    const auto strongest = strongestInk (image, useBox, c::bg);
    for (int y = useBox.getY(); y < useBox.getBottom(); ++y)
        for (int x = useBox.getX(); x < useBox.getRight(); ++x)
            if (image.getPixelAt (x, y) == strongest)
            {
                const auto teal = inkAt (image, x, y, c::bg, c::teal);
                EXPECT_GT (teal.coverage, 0.6f) << "the check mark";
                EXPECT_LT (teal.offLine, 4.0f) << "the check mark is teal";
            }
    EXPECT_TRUE (hasInk (image, { 18, 17, 162, 13 }, c::teal, 8)) << "the body line says where it went";
    EXPECT_FALSE (hasInk (image, { 18, 17, 162, 13 }, c::mute, 8));

    // A check mark is about as wide as it is tall; the missing-glyph box that
    // the same font draws for a code point no face holds is tall and narrow
    // (the system's fallback face draws it: DejaVu Sans's box is a little over
    // half as wide as it is tall, Liberation Sans's narrower still).
    const auto missing = render (400, 30, c::bg, [] (juce::Graphics& g)
    {
        tolvikui::text (g, juce::String::charToString ((juce::juce_wchar) 0xE000), { 258.0f, 2.0f, 58.0f, 26.0f },
                        tolvikui::sans (14.0f, 2), c::teal, juce::Justification::centred);
    });
    const auto tick = inkBounds (image, useBox, c::bg);
    const auto box = inkBounds (missing, useBox, c::bg);
    // Empty bounds are 0 by 0 and would fail both ratio checks without naming the cause, so the
    // test stops here instead.
    ASSERT_FALSE (tick.isEmpty());
    ASSERT_FALSE (box.isEmpty());
    // The two limits leave a gap, so one shape can't pass as the other: for ink 10 px tall, the
    // check mark must be wider than 8 px and the box narrower than 7.
    EXPECT_GT ((float) tick.getWidth(), 0.8f * (float) tick.getHeight()) << "check mark ink " << tick.toString();
    EXPECT_LT ((float) box.getWidth(), 0.7f * (float) box.getHeight()) << "missing-glyph ink " << box.toString();
}

TEST_F (StripPaint, TitleRunsStayInTheTextColumn)
{
    candidate();
    auto image = shot();
    EXPECT_TRUE (hasInk (image, { 18, 2, 162, 15 }, c::text)) << "the title";
    EXPECT_TRUE (hasInk (image, { 18, 2, 162, 15 }, c::teal)) << "the try run";
    // The text column runs from x 18 to 180 and HEAR starts at 194, so a title that isn't cut off
    // would show up in these 14 px.
    EXPECT_TRUE (blank (image, { 180, 2, 14, 26 }, c::bg)) << "nothing between the column and HEAR";
    EXPECT_TRUE (blank (image, { 2, 8, 16, 14 }, c::bg)) << "nothing left of the column";

    strip.notes = referenceNotes (processor, { region (true, 80.0f), region (true, 1000.0f), region (true, 8000.0f) });
    // The current note is now at 80 Hz while lastHz still holds 250, so without this call the
    // paint would start a new fade and no label would show.
    settled();
    image = shot();
    EXPECT_TRUE (hasInk (image, { 18, 2, 30, 15 }, c::teal)) << "the region label leads";

    // Places count from the right edge, so 200 px less width moves USE from x 258 to 58 and the
    // column's end from 180 to -20, left of its start at 18. The note is unchanged, so no new fade
    // starts.
    strip.setSize (200, 30);
    image = shot();
    EXPECT_FALSE (hasInk (image, image.getBounds(), c::text)) << "a narrow strip has no text column: no title";
    EXPECT_TRUE (hasInk (image, { 58, 2, 58, 26 }, c::teal.brighter (0.5f))) << "USE keeps its place from the right";
}

TEST_F (StripPaint, InformationCardHasOnlyTheThirdButton)
{
    // The empty third slot keeps this from being a summary, so an information note gets a card of
    // its own.
    strip.notes = referenceNotes (processor, { region (false, 80.0f), region (false, 1000.0f), {} });
    settled();
    auto image = shot();
    expectPixels (image, { { "no USE", 265, 15, c::bg }, { "no HEAR", 223, 2, c::bg },
                           { "NEXT outline", 356, 2, on (c::bg, juce::Colours::white, 0x1f) } });

    strip.notes = referenceNotes (processor, { region (true, 80.0f), region (true, 1000.0f), region (false, 8000.0f) });
    strip.page = 2;
    strip.pagePinned = true;
    // Called after page is set, because it reads the hz of the slot that cur() returns. hoverNote
    // has to be 2 as well, or the hover would belong to another note.
    settled();
    strip.hoverNote = 2;
    strip.hoverPart = 2;
    image = shot();
    expectPixels (image, { { "hovered DONE", 356, 2, on (c::bg, juce::Colours::white, 0x40) } });
    EXPECT_TRUE (hasInk (image, { 324, 2, 64, 26 }, c::text));
}

TEST_F (StripPaint, ANewNoteFadesInAndTheSameNoteDoesNot)
{
    strip.notes = candidateNotes (processor, { finding (250.0f) });
    // 0.005 Hz away from the note, so the paint must leave both fields alone; the odd start time
    // of 123.0 would show any rewrite.
    strip.lastHz = 250.005f;
    strip.fadeStartMs = 123.0;
    shot();
    EXPECT_EQ (strip.fadeStartMs, 123.0) << "within 0.01 Hz is the same note";
    EXPECT_EQ (strip.lastHz, 250.005f);

    // Now 0.015 Hz from lastHz, past the 0.01 limit. The paint that notices this also starts the
    // fade, so that same frame is drawn at opacity 0.
    strip.notes[0].hz = 250.02f;
    const double before = juce::Time::getMillisecondCounterHiRes();
    auto image = shot();
    EXPECT_EQ (strip.lastHz, 250.02f);
    EXPECT_GE (strip.fadeStartMs, before);
    EXPECT_TRUE (blank (image, { 18, 2, 370, 26 }, c::bg)) << "a new note starts transparent";

    // About 2.8 hours ahead, which makes the elapsed time negative; the opacity has to clamp at 0.
    strip.fadeStartMs = juce::Time::getMillisecondCounterHiRes() + 1.0e7;
    EXPECT_TRUE (blank (shot(), { 18, 2, 370, 26 }, c::bg)) << "a start in the future is not yet shown";

    // The counter is far beyond 250 ms by now, so a start at 0 means the fade is long over.
    strip.fadeStartMs = 0.0;
    expectPixels (shot(), { { "faded in", 265, 15, on (c::bg, c::teal, 0x29) } });
}

TEST_F (StripPaint, SwapPromptScreen)
{
    strip.notes = candidateNotes (processor, { finding (250.0f), finding (300.0f) });
    // The prompt belongs to slot 1 and is drawn without the test turning the page. settled() isn't
    // called either, yet full-strength colours are expected: this screen has no fade.
    strip.swapPrompt[1] = "No free band reaches 300 Hz.";
    strip.swapBand[1] = 3;
    auto image = shot();
    expectPixels (image, { { "square corner", 0, 0, c::bg },
                           { "SWAP BAND fill", 182, 15, on (c::bg, c::teal, 0x29) },
                           { "CANCEL outline", 345, 2, on (c::bg, juce::Colours::white, 0x1f) } });
    EXPECT_TRUE (hasInk (image, { 176, 2, 120, 26 }, c::teal.brighter (0.5f))) << "SWAP BAND 4";
    EXPECT_TRUE (hasInk (image, { 304, 2, 84, 26 }, c::dim)) << "CANCEL";
    EXPECT_TRUE (hasInk (image, { 18, 2, 144, 13 }, c::text)) << "All six bands are in use";
    EXPECT_TRUE (hasInk (image, { 18, 17, 144, 13 }, c::mute)) << "the prompt";

    strip.hoverNote = 1;
    // With hoverNote on the prompt's slot, hoverUse alone picks the button: true is SWAP BAND,
    // false is CANCEL.
    strip.hoverUse = true;
    expectPixels (shot(), { { "hovered SWAP BAND", 182, 15, on (c::bg, c::teal, 0x47) },
                            { "CANCEL", 345, 2, on (c::bg, juce::Colours::white, 0x1f) } });
    strip.hoverUse = false;
    expectPixels (shot(), { { "hovered CANCEL", 345, 2, on (c::bg, juce::Colours::white, 0x40) },
                            { "SWAP BAND", 182, 15, on (c::bg, c::teal, 0x29) } });

    // With -1 there is no band to swap, so the button goes, label and fill alike.
    strip.swapBand[1] = -1;
    image = shot();
    expectPixels (image, { { "no SWAP BAND", 182, 15, c::bg } });
    EXPECT_TRUE (blank (image, { 176, 2, 120, 26 }, c::bg));
}

TEST_F (StripPaint, OffSummaryAndWaitingScreens)
{
    strip.on = false;
    auto image = shot();
    expectPixels (image, { { "rounded corner", 0, 0, panel, 40 }, { "screen", 5, 15, c::bg } });
    EXPECT_TRUE (hasInk (image, { 0, 3, 400, 15 }, c::text)) << "Insights are off.";
    EXPECT_TRUE (hasInk (image, { 0, 19, 400, 11 }, c::mute)) << "the focus line";

    strip.on = true;
    strip.notes = candidateNotes (processor, {});
    image = shot();
    EXPECT_TRUE (hasInk (image, { 0, 3, 400, 15 }, c::text)) << "summary title";
    EXPECT_TRUE (hasInk (image, { 0, 19, 400, 11 }, c::mute)) << "summary body";
    EXPECT_TRUE (blank (image, { 324, 2, 64, 26 }, c::bg)) << "no buttons";

    // The notes still call for a summary, but a listen that isn't finished comes first. The number
    // of dots depends on the clock, so only the line's extent is checked.
    strip.listened = false;
    strip.listening = true;
    image = shot();
    EXPECT_TRUE (hasInk (image, { 18, 0, 100, 30 }, c::mute)) << "Listening...";
    EXPECT_TRUE (blank (image, { 4, 8, 13, 14 }, c::bg));
    EXPECT_TRUE (blank (image, { 130, 8, 260, 14 }, c::bg)) << "a short line";
}

TEST_F (StripPaint, FocusAndReferenceAreReadAtPaintTime)
{
    strip.setSize (800, 30);   // wide enough for the whole line
    strip.on = false;
    setFocus (processor, 0);
    // Only the parameter changes between the two shots and nothing notifies the strip, so a
    // difference proves that the paint itself reads the focus.
    const auto mix = shot();
    setFocus (processor, 7);
    EXPECT_FALSE (sameImage (shot(), mix)) << "the off screen names the focus";

    // The reference changes the summary's range phrase only for a whole-mix focus.
    strip.on = true;
    strip.notes = referenceNotes (processor, { region (false, 80.0f), region (false, 1000.0f), region (false, 8000.0f) });
    // Focus 7 and 6 name the reference when one is held. Focus 1 keeps its own phrase either way,
    // so its two renders must be identical.
    for (const auto& [focus, differs] : { std::pair { 7, true }, std::pair { 6, true }, std::pair { 1, false } })
    {
        setFocus (processor, focus);
        holdReference (processor, false);
        const auto without = shot();
        holdReference (processor, true);
        EXPECT_EQ (! sameImage (shot(), without), differs) << "focus " << focus;
    }
}

TEST_F (StripPaint, PromptScreenIdleFailedAndMeasuring)
{
    strip.promptOpen = true;
    auto image = shot();
    expectPixels (image, { { "prompt fill", 180, 15, c::cell },
                           { "CHOOSE FILE", 200, 5, c::teal },
                           { "CLOSE outline", 348, 2, c::line } });
    EXPECT_TRUE (hasInk (image, { 186, 2, 116, 26 }, juce::Colour (0xff1c1b19u))) << "CHOOSE FILE label";
    EXPECT_TRUE (hasInk (image, { 310, 2, 76, 26 }, c::dim)) << "CLOSE label";
    EXPECT_TRUE (hasInk (image, { 18, 0, 156, 15 }, c::text)) << "the invitation";
    EXPECT_TRUE (hasInk (image, { 18, 15, 156, 15 }, c::mute)) << "the formats";

    // The dashed frame: row 1 along the top holds dashes of 5 px with gaps of 4.
    int dashPixels = 0;
    for (int x = 20; x < 380; ++x)
        dashPixels += colourNear (image.getPixelAt (x, 1), c::line, 6) ? 1 : 0;
    // One dash and gap take 9 px, so 360 px hold 40 dashes and 200 dash pixels. The margin of 24
    // is a little over half a pixel per dash, for their soft ends.
    EXPECT_NEAR (dashPixels, 360 * 5 / 9, 24);

    strip.promptHover = 1;
    expectPixels (shot(), { { "hovered CHOOSE FILE", 200, 5, c::teal.brighter (0.15f) } });
    strip.promptHover = 2;
    image = shot();
    expectPixels (image, { { "hovered CLOSE outline", 348, 2, on (c::cell, c::text, 0xb2) } });
    EXPECT_TRUE (hasInk (image, { 310, 2, 76, 26 }, c::text)) << "hovered CLOSE label";
    strip.promptHover = 0;

    // The highlight is expected over the panel and not over c::cell: the teal tint replaces the
    // prompt's usual fill.
    strip.dragOver = true;
    image = shot();
    expectPixels (image, { { "drop highlight", 180, 15, on (panel, c::teal, 0x1f) } });
    EXPECT_TRUE (hasInk (image, { 20, 1, 360, 1 }, c::teal, 6)) << "teal dashes";
    strip.dragOver = false;

    loaderShows (processor, 2, 0.0f, "That file could not be read.");
    image = shot();
    EXPECT_TRUE (hasInk (image, { 18, 0, 156, 30 }, c::teal)) << "the loader's message";
    expectPixels (image, { { "CHOOSE FILE", 200, 5, c::teal } });

    // The ring spans x 18 to 36. At half progress an arc that runs clockwise from the top has
    // passed 3 o'clock (a quarter) but not 9 o'clock (three quarters), which must still show the
    // bare ring.
    loaderShows (processor, 1, 0.5f, "Finished Record");
    image = shot();
    expectPixels (image, { { "arc, 3 o'clock", 36, 15, c::teal, 6 },
                           { "ring, 9 o'clock", 18, 15, c::line, 6 },
                           { "no CHOOSE FILE", 200, 5, c::cell },
                           { "no CLOSE", 348, 2, c::cell } });
    EXPECT_TRUE (hasInk (image, { 48, 0, 126, 30 }, c::text)) << "Measuring Finished Record...";
}

TEST_F (StripPaint, PaintTimeKeepsTheLongest)
{
    candidate();
    vtcui::diagStripMs = 0.0;
    shot();
    EXPECT_GT (vtcui::diagStripMs, 0.0);
    // No paint takes 1000 seconds, so this value must survive. The variable is shared beyond this
    // test, hence the reset at the end.
    vtcui::diagStripMs = 1.0e6;
    shot();
    EXPECT_EQ (vtcui::diagStripMs, 1.0e6);
    vtcui::diagStripMs = 0.0;
}
} // namespace
