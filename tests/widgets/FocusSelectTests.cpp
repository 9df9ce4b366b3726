// The focus selector: arrows step and wrap as one undo step each, the gaps
// do nothing, the window asks for the menu, and the shown name follows the
// parameter from anywhere.
#include "widgets/FocusSelect.h"
#include "widgets/ConsolePalette.h"
#include "widgets/ConsoleTestSupport.h"
#include "engine/Focus.h"
#include "engine/ParamUndo.h"

namespace
{
using namespace consoletest;

// Holds the selector at the bounds the menu request should report, inside a parent. The 268 px
// divide into an arrow, a gap, the window, a gap and an arrow.
struct FocusSelectTest : ProcessorFixture
{
    FocusSelectTest()
    {
        parent.setSize (1000, 720);
        parent.addAndMakeVisible (select);
        select.setBounds (276, 556, 268, 36);
        select.names = vtc::focusNames();
        // Comes last, so anything recorded during set-up is gone and undoSteps counts from 0.
        processor.undo->undoManager.clearUndoHistory();
    }

    // Writes as the host would, past the selector, which has to learn of it from the parameter.
    void setFocus (int i)
    {
        auto& p = param ("focus");
        p.setValueNotifyingHost (p.convertTo0to1 ((float) i));
    }

    juce::Component parent;
    // Declared after parent, so it is destroyed first and leaves a parent that still exists.
    brellinui::FocusSelect select { param ("focus") };
};

TEST_F (FocusSelectTest, ArrowsWrapAndEachIsOneUndoStep)
{
    // The wrap below needs to start from the first name: one step back from 0 goes to 7, the last
    // of eight.
    ASSERT_EQ (select.index, 0);
    press (select, { 10.0f, 18.0f });
    EXPECT_EQ (raw ("focus"), 7.0f) << "Mix steps back to Keys";
    EXPECT_EQ (select.index, 7);
    EXPECT_EQ (undoSteps(), 1);
    press (select, { 250.0f, 18.0f });
    EXPECT_EQ (raw ("focus"), 0.0f) << "Keys steps on to Mix";
    EXPECT_EQ (undoSteps(), 2);

    processor.undo->undoStep();
    EXPECT_EQ (raw ("focus"), 7.0f);
    EXPECT_EQ (select.index, 7) << "undo shows";
}

TEST_F (FocusSelectTest, GapsDoNothingAndTheWindowAsksForTheMenu)
{
    juce::Rectangle<int> asked;
    int calls = 0;
    select.onOpenMenu = [&] (juce::Rectangle<int> r) { asked = r; ++calls; };
    // 33 lies between the left arrow (to 30) and the window (from 38), 233 between the window (to
    // 230) and the right arrow (from 238).
    for (float x : { 33.0f, 233.0f })
        press (select, { x, 18.0f });
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (raw ("focus"), 0.0f);
    EXPECT_EQ (undoSteps(), 0);

    press (select, { 100.0f, 18.0f });
    EXPECT_EQ (calls, 1);
    // The bounds are in the parent's coordinates, so a menu laid over the parent can use them as
    // its anchor unchanged.
    EXPECT_EQ (asked, juce::Rectangle<int> (276, 556, 268, 36));
}

TEST_F (FocusSelectTest, ZonesEdgeByEdge)
{
    // Zones include their left edge and leave out their right one: 0 is the left arrow, 1 the
    // window, 2 the right arrow and -1 none.
    const struct { float x; int zone; } rows[] = {
        { 0.0f, 0 }, { 29.9f, 0 }, { 30.0f, -1 }, { 37.9f, -1 }, { 38.0f, 1 }, { 229.9f, 1 },
        { 230.0f, -1 }, { 237.9f, -1 }, { 238.0f, 2 }, { 267.9f, 2 }, { 268.0f, -1 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (select.zoneAt ({ r.x, 18.0f }), r.zone) << "x " << r.x;
    EXPECT_EQ (select.zoneAt ({ 100.0f, 36.0f }), -1);
}

TEST_F (FocusSelectTest, HostChangesShow)
{
    setFocus (5);
    // Read straight after the write with no message loop run between, so the index has to follow
    // within the call.
    EXPECT_EQ (select.index, 5);
    setFocus (0);
    EXPECT_EQ (select.index, 0);
}

TEST_F (FocusSelectTest, WithoutNamesTheArrowsDoNothing)
{
    select.names.clear();
    setFocus (3);
    press (select, { 10.0f, 18.0f });
    press (select, { 250.0f, 18.0f });
    EXPECT_EQ (raw ("focus"), 3.0f);
    EXPECT_EQ (select.index, 3);
    (void) snapshot (select);   // an index with no name draws an empty window
}

TEST_F (FocusSelectTest, NameInGreenInTheWindow)
{
    setFocus (6);
    const auto image = snapshot (select, juce::Colours::black);
    // Searches the part of the window where the name is drawn, against the glass behind it. The
    // text is expected at 90 % over that glass.
    const auto ink = strongestInk (image, { 50, 8, 120, 20 }, brellinui::col::glass);
    EXPECT_TRUE (colourNear (ink, over (brellinui::col::glass, brellinui::col::meterGreen, 0.9f), 12));
    // The arrows' light faces.
    EXPECT_GT (image.getPixelAt (4, 4).getBrightness(), 0.8f);
    EXPECT_GT (image.getPixelAt (263, 4).getBrightness(), 0.8f);
}
} // namespace
