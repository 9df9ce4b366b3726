// The painted console: regions of the panel face, the COMPARE caption, the
// title, footer and badge, the grain, the click on empty panel, and the PNGs
// of the whole window for people to look at.
#include "EditorTestSupport.h"
#include "editor/EmbeddedBadge.h"
#include "widgets/ConsolePalette.h"

#include <set>

namespace
{
using namespace editortest;
namespace col = brellinui::col;

// Each test calls open() before face(), since the editor starts out null. The processor is
// declared first so that it is destroyed last, after the editor that refers to it.
class EditorPainting : public ::testing::Test
{
protected:
    // The insights property is set before the editor is built, so the editor starts in that
    // arrangement. At 1000 by 720 the window matches the design space, and pixel positions in the
    // tests are design units.
    void open (bool insights)
    {
        proc.apvts.state.setProperty ("insights", insights, nullptr);
        editor = makeEditor (proc);
        editor->setSize (1000, 720);
    }

    // The design space alone (before the first tick the chart is hidden).
    juce::Image face() { return editor->content.createComponentSnapshot ({ 0, 0, 1000, 720 }, true, 1.0f); }

    VanticAudioProcessor proc;
    std::unique_ptr<VanticAudioProcessorEditor> editor;
};

TEST_F (EditorPainting, TheFaceShowsItsRulesBezelAndGrain)
{
    open (false);
    const auto image = face();
    const float panel = brightness (col::panel);

    // The section rules are drawn in the panel's ink over its face.
    for (int x : { 560, 980 })
        for (int y : { 30, 300, 700 })
            EXPECT_GT (brightness (image.getPixelAt (x, y)), panel + 60.0f) << x << ", " << y;

    EXPECT_TRUE (kittest::colourNear (image.getPixelAt (40, 300), col::bezel, 3)) << "the tall bezel";
    EXPECT_TRUE (kittest::colourNear (image.getPixelAt (40, 400), col::bezel, 3));
    // The tall bezel ends between y 400 and 420. A wider tolerance makes a negative check
    // stricter: the pixel has to differ clearly, not just miss by a shade.
    EXPECT_FALSE (kittest::colourNear (image.getPixelAt (40, 420), col::bezel, 20)) << "below the bezel";

    // The grain: many different shades near the panel colour, never far from it.
    std::set<juce::uint32> shades;
    // The 240 by 40 patch is bare panel. The set keeps distinct colours only, so a flat fill would
    // leave one entry where at least 6 are wanted.
    for (int y = 645; y < 685; ++y)
        for (int x = 300; x < 540; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            shades.insert (p.getARGB());
            // ASSERT stops at the first stray pixel; EXPECT could report thousands of them.
            ASSERT_TRUE (kittest::colourNear (p, col::panel, 6)) << x << ", " << y;
        }
    EXPECT_GE (shades.size(), 6u);

    // The same speckle on every editor (the seed is fixed).
    VanticAudioProcessor other;
    // The second editor gets its own processor, so an equal pattern cannot come from shared
    // processor state.
    auto second = makeEditor (other);
    // This snapshot covers just the patch and so starts at 0, 0, which is why the comparison adds
    // 300 and 645 for the full image.
    const auto again = second->content.createComponentSnapshot ({ 300, 645, 240, 40 }, true, 1.0f);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 240; ++x)
            ASSERT_EQ (again.getPixelAt (x, y), image.getPixelAt (300 + x, 645 + y)) << x << ", " << y;
}

TEST_F (EditorPainting, TheBezelIsShortInTheInsightsArrangement)
{
    open (true);
    const auto image = face();
    EXPECT_TRUE (kittest::colourNear (image.getPixelAt (40, 230), col::bezel, 3));
    // The same point at y 300 is bezel in the plain arrangement, so this tells the two layouts
    // apart.
    EXPECT_FALSE (kittest::colourNear (image.getPixelAt (40, 300), col::bezel, 20)) << "the note is there";
    // The bezel's bottom highlight moves with it.
    EXPECT_GT (brightness (image.getPixelAt (200, 233)), brightness (image.getPixelAt (200, 230)));
}

TEST_F (EditorPainting, TheCompareCaptionReadsTheLoudnessMatch)
{
    struct Case { float db; const char* text; };
    // The sign follows the rounded figure: 0.02 rounds to 0.0 and gets none, while 0.05 rounds up
    // to +0.1.
    const Case cases[] = { { 2.34f, "EQ OUT, LEVEL MATCHED +2.3 DB" }, { -0.8f, "EQ OUT, LEVEL MATCHED -0.8 DB" },
                           { 0.02f, "EQ OUT, LEVEL MATCHED 0.0 DB" }, { 0.05f, "EQ OUT, LEVEL MATCHED +0.1 DB" } };
    for (const auto& c : cases)
        EXPECT_EQ (vanticeditor::compareCaption (c.db), c.text);

    open (false);
    const juce::Rectangle<int> caption (572, 699, 250, 14);
    // The tolerance of 12 lies above the grain, which stays within 6 of the panel colour, so
    // speckle is not taken for ink.
    EXPECT_TRUE (inkBox (face(), caption, col::panel, 12).isEmpty()) << "blank with COMPARE off";
    // Only the processor's values change here; the next face() paints afresh and must pick them
    // up. The ink's centre should then lie within 4 of x 697, the middle of the box.
    proc.compareOn.store (true);
    proc.matchDb.store (2.34f);
    const auto ink = inkBox (face(), caption, col::panel, 12);
    EXPECT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getCentreX(), caption.getCentreX(), 4) << "centred";
}

TEST_F (EditorPainting, TitleFooterAndBadgeSitWhereTheyArePrinted)
{
    open (false);
    const auto image = face();

    // The tolerance of 40 counts only strong ink, so faint edges do not widen the measured box.
    const auto title = inkBox (image, { 82, 660, 200, 26 }, col::panel, 40);
    EXPECT_NEAR (title.getX(), 87, 1);
    EXPECT_NEAR (title.getY(), 667, 1);
    EXPECT_NEAR (title.getHeight(), 16.5, 1.5);

    const auto footer = inkBox (image, { 82, 686, 360, 22 }, col::panel, 40);
    EXPECT_FALSE (footer.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (88, 688, 300, 14).contains (footer)) << footer.toString();

    EXPECT_NE (editor->badge, nullptr);
    EXPECT_FALSE (inkBox (image, { 25, 649, 54, 54 }, col::panel, 40).isEmpty());

    // Without the badge its box is left empty and nothing else moves.
    editor->badge.reset();
    const auto bare = face();
    // Here the lower tolerance of 12 is the stricter one: even a faint trace of the badge would
    // fail.
    EXPECT_TRUE (inkBox (bare, { 25, 649, 54, 54 }, col::panel, 12).isEmpty());
    EXPECT_EQ (inkBox (bare, { 82, 660, 200, 26 }, col::panel, 40), title);
}

TEST_F (EditorPainting, TheBadgeResourceIsATwoHundredUnitSvg)
{
    const juce::String text = juce::String::createStringFromData (vanticeditor::badgeData, vanticeditor::badgeDataSize);
    EXPECT_TRUE (text.contains ("<svg"));
    auto badge = vanticeditor::badgeFromData (vanticeditor::badgeData, (size_t) vanticeditor::badgeDataSize);
    ASSERT_NE (badge, nullptr);
    EXPECT_NEAR (badge->getDrawableBounds().getWidth(), 200.0f, 4.0f);

    // Data that cannot be read and no data at all must both give a null pointer, not an empty
    // drawable, so callers can test for it.
    const char broken[] = "not an image and no vector text";
    EXPECT_EQ (vanticeditor::badgeFromData (broken, sizeof (broken)), nullptr);
    EXPECT_EQ (vanticeditor::badgeFromData (nullptr, 0), nullptr);
}

TEST_F (EditorPainting, AClickOnEmptyPanelClearsTheSelectionAndNothingElse)
{
    open (false);
    auto& c = editor->content;
    using kittest::mouseAt;
    // The selection is kept both in the editor and in the graph, so the test sets both and later
    // expects both to be cleared, along with the band keys.
    editor->selectedBand = editor->graph.selectedBand = 3;

    c.mouseUp (mouseAt (c, { 560, 300 }, {}, { 500, 300 }, true));
    EXPECT_EQ (editor->selectedBand, 3) << "a drag does nothing";
    // This point lies in the footer's line of print, found between y 688 and 702 above.
    c.mouseUp (mouseAt (c, { 200, 695 }));
    EXPECT_EQ (editor->selectedBand, 3) << "the footer only repaints";
    c.mouseUp (mouseAt (c, { 560, 300 }));
    EXPECT_EQ (editor->selectedBand, -1);
    EXPECT_EQ (editor->graph.selectedBand, -1);
    EXPECT_EQ (editor->bandKeys.selected, -1);
}

TEST_F (EditorPainting, WritesTheWholeWindowForPeopleToLookAt)
{
    for (bool insights : { false, true })
    {
        open (insights);
        // The chart stays hidden until the first tick, so without this step the pictures would
        // lack it.
        EditorTestAccess::finishStartup (*editor);
        for (int w : { 600, 780, 1000, 2000 })
        {
            // Keeps the 1000 by 720 proportion: 600 gives 432, and 780 gives 561.6, rounded to
            // 562.
            editor->setSize (w, juce::roundToInt (w * 0.72));
            const auto image = snapshot (*editor);
            EXPECT_EQ (image.getWidth(), w);
            writePng (image, juce::String ("editor-") + (insights ? "insights-" : "plain-") + juce::String (w) + ".png");
        }
        // Assigning a new editor to the pointer would build it while the old one still existed;
        // resetting first keeps a single editor on the processor.
        editor.reset();
    }
    open (false);
    EditorTestAccess::finishStartup (*editor);
    proc.compareOn.store (true);
    proc.matchDb.store (2.34f);
    writePng (snapshot (*editor), "editor-compare-1000.png");
}
} // namespace
