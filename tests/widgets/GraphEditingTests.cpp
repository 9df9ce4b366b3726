// Editing on the graph with events as JUCE delivers them: a click near the
// drawn curve adds the nearest free band, drags move bands relative to the
// press and filters under the pointer, dragging off resets, double-clicks
// remove, toggle or add, the wheel sets a band's width, and the tooltip.
#include "widgets/WidgetTestSupport.h"

#include <cmath>

namespace
{
using namespace widgettest;

struct GraphEditing : GraphFixture
{
    // Painted once up front, because clicks are tested against the curve as last drawn and need a
    // plot to work in.
    GraphEditing() { paintNow(); }

    // Sets graph.plot first, as nodePos places the node within it. The curve is read afresh, so
    // the position follows parameter changes made since the last paint.
    juce::Point<float> node (int n)
    {
        graph.plot = plot();
        return graph.nodePos (n, processor.readCurve());
    }

    // Gain / freq / on / dyn / width of every band, to show that nothing moved.
    std::vector<float> allBands()
    {
        // The order is fixed, so two snapshots can be compared as whole vectors: five values for
        // each of six bands, then the four filter values.
        std::vector<float> v;
        for (int b = 0; b < 6; ++b)
            for (const char* name : { "gain", "freq", "on", "dyn", "width" })
                v.push_back (band (b, name));
        for (const char* id : { "hp_on", "hp_freq", "lp_on", "lp_freq" })
            v.push_back (raw (id));
        return v;
    }
};

TEST_F (GraphEditing, ClickWithin9PixelsOfTheDrawnCurveAddsTheNearestFreeBand)
{
    struct Case { float dy; bool adds; };
    // The limit is 9 px on either side of the curve, and 9 itself still counts.
    for (const auto& c : { Case { 9.0f, true }, Case { -9.0f, true }, Case { 10.0f, false }, Case { -10.0f, false } })
    {
        SCOPED_TRACE (c.dy);
        // Off, flat and at 1500 Hz, so the add has to write the switch, the gain and the frequency
        // itself.
        setBand (3, "on", 0.0f);
        setBand (3, "gain", 0.0f);
        setBand (3, "freq", 1500.0f);
        paintNow();
        selections.clear();
        const auto before = allBands();

        // With the bands flat the curve lies at y 101, the middle of the plot and 0 dB.
        mouse.click ({ x (1000.0), 101.0f + c.dy });
        if (c.adds)
        {
            EXPECT_EQ (band (3, "on"), 1.0f);
            EXPECT_NEAR (band (3, "freq"), 1000.0f, 0.05f);
            // The gain does not come from the pointer: 9 px would be about 2.7 dB. A small value
            // other than 0 is written because a band at 0 dB with DYN off counts as free.
            EXPECT_NEAR (band (3, "gain"), 0.1f, 1.0e-4f);
            EXPECT_EQ (selections, (std::vector<int> { 3, 3 })) << "selected by the add and by the press";
            EXPECT_EQ (graph.addedBand, 3);
        }
        else
        {
            EXPECT_EQ (allBands(), before);
            EXPECT_EQ (selections, std::vector<int> { -1 }) << "a click on empty chart deselects";
        }
        EXPECT_EQ (graph.dragNode, -1);
    }
}

TEST_F (GraphEditing, ClickWhereNoFreeBandReachesShowsTheMessage)
{
    struct Case { const char* what; std::function<void()> setUp; double hz; };
    // The low-pass is moved to 5 kHz because its node rests at 18 kHz, where the first case
    // clicks. In the last case bands 4 and 5 have DYN on, which makes them count as in use even at
    // 0 dB.
    const Case cases[] = {
        { "18 kHz: beyond every band's reach", [&] { setRaw ("lp_freq", 5000.0f); }, 18000.0 },
        { "every band in use", [&] { for (int b = 0; b < 6; ++b) setBand (b, "gain", 3.0f); }, 1000.0 },
        { "the one reaching band has DYN on", [&] { setRaw ("lp_freq", 5000.0f); setBand (4, "dyn", 1.0f); setBand (5, "dyn", 1.0f); }, 12000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Frees every band again, since the second and third cases leave gains or DYN set for
        // whatever follows.
        for (int b = 0; b < 6; ++b)
        {
            setBand (b, "gain", 0.0f);
            setBand (b, "dyn", 0.0f);
        }
        setRaw ("lp_freq", 18000.0f);
        c.setUp();
        paintNow();
        const auto before = allBands();
        selections.clear();
        graph.message = {};

        // On the drawn curve, away from every node.
        graph.plot = plot();
        // The click has to hit the curve wherever the set-up put it; with six bands at +3 dB that
        // is no longer the 0 dB line.
        const auto coeffs = VanticAudioProcessor::designCurve (graph.displayCurve, 48000.0);
        // The frequency goes to a pixel and back, so the level is taken where the graph will look
        // for it from the pointer's position.
        const juce::Point<float> p { x (c.hz), y (graph.curveDb (coeffs, vtcui::Graph::hzForX (plot(), x (c.hz)), 48000.0)) };
        // Clock readings on both sides of the click bracket the moment the deadline was set, so
        // the check does not depend on how long the call takes.
        const auto clickStart = juce::Time::getMillisecondCounter();
        mouse.click (p);
        const auto clickEnd = juce::Time::getMillisecondCounter();

        // The message shows for 2.5 s from the click, whenever in the call it was set.
        EXPECT_EQ (graph.message, "No free band reaches here. Double-click one to remove it.");
        EXPECT_GE ((double) graph.messageUntilMs, (double) clickStart + 2500.0);
        EXPECT_LE ((double) graph.messageUntilMs, (double) clickEnd + 2500.0);
        EXPECT_EQ (allBands(), before);
        EXPECT_EQ (selections, std::vector<int> { -1 });
    }
}

TEST_F (GraphEditing, DragMovesTheGainByThePointersLevelChangeTwiceAsFastOnShelves)
{
    struct Case { int band; float start, expected; };
    // Bands 0 and 5 are the shelves. A 6 dB pointer move takes band 3 from 3 to 9, but band 0 from
    // 3 to 15 and band 5 from -2 to 10.
    for (const auto& c : { Case { 3, 3.0f, 9.0f }, Case { 0, 3.0f, 15.0f }, Case { 5, -2.0f, 10.0f }, Case { 1, -4.0f, 2.0f } })
    {
        SCOPED_TRACE (c.band);
        for (int b = 0; b < 6; ++b)
            setBand (b, "gain", 0.0f);
        setBand (c.band, "gain", c.start);
        paintNow();
        const auto p = node (c.band);
        const float freqBefore = band (c.band, "freq");
        // Grabbed 4 px off the node's centre: the move is relative to the press.
        const auto press = p + juce::Point<float> (0.0f, 4.0f);
        // Half the plot is 73 px for 22 dB, so 6 dB are 6 x 73 / 22, about 19.9 px, and up is
        // towards smaller y.
        const auto to = press - juce::Point<float> (0.0f, 6.0f * 73.0f / 22.0f);
        // The stop 5 px up must leave no trace: the gain is worked out from the press, not added
        // up from one event to the next.
        mouse.drag ({ press, press + juce::Point<float> (0.0f, -5.0f), to });
        EXPECT_NEAR (band (c.band, "gain"), c.expected, 1.0e-4f);
        EXPECT_NEAR (band (c.band, "freq"), freqBefore, freqBefore * 0.002f) << "the pointer did not move sideways";
    }

    // Sideways the frequency jumps under the pointer.
    setBand (3, "gain", 3.0f);
    paintNow();
    const auto p = node (3);
    // The pointer keeps its y, so the gain has to come out unchanged while the frequency follows
    // x.
    mouse.drag ({ p, { x (2500.0), p.y } });
    EXPECT_NEAR (band (3, "freq"), 2500.0f, 1.0f);
    EXPECT_NEAR (band (3, "gain"), 3.0f, 1.0e-4f);
}

TEST_F (GraphEditing, BandReleasedMoreThan6PixelsOffThePlotIsReset)
{
    const auto area = plot();
    struct Case { const char* side; juce::Point<float> off; bool resets; };
    // The limit is more than 6 px beyond any side: 7 px resets and exactly 6 does not.
    const Case cases[] = {
        { "above", { 200.0f, area.getY() - 7.0f }, true },
        { "below", { 200.0f, area.getBottom() + 7.0f }, true },
        { "left", { area.getX() - 7.0f, 100.0f }, true },
        { "right", { area.getRight() + 7.0f, 100.0f }, true },
        { "6 px above", { 200.0f, area.getY() - 6.0f }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.side);
        setBand (3, "on", 0.0f);   // switched off but with gain: still active
        setBand (3, "dyn", 1.0f);
        setBand (3, "gain", 3.0f);
        setBand (3, "width", 0.3f);
        setBand (3, "freq", 1500.0f);
        paintNow();
        selections.clear();
        const auto p = node (3);
        mouse.down (p);
        // Moved inside the plot first, so the frequency kept after the reset can be told from the
        // 1500 Hz it started at.
        mouse.dragTo ({ x (2000.0), p.y });
        const float freqThere = band (3, "freq");
        mouse.dragTo (c.off);
        EXPECT_EQ (graph.draggedOff, c.resets);
        if (c.resets)
        {
            // The band keeps the last frequency it had inside; otherwise a drag off the left or
            // right side would drag it to the edge before removing it.
            EXPECT_EQ (band (3, "freq"), freqThere) << "nothing follows the pointer while it is off";
        }
        mouse.up (c.off);

        EXPECT_FALSE (graph.draggedOff);
        if (c.resets)
        {
            // Removing means gain 0 and DYN off, the state in which a band is free to be added
            // again. Frequency and width stay as they were.
            EXPECT_EQ (band (3, "gain"), 0.0f);
            EXPECT_EQ (band (3, "dyn"), 0.0f);
            EXPECT_EQ (band (3, "on"), 1.0f) << "a removed band is left switched on";
            EXPECT_EQ (band (3, "freq"), freqThere);
            EXPECT_NEAR (band (3, "width"), 0.3f, 1.0e-4f);
            EXPECT_EQ (selections.back(), -1);
        }
        else
        {
            // At 6 px the drag still counts: the gain follows the pointer upwards, and a band that
            // was switched off is not switched on by moving it.
            EXPECT_NE (band (3, "gain"), 0.0f);
            EXPECT_EQ (band (3, "on"), 0.0f);
        }
    }

    // Brought back inside the margin before release: it stays and follows.
    setBand (3, "gain", 3.0f);
    paintNow();
    const auto p = node (3);
    mouse.down (p);
    // 20 px off marks the band for removal, but draggedOff is decided anew with each move, so the
    // next one clears it.
    mouse.dragTo ({ 200.0f, area.getY() - 20.0f });
    mouse.dragTo ({ x (2000.0), p.y });
    EXPECT_FALSE (graph.draggedOff);
    mouse.up ({ x (2000.0), p.y });
    EXPECT_NEAR (band (3, "freq"), 2000.0f, 1.0f);
    EXPECT_NEAR (band (3, "gain"), 3.0f, 0.05f);
}

TEST_F (GraphEditing, FiltersSwitchOffAtTheEdgesAndRestWhenReleasedThere)
{
    // High-pass on at 100 Hz, pulled to 21 Hz: off during the drag, rested
    // (off, 30 Hz) on release.
    setRaw ("hp_on", 1.0f);
    setRaw ("hp_freq", 100.0f);
    paintNow();
    // Node 6 is the high-pass and node 7 the low-pass, after the six bands.
    auto p = node (6);
    mouse.down (p);
    mouse.dragTo ({ x (21.0), p.y });
    EXPECT_EQ (raw ("hp_on"), 0.0f) << "off as soon as it reaches 21 Hz";
    mouse.up ({ x (21.0), p.y });
    EXPECT_EQ (raw ("hp_on"), 0.0f);
    EXPECT_NEAR (raw ("hp_freq"), 30.0f, 0.01f);

    // Pulled there and back to 40 Hz before release: on at 40 Hz.
    setRaw ("hp_on", 1.0f);
    // Set again because the release above left the filter resting at 30 Hz; the drag needs a node
    // at 100 Hz to take hold of.
    setRaw ("hp_freq", 100.0f);
    paintNow();
    p = node (6);
    // Passing through 21 Hz switches the filter off for the moment. The rest at 30 Hz is applied
    // on release, so coming back first leaves it on at the pointer's frequency.
    mouse.drag ({ p, { x (21.0), p.y }, { x (40.0), p.y } });
    EXPECT_EQ (raw ("hp_on"), 1.0f);
    EXPECT_NEAR (raw ("hp_freq"), 40.0f, 0.05f);

    // A filter that is off, grabbed and moved, switches on.
    setRaw ("hp_on", 0.0f);
    setRaw ("hp_freq", 75.0f);
    paintNow();
    p = node (6);
    mouse.drag ({ p, { x (120.0), p.y } });
    EXPECT_EQ (raw ("hp_on"), 1.0f);
    EXPECT_NEAR (raw ("hp_freq"), 120.0f, 0.1f);

    // The low-pass at 19.5 kHz and up rests at 18 kHz.
    setRaw ("lp_on", 1.0f);
    setRaw ("lp_freq", 8000.0f);
    paintNow();
    p = node (7);
    // 19.6 kHz is just past the upper limit, the mirror of 21 Hz for the high-pass.
    mouse.drag ({ p, { x (19600.0), p.y } });
    EXPECT_EQ (raw ("lp_on"), 0.0f);
    EXPECT_NEAR (raw ("lp_freq"), 18000.0f, 0.5f);

    // A filter dragged off the chart rests too.
    setRaw ("lp_on", 1.0f);
    setRaw ("lp_freq", 8000.0f);
    paintNow();
    p = node (7);
    // Straight down, so the frequency stays at 8 kHz and the rest can come only from leaving the
    // plot.
    mouse.drag ({ p, { p.x, plot().getBottom() + 20.0f } });
    EXPECT_EQ (raw ("lp_on"), 0.0f);
    EXPECT_NEAR (raw ("lp_freq"), 18000.0f, 0.5f);
}

TEST_F (GraphEditing, DoubleClickRemovesTogglesOrAdds)
{
    // An old band is removed.
    setBand (3, "gain", 3.0f);
    setBand (3, "dyn", 1.0f);
    paintNow();
    // Band 3 existed before the first click, so the double-click takes it away. Its switch stays
    // on, as after dragging it off.
    mouse.doubleClick (node (3));
    EXPECT_EQ (band (3, "gain"), 0.0f);
    EXPECT_EQ (band (3, "dyn"), 0.0f);
    EXPECT_EQ (band (3, "on"), 1.0f);

    // A band added by the double-click's first click stays.
    paintNow();
    // The first click adds a band whose node then lies under the double-click. Without telling a
    // new band from an old one, the second click would remove it at once.
    mouse.doubleClick ({ x (1000.0), 101.0f });
    EXPECT_NEAR (band (3, "gain"), 0.1f, 1.0e-4f);
    EXPECT_NEAR (band (3, "freq"), 1000.0f, 0.05f);
    // Frees the band again, so its node and its bump in the curve are gone before the filters are
    // tried.
    setBand (3, "gain", 0.0f);

    // High-pass off: to 75 Hz, then on, selected.
    setRaw ("hp_freq", 120.0f);
    // The node's place comes from the parameters, so the graph is painted at 120 Hz before the
    // node is double-clicked.
    paintNow();
    selections.clear();
    mouse.doubleClick (node (6));
    EXPECT_EQ (raw ("hp_on"), 1.0f);
    EXPECT_NEAR (raw ("hp_freq"), 75.0f, 0.01f);
    EXPECT_EQ (selections.back(), 6);

    // High-pass on: rested.
    paintNow();
    mouse.doubleClick (node (6));
    EXPECT_EQ (raw ("hp_on"), 0.0f);
    EXPECT_NEAR (raw ("hp_freq"), 30.0f, 0.01f);
}

TEST_F (GraphEditing, DoubleClickOnEmptyChartAddsABandAtThePointersLevel)
{
    struct Case { const char* what; std::function<void()> setUp; double hz, db; int band; float gain; };
    // Gains are kept to tenths, so -3.24 becomes -3.2. In the second case band 1 is in use, so
    // band 0 is taken, and its 6 dB lift the curve away from the pointer. On a flat curve 0.2 dB
    // is under 1 px from it, and the first click would add a band at 0.1 dB.
    const Case cases[] = {
        { "-3.24 dB at 1 kHz", [] {}, 1000.0, -3.24, 3, -3.2f },
        { "+0.2 dB is lifted to +0.5", [&] { setBand (1, "gain", 6.0f); }, 180.0, 0.2, 0, 0.5f },
        { "near the bottom: held by the band's range", [] {}, 1000.0, -21.9, 3, -16.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (int b = 0; b < 6; ++b)
            setBand (b, "gain", 0.0f);
        // The nearest free band is chosen by frequency, and the case before has moved one, so all
        // six go back to their defaults.
        for (int b = 0; b < 6; ++b)
            setBand (b, "freq", vantic::defaultHz[b]);
        c.setUp();
        paintNow();
        mouse.doubleClick (at (c.hz, c.db));
        EXPECT_NEAR (band (c.band, "gain"), c.gain, 1.0e-4f);
        EXPECT_NEAR (band (c.band, "freq"), (float) c.hz, (float) c.hz * 0.001f);
    }
}

TEST_F (GraphEditing, DoubleClickOnTheSuggestionRingAddsNothing)
{
    // The fields a ring needs before it is drawn and can be hit: rings shown, and a valid verdict
    // that is more than information.
    graph.ringsShown = true;
    graph.verdicts[0].valid = true;
    graph.verdicts[0].infoOnly = false;
    graph.verdicts[0].kind = 0;
    graph.verdicts[0].hz = 1000.0f;
    graph.verdicts[0].gainDb = -6.0f;
    paintNow();
    const auto before = allBands();
    // -6 dB is about 20 px below the flat curve, too far for the first click to add a band, so the
    // ring alone decides what happens.
    mouse.doubleClick (at (1000.0, -6.0));
    EXPECT_EQ (allBands(), before);

    // Not shown, the same place adds a band.
    graph.currentVerdict = 1;
    mouse.doubleClick (at (1000.0, -6.0));
    EXPECT_NEAR (band (3, "gain"), -6.0f, 1.0e-4f);
}

TEST_F (GraphEditing, WheelSetsABandsWidthAndIsNeverPassedOn)
{
    // JUCE's default wheel handler passes the event to the parent, so this counter rises if the
    // graph lets one through.
    struct Parent : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;
    parent.setBounds (0, 0, 600, 300);
    parent.addAndMakeVisible (graph);

    setBand (3, "gain", 3.0f);
    paintNow();
    struct Case { float deltaY, width; };
    // The width changes by -0.8 per unit of deltaY: 0.5 gives -0.4 and -0.25 gives 0.2. 2 would
    // give -1.6 and -3 would give 2.4, which are held at -1 and 1.
    for (const auto& c : { Case { 0.5f, -0.4f }, Case { 2.0f, -1.0f }, Case { -0.25f, 0.2f }, Case { -3.0f, 1.0f } })
    {
        // The wheel adds to the width the band already has, so each case starts again from 0.
        setBand (3, "width", 0.0f);
        mouse.wheel (node (3), c.deltaY);
        EXPECT_NEAR (band (3, "width"), c.width, 1.0e-4f) << c.deltaY;
    }

    // Over a filter and over empty chart nothing changes.
    const auto before = allBands();
    mouse.wheel (node (6), 1.0f);
    mouse.wheel (at (200.0, 10.0), 1.0f);
    EXPECT_EQ (allBands(), before);
    EXPECT_EQ (parent.wheels, 0);
    // The graph belongs to the fixture and outlives this local parent, so it is taken out before
    // the parent is destroyed.
    parent.removeChildComponent (&graph);
}

TEST_F (GraphEditing, TooltipDescribesTheHoveredBand)
{
    struct Case { float hz, gain, width, on, dyn; const char* expected; };
    // Band index 2 is shown as 3. The width factor is 2 to the power of the width: 0.5 gives 1.41
    // and -1 gives 0.50, while -0.004 is too near 1 to show a factor. 999.6 is below 1000, so it
    // stays in Hz and rounds to "1000 Hz". The last band has 0 dB but DYN on, which still gives it
    // a node to hover over.
    const Case cases[] = {
        { 1500.0f, 3.0f, 0.0f, 1.0f, 0.0f,
          "Band 3: 1.50 kHz, +3.0 dB, width as the brellin. Drag to move, scroll for width, double-click or drag off to remove." },
        { 999.6f, -2.5f, 0.5f, 1.0f, 0.0f,
          "Band 3: 1000 Hz, -2.5 dB, width x1.41. Drag to move, scroll for width, double-click or drag off to remove." },
        { 1000.0f, 2.0f, -0.004f, 0.0f, 0.0f,
          "Band 3: 1.00 kHz, +2.0 dB, width as the brellin (off). Drag to move, scroll for width, double-click or drag off to remove." },
        { 250.0f, 0.0f, -1.0f, 1.0f, 1.0f,
          "Band 3: 250 Hz, 0.0 dB, width x0.50. DYN: the ring is its set gain, the small dot where it is now; it glows while DYN is cutting. Drag to move, scroll for width, double-click or drag off to remove." },
    };
    for (const auto& c : cases)
    {
        setBand (2, "freq", c.hz);
        setBand (2, "gain", c.gain);
        setBand (2, "width", c.width);
        setBand (2, "on", c.on);
        setBand (2, "dyn", c.dyn);
        paintNow();
        mouse.move (node (2));
        // Stops here if the pointer missed the node, since the text is taken from hoverNode.
        ASSERT_EQ (graph.hoverNode, 2);
        EXPECT_EQ (graph.getTooltip(), juce::String (c.expected));
    }

    // Over a filter or nothing: no tooltip.
    mouse.move (node (6));
    EXPECT_EQ (graph.hoverNode, 6);
    EXPECT_EQ (graph.getTooltip(), juce::String());
    mouse.exit ({ 0.0f, 0.0f });
    EXPECT_EQ (graph.getTooltip(), juce::String());
}

TEST_F (GraphEditing, HoverOverTheRingIsReportedOnce)
{
    graph.ringsShown = true;
    graph.verdicts[0].valid = true;
    graph.verdicts[0].infoOnly = false;
    graph.verdicts[0].kind = 0;
    graph.verdicts[0].hz = 700.0f;
    // 8 dB is well above the flat curve, so the pointer meets the ring and not a band's node.
    graph.verdicts[0].gainDb = 8.0f;
    paintNow();
    mouse.move (at (700.0, 8.0));
    // 3 px to the side is still on the ring. Just the change is reported, so the second move adds
    // nothing to hovers.
    mouse.move (at (700.0, 8.0) + juce::Point<float> (3.0f, 0.0f));
    EXPECT_EQ (graph.hoverRing, 0);
    mouse.move (at (700.0, -15.0));
    EXPECT_EQ (hovers, (std::vector<int> { 0, -1 }));
    mouse.move (at (700.0, 8.0));
    // Leaving the graph while over the ring has to report -1 as well, or the listener would go on
    // showing the ring as hovered.
    mouse.exit ({ 0.0f, 0.0f });
    EXPECT_EQ (hovers, (std::vector<int> { 0, -1, 0, -1 }));
    EXPECT_EQ (graph.hoverRing, -1);
}

//==============================================================================
// Faults: a graph that never painted, or is too small to have a plot, or
// goes away in the middle of a drag.
TEST_F (GraphEditing, BeforeTheFirstPaintTheHandlersUseThePlotOfTheBounds)
{
    vtcui::Graph fresh { processor };
    // The same size as the fixture's graph, so x and the 0 dB line at y 101 hold for this one too.
    fresh.setBounds (0, 0, 510, 200);
    ASSERT_TRUE (fresh.plot.isEmpty());
    Mouse m { fresh };
    // No paint has filled in plot, so the handler has to work it out from the bounds before it can
    // place the click.
    m.click ({ x (1000.0), 101.0f });
    EXPECT_NEAR (band (3, "gain"), 0.1f, 1.0e-4f);
    EXPECT_NEAR (band (3, "freq"), 1000.0f, 0.05f);
}

TEST_F (GraphEditing, APlotWithoutAreaIgnoresThePointerAndWritesNothing)
{
    // The plot is 54 px lower than the component, so a height of 50 leaves none. 45 px leaves no
    // width, and 0 x 0 leaves neither.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (510, 50), juce::Point<int> (45, 200) })
    {
        SCOPED_TRACE (size.toString());
        vtcui::Graph small { processor };
        small.setSize (size.x, size.y);
        Mouse m { small };
        const auto before = allBands();
        // Points at and near where a plot's corner would be, and the component's own corner.
        for (auto p : { juce::Point<float> (14.0f, 28.0f), juce::Point<float> (20.0f, 30.0f), juce::Point<float> (0.0f, 0.0f) })
        {
            m.move (p);
            m.drag ({ p, p + juce::Point<float> (5.0f, -8.0f) });
            m.doubleClick (p);
            m.wheel (p, 1.0f);
            // -1 is the answer for no band added.
            EXPECT_EQ (small.addBandAt (p, false), -1);
        }
        EXPECT_EQ (allBands(), before);
        // No gesture may be left open by input that was ignored.
        EXPECT_EQ (processor.undo->depth, 0);
    }
}

TEST_F (GraphEditing, AShortPlotNeverWritesNonFiniteValues)
{
    // 16 px: the node clamps meet; 10 px: they would cross.
    for (int height : { 70, 64 })
    {
        vtcui::Graph shortGraph { processor };
        shortGraph.setSize (510, height);
        Mouse m { shortGraph };
        setBand (3, "gain", 3.0f);
        render (shortGraph);
        const auto p = shortGraph.nodePos (3, processor.readCurve());
        // Stops before the drag, as a position that is not finite would make every later check
        // meaningless.
        ASSERT_TRUE (std::isfinite (p.y));
        m.drag ({ p, p + juce::Point<float> (10.0f, -3.0f) });
        for (auto v : allBands())
            EXPECT_TRUE (std::isfinite (v));
        // 3 px up at 22 dB per half plot: for 70 that is 3 x 22 / 8 = 8.25, so 11.25 in all, and
        // for 64 it is 3 x 22 / 5 = 13.2, so 16.2. Gains are kept to tenths, and 0.06 leaves room
        // for half a tenth.
        EXPECT_NEAR (band (3, "gain"), 3.0f + 3.0f * 22.0f / ((float) (height - 54) / 2.0f), 0.06f);
    }
}

TEST_F (GraphEditing, DestroyedMidDragClosesItsGestures)
{
    setBand (3, "gain", 3.0f);
    {
        // A second graph on the same processor, destroyed at the end of the scope with its drag
        // unfinished.
        vtcui::Graph doomed { processor };
        doomed.setBounds (0, 0, 510, 200);
        render (doomed);
        Mouse m { doomed };
        const auto p = doomed.nodePos (3, processor.readCurve());
        m.down (p);
        m.dragTo (p - juce::Point<float> (0.0f, 10.0f));
        EXPECT_GT (processor.undo->depth, 0);
    }
    // The destructor has to end the gestures it opened. With the depth above 0 the undo would
    // still see an edit in progress, and later changes would not get steps of their own.
    EXPECT_EQ (processor.undo->depth, 0);
    EXPECT_EQ (undo.steps(), 1) << "the interrupted drag";

    // Later edits are recorded again.
    mouse.wheel (node (3), 0.5f);
    EXPECT_EQ (undo.steps(), 2);
}
} // namespace

namespace
{
using namespace widgettest;

// A plot 22 px high: 2 dB per pixel, so pointer moves of 1/8 and 1/16 px
// give gain changes of exactly 0.25 dB (a mid band) and 0.125 x 2 (a shelf).
TEST_F (GraphFixture, DraggedGainRoundsHalvesAwayFromZero)
{
    vtcui::Graph small { processor };
    small.setSize (510, 76);
    render (small);
    // The cases below hold only at 22 px, where 44 dB from top to bottom make 2 dB per pixel.
    ASSERT_EQ (small.plot.getHeight(), 22.0f);
    Mouse m { small };

    struct Case { int band; float dy, expected; };
    // 0.125 px is 0.25 dB, and 0.0625 px on a shelf is 0.125 doubled, also 0.25. These values are
    // exact in binary, so the tie is real: away from zero gives 0.3, while rounding halves to even
    // would give 0.2.
    const Case cases[] = { { 3, -0.125f, 0.3f }, { 3, 0.125f, -0.3f }, { 0, -0.0625f, 0.3f }, { 5, 0.0625f, -0.3f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.band);
        // The gain is set to 0 before the press, so the result is the rounded move alone, with no
        // earlier value added.
        setBand (c.band, "gain", 0.0f);
        small.selectedBand = c.band;   // a selected band is active at 0 dB
        // Pressed at the plot's middle, 0 dB exactly, on the band's node.
        const juce::Point<float> p { small.nodePos (c.band, processor.readCurve()).x, 39.0f };
        m.drag ({ p, p + juce::Point<float> (0.0f, c.dy) });
        EXPECT_NEAR (band (c.band, "gain"), c.expected, 1.0e-5f);
    }
}
} // namespace
