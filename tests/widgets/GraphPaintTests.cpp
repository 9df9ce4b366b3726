// What the graph paints, read back from renders at 510 x 200: the curve,
// nodes, the waiting text, the music shadow's level, the reference line,
// DYN rings and the set curve, label placement, the readout, REMOVE and
// the suggestion ring.
#include "widgets/WidgetTestSupport.h"
#include "widgets/ConsolePalette.h"
#include "widgets/DiagPaint.h"

#include <cmath>

namespace
{
using namespace widgettest;
namespace col = brellinui::col;

// The colour tests compare channels rather than match exact colours, so blended edges and
// translucent paint still count. Here red must exceed green by more than 30.
bool reddish (juce::Colour c) { return (int) c.getRed() - (int) c.getGreen() > 30; }
bool bluish (juce::Colour c) { return (int) c.getBlue() - (int) c.getRed() > 12; }
// Clearly darker than the chart face: text, node outlines.
bool dark (juce::Colour c) { return c.getRed() < 135 && c.getGreen() < 126; }

// Counts the pixels in area that pass test. The area is clipped first because getPixelAt() returns
// transparent black outside the image, which dark() would count as text.
int count (const juce::Image& image, juce::Rectangle<int> area, bool (*test) (juce::Colour))
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int row = area.getY(); row < area.getBottom(); ++row)
        for (int column = area.getX(); column < area.getRight(); ++column)
            if (test (image.getPixelAt (column, row)))
                ++n;
    return n;
}

struct GraphPaint : GraphFixture
{
    // Gives the node's centre for the current parameters. It sets the plot itself, so it can be
    // called before or after a paint. Call it again after a parameter change, since the result is
    // not updated.
    juce::Point<float> node (int n)
    {
        graph.plot = plot();
        return graph.nodePos (n, processor.readCurve());
    }

    // A spectrum whose tilted level (4.5 dB per octave about 1 kHz) is c
    // everywhere.
    void tiltedFlat (float c)
    {
        // Stores the inverse of the tilt that the graph adds back. At 20 Hz, 5.64 octaves below 1
        // kHz, the stored value is c + 25.4 dB; at 1 kHz it is c itself.
        for (int i = 0; i < 512; ++i)
            graph.postSpectrum[i] = c - 4.5f * std::log2 (20.0f * std::pow (1000.0f, (float) i / 512.0f) / 1000.0f);
        graph.hasSignal = true;
    }
};

TEST_F (GraphPaint, FlatCurveIsTwoRedRowsOnTheZeroLine)
{
    const auto image = paintNow();
    for (int column : { 30, 60, 150, 274, 400, 440 })
    {
        SCOPED_TRACE (column);
        // A 2 px line centred on y 101 covers exactly rows 100 and 101. Rows 98, 99, 102 and 103
        // are left out of the check below as a margin for soft edges.
        EXPECT_TRUE (colourNear (image.getPixelAt (column, 100), col::redInk, 3));
        EXPECT_TRUE (colourNear (image.getPixelAt (column, 101), col::redInk, 3));
        for (int row = 28; row < 174; ++row)
            if (row <= 97 || row >= 104)
            {
                EXPECT_FALSE (reddish (image.getPixelAt (column, row))) << "y " << row;
            }
    }
}

TEST_F (GraphPaint, CurveFollowsTheResponseAndNodesSitOnIt)
{
    setBand (3, "gain", 12.0f);
    auto image = paintNow();

    const auto curve = processor.readCurve();
    const auto coeffs = VanticAudioProcessor::designCurve (curve, 48000.0);
    // Pixel column 200 spans x 200 to 201, so the curve is evaluated at its centre, 200.5.
    const float expected = y (graph.curveDb (coeffs, vtcui::Graph::hzForX (plot(), 200.5f), 48000.0));
    int first = -1, last = -1;
    for (int row = 28; row < 174; ++row)
        if (colourNear (image.getPixelAt (200, row), col::redInk, 40))
        {
            if (first < 0)
                first = row;
            last = row;
        }
    ASSERT_GE (first, 0);
    // The middle of the stroke, counted from pixel edges: rows 100 and 101 would give (100 + 101 +
    // 1) / 2 = 101, the line's true position.
    EXPECT_NEAR ((first + last + 1) / 2.0f, expected, 1.0f);

    const auto p = node (3);
    EXPECT_NEAR (p.x, 301.509f, 1.0e-3f);
    EXPECT_TRUE (colourNear (image.getPixelAt (301, (int) p.y), col::faceTop, 3)) << "the node is filled with the face";

    graph.selectedBand = 3;
    image = paintNow();
    EXPECT_TRUE (colourNear (image.getPixelAt (301, (int) p.y), col::chartInk, 3)) << "selected: a dark centre";
}

TEST_F (GraphPaint, WithoutSignalTheWaitingTextAndNoShadow)
{
    // The box is centred on the plot, whose middle is at x 244.
    const juce::Rectangle<int> box { 144, 44, 200, 20 };
    auto waiting = paintNow();
    EXPECT_GT (count (waiting, box, dark), 20);

    tiltedFlat (-30.0f);
    auto playing = paintNow();
    EXPECT_EQ (count (playing, box, dark), 0);

    // The shadow darkens the face below its line (at y 101 here).
    EXPECT_LT (playing.getPixelAt (60, 140).getBrightness(), waiting.getPixelAt (60, 140).getBrightness() - 0.02f);
    // Above the shadow's line the signal must change nothing, so the pixels are compared for
    // equality.
    EXPECT_EQ (playing.getPixelAt (60, 70), waiting.getPixelAt (60, 70));

    // Without signal the level stands still.
    graph.hasSignal = false;
    graph.lastLevelMs = juce::Time::getMillisecondCounterHiRes() - 400.0;
    const float level = graph.levelRef;
    paintNow();
    EXPECT_EQ (graph.levelRef, level);
}

// The steps run in order and each starts from the levelRef the one before left behind. Time is
// simulated by moving lastLevelMs back before the paint.
TEST_F (GraphPaint, ShadowLevelJumpsAtFirstThenGlides)
{
    const float c = -40.0f;
    tiltedFlat (c);
    ASSERT_LT (graph.levelRef, -500.0f);
    paintNow();
    EXPECT_FLOAT_EQ (graph.levelRef, c) << "unset: taken at once";

    struct Step { const char* what; float level; double msBack; float expected; };
    const Step steps[] = {
        { "a fall glides with 2.5 s", c - 10.0f, 500.0, c - 1.8127f },
        { "a rise glides with 0.6 s", c + 10.0f, 500.0, -99.0f },
        { "more than 24 dB up jumps", c + 30.0f, 10.0, c + 30.0f },
        { "a step over 0.5 s counts as 0.5 s", c + 30.0f - 10.0f, 5000.0, c + 30.0f - 1.8127f },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        const float before = graph.levelRef;
        tiltedFlat (s.level);
        graph.lastLevelMs = juce::Time::getMillisecondCounterHiRes() - s.msBack;
        paintNow();
        const float expected = s.expected > -90.0f ? s.expected
                                                    : before + (s.level - before) * (1.0f - std::exp (-0.5f / 0.6f));
        EXPECT_NEAR (graph.levelRef, expected, 2.0e-3f);
    }

    // The shadow's base sits at mid-height: level c - 10 under a base of
    // c - 1.8127 draws the line at y 118.08.
    graph.levelRef = c;
    tiltedFlat (c - 10.0f);
    graph.lastLevelMs = juce::Time::getMillisecondCounterHiRes() - 500.0;
    const auto image = paintNow();
    EXPECT_NEAR (graph.levelRef, c - 1.8127f, 2.0e-3f);
    graph.hasSignal = false;
    const auto face = paintNow();
    EXPECT_EQ (image.getPixelAt (60, 115), face.getPixelAt (60, 115)) << "above the shadow";
    EXPECT_LT (image.getPixelAt (60, 121).getBrightness(), face.getPixelAt (60, 121).getBrightness() - 0.02f);
}

// The line needs a loaded reference, a signal, focus 0, 6 or 7, and a refLine property that is not
// false. An absent property counts as on, and a true one does not bring the line back for focus 5.
TEST_F (GraphPaint, ReferenceLineOnlyForWholeMixFocusesWhenSwitchedOn)
{
    auto profile = std::make_shared<vtc::ReferenceProfile>();
    profile->points = 218;
    for (int k = 0; k < 218; ++k)
        profile->medianDb[k] = -20.0f - 3.0f * std::sin ((float) k / 20.0f);
    {
        const juce::SpinLock::ScopedLockType hold (processor.referenceLock);
        processor.reference = profile;
    }

    struct Case { int focus; juce::var refLine; bool shown; };
    const Case cases[] = {
        { 0, {}, true }, { 6, {}, true }, { 7, true, true }, { 0, false, false },
        { 1, {}, false }, { 2, {}, false }, { 3, {}, false }, { 4, {}, false }, { 5, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.focus) + " " + c.refLine.toString());
        setRaw ("focus", (float) c.focus);
        // Removing the property tests the absent state, which is different from storing false.
        if (c.refLine.isVoid())
            processor.apvts.state.removeProperty ("refLine", nullptr);
        else
            processor.apvts.state.setProperty ("refLine", c.refLine, nullptr);
        tiltedFlat (-30.0f);
        const auto image = paintNow();
        const int blue = count (image, plot().toNearestInt(), bluish);
        if (c.shown)
            EXPECT_GT (blue, 100);
        else
            EXPECT_EQ (blue, 0);
    }

    // Never without signal.
    setRaw ("focus", 0.0f);
    processor.apvts.state.removeProperty ("refLine", nullptr);
    // Focus and refLine would both allow the line here, so the missing signal alone must hide it.
    graph.hasSignal = false;
    EXPECT_EQ (count (paintNow(), plot().toNearestInt(), bluish), 0);
}

TEST_F (GraphPaint, DynRingWhileCuttingAndTheSetCurveWhileDynIsOn)
{
    setBand (3, "gain", 6.0f);
    setBand (3, "dyn", 1.0f);

    // Cutting 3 dB: a red ring 21 px across (radius 10.5) round the node.
    processor.dynGainDb[3] = -3.0f;
    auto image = paintNow();
    auto p = node (3);
    // The ring's lowest point is 10.5 px below the centre. This small box covers about 9 to 13 px
    // below it.
    const juce::Rectangle<int> ringBottom { (int) p.x - 1, (int) (p.y + 9.0f), 3, 4 };
    EXPECT_GT (count (image, ringBottom, reddish), 0);

    // The set curve (gain 6) lies above the curve drawn (gain 3).
    const auto curve = processor.readCurve();
    auto setCurve = curve;
    setCurve.sections[3].gainDb = 6.0;
    int onSetCurve = 0;
    for (int column = 250; column < 280; ++column)
    {
        const double f = vtcui::Graph::hzForX (plot(), (float) column + 0.5f);
        const float ySet = y (graph.curveDb (VanticAudioProcessor::designCurve (setCurve, 48000.0), f, 48000.0));
        const float yNow = y (graph.curveDb (VanticAudioProcessor::designCurve (curve, 48000.0), f, 48000.0));
        // The window below reaches about one pixel to each side of the set curve. The live curve
        // has to be more than 3 px away, or its own red would be counted.
        ASSERT_GT (yNow - ySet, 3.0f);
        onSetCurve += count (image, { column, (int) ySet - 1, 1, 3 }, reddish);
    }
    // The curve is dashed, so some of the 30 columns fall in gaps and a full count cannot be
    // expected.
    EXPECT_GT (onSetCurve, 10);

    // Cutting 0.4 dB: no ring, the dashed set curve all the same (the only
    // difference from the same curve drawn without DYN).
    processor.dynGainDb[3] = -0.4f;
    image = paintNow();
    p = node (3);
    EXPECT_EQ (count (image, { (int) p.x - 1, (int) (p.y + 9.0f), 3, 4 }, reddish), 0);
    setBand (3, "dyn", 0.0f);
    // 6 dB less 0.4 dB is 5.6 dB, so both images draw the same live curve.
    setBand (3, "gain", 5.6f);
    const auto withoutDyn = paintNow();
    int differing = 0;
    for (int yy = 28; yy < 174; ++yy)
        for (int xx = 14; xx < 474; ++xx)
            if (image.getPixelAt (xx, yy) != withoutDyn.getPixelAt (xx, yy))
                ++differing;
    EXPECT_GT (differing, 50);
}

// At 1000 and 1100 Hz the nodes are only about 6 px apart, so the label of the right-hand one
// moves under its node. At 3000 Hz they are about 73 px apart and it returns above.
TEST_F (GraphPaint, OverlappingLabelsPutTheRightOneBelow)
{
    setBand (2, "freq", 1000.0f);
    setBand (2, "gain", 3.0f);
    setBand (3, "freq", 1100.0f);
    setBand (3, "gain", 3.0f);
    auto image = paintNow();
    const auto right = node (3);
    const auto belowBox = juce::Rectangle<float> (right.x - 30.0f, right.y + 11.0f, 60.0f, 18.0f).toNearestInt();
    EXPECT_GT (count (image, belowBox, dark), 10);

    // Far apart, both labels go above.
    setBand (3, "freq", 3000.0f);
    image = paintNow();
    const auto alone = node (3);
    // (Only where grid lines cross the 0 dB line.)
    EXPECT_LT (count (image, juce::Rectangle<float> (alone.x - 30.0f, alone.y + 11.0f, 60.0f, 18.0f).toNearestInt(), dark), 6);
    EXPECT_GT (count (image, juce::Rectangle<float> (alone.x - 30.0f, alone.y - 30.0f, 60.0f, 18.0f).toNearestInt(), dark), 10);
}

TEST_F (GraphPaint, ReadoutWhileDraggingAndRemoveWhenOff)
{
    // From 1 kHz the unit changes, and the decimal shown at 1.0 is dropped at 12. The sign follows
    // the rounded value: 0.04 becomes 0.0 and so carries no plus.
    EXPECT_EQ (vtcui::Graph::readoutText (1000.0, 0.1f), "1.0 KHZ  +0.1 DB");
    EXPECT_EQ (vtcui::Graph::readoutText (180.0, -3.0f), "180 HZ  -3.0 DB");
    EXPECT_EQ (vtcui::Graph::readoutText (12000.0, 0.04f), "12 KHZ  0.0 DB");

    paintNow();
    mouse.down ({ x (1000.0), 101.0f });
    // The press is about 27 px left of band index 3's default place at 1500 Hz, yet it takes hold
    // of that band.
    ASSERT_EQ (graph.dragNode, 3);
    auto image = paintNow();
    const auto p = node (3);
    const auto readoutBox = juce::Rectangle<float> (p.x - 80.0f, p.y + 11.0f, 160.0f, 16.0f).toNearestInt();
    EXPECT_GT (count (image, readoutBox, dark), 10);
    EXPECT_TRUE (colourNear (image.getPixelAt ((int) p.x, (int) p.y), col::chartInk, 3)) << "dragged: a dark centre";

    // Dragged off: only a small circle and REMOVE; the curve shows through
    // the node's place.
    mouse.dragTo ({ p.x, 2.0f });
    image = paintNow();
    EXPECT_EQ (count (image, readoutBox, dark), 0);
    EXPECT_TRUE (reddish (image.getPixelAt ((int) p.x, (int) p.y)));
    EXPECT_GT (count (image, juce::Rectangle<float> (p.x - 40.0f, p.y - 30.0f, 80.0f, 16.0f).toNearestInt(), dark), 10);
    mouse.up ({ p.x, 2.0f });
}

TEST_F (GraphPaint, MessageShowsUntilItsTime)
{
    graph.message = "No free band reaches here. Double-click one to remove it.";
    const auto area = plot();
    // The message's place worked out from the plot: at this size x = 14 + 20 = 34 and y = 28 + 63
    // - 43.8 + 22 = 69.2.
    const juce::Rectangle<float> box { area.getX() + (area.getWidth() - 420.0f) / 2.0f,
                                       area.getY() + (area.getHeight() - 20.0f) / 2.0f - 0.3f * area.getHeight() + 22.0f,
                                       420.0f, 20.0f };
    graph.messageUntilMs = juce::Time::getMillisecondCounter() + 10000;
    EXPECT_GT (count (paintNow(), box.toNearestInt(), dark), 50);
    // The text stays set and only its end time has passed, so time alone hides the message.
    graph.messageUntilMs = juce::Time::getMillisecondCounter() - 1;
    EXPECT_EQ (count (paintNow(), box.toNearestInt(), dark), 0);
}

TEST_F (GraphPaint, RingGlowsWhenHeardHoveredOrPointedAt)
{
    graph.ringsShown = true;
    graph.verdicts[1].valid = true;
    graph.verdicts[1].infoOnly = false;
    graph.verdicts[1].kind = 0;
    graph.verdicts[1].hz = 500.0f;
    graph.verdicts[1].gainDb = -9.0f;
    graph.currentVerdict = 1;
    const auto c = at (500.0, -9.0);
    // 8 px right of the centre is clear of the centre dot but still inside the ring, so it shows
    // the glow and nothing else.
    const auto inside = (c + juce::Point<float> (8.0f, 0.0f)).toInt();

    const auto unlit = paintNow();
    EXPECT_TRUE (colourNear (unlit.getPixelAt ((int) c.x, (int) c.y), col::chartInk, 60)) << "the centre dot";
    EXPECT_FALSE (reddish (unlit.getPixelAt (inside.x, inside.y)));
    EXPECT_GT (count (unlit, juce::Rectangle<float> (32.0f, 32.0f).withCentre (c).toNearestInt(), dark), 20);

    // Each pass sets one of the three sources to slot 1 and the others to -1, proving that each
    // lights the ring alone. The glow is measured as extra red over green compared with the unlit
    // image, so the face's own tint cancels out.
    for (int which = 0; which < 3; ++which)
    {
        graph.heardVerdict = which == 0 ? 1 : -1;
        graph.stripHover = which == 1 ? 1 : -1;
        graph.hoverRing = which == 2 ? 1 : -1;
        const auto lit = paintNow();
        EXPECT_GT ((int) lit.getPixelAt (inside.x, inside.y).getRed() - (int) lit.getPixelAt (inside.x, inside.y).getGreen(),
                   (int) unlit.getPixelAt (inside.x, inside.y).getRed() - (int) unlit.getPixelAt (inside.x, inside.y).getGreen() + 4)
            << which;
    }

    // Another slot shown, or rings off: nothing there.
    graph.heardVerdict = graph.stripHover = graph.hoverRing = -1;
    // Slot 0 was never made valid, so making it current shows no ring.
    graph.currentVerdict = 0;
    const auto none = paintNow();
    graph.ringsShown = false;
    graph.currentVerdict = 1;
    EXPECT_TRUE (kittest::sameImage (none, paintNow()));
    // Guards the comparison above: without it, a graph that never drew the ring would pass too.
    EXPECT_FALSE (kittest::sameImage (none, unlit));
}

TEST_F (GraphPaint, PaintTimeIsRecorded)
{
    // The value is shared by all graphs, so it is cleared first; a time left by an earlier paint
    // would otherwise satisfy the check.
    vtcui::diagGraphMs = 0.0;
    paintNow();
    EXPECT_GT (vtcui::diagGraphMs, 0.0);
}
} // namespace
