// The graph's plot area, axes, summed response, node positions and the
// suggestion ring's hit test, on a real processor.
#include "widgets/WidgetTestSupport.h"

#include <cmath>

namespace
{
using namespace widgettest;
using vtcui::Graph;

// The insets are 14 px left, 36 right, 28 top and 26 bottom, so 510 x 200 leaves 460 x 146. A
// component smaller than the insets gets a width or height of zero, never a negative one, and the
// origin stays at (14, 28).
TEST (GraphPlot, InsetsLeaveRoomForTheLabels)
{
    struct Case { int w, h; juce::Rectangle<float> expected; };
    const Case cases[] = {
        { 510, 200, { 14.0f, 28.0f, 460.0f, 146.0f } },
        { 510, 380, { 14.0f, 28.0f, 460.0f, 326.0f } },
        { 40, 50, { 14.0f, 28.0f, 0.0f, 0.0f } },   // narrower and shorter than the insets
        { 0, 0, { 14.0f, 28.0f, 0.0f, 0.0f } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Graph::plotFor (c.w, c.h), c.expected) << c.w << " x " << c.h;
}

// Three decades share the 460 px width, so x = 14 + 460 * log10 (hz / 20) / 3. For 100 Hz that is
// 14 + 460 * 0.699 / 3 = 121.175. Frequencies off the axis stop at its ends, and 0 Hz, which has
// no logarithm, goes to the left edge.
TEST (GraphAxes, FrequencyIsLogarithmicFrom20HzTo20kHz)
{
    const auto plot = Graph::plotFor (510, 200);
    struct Case { double hz; float x; };
    const Case cases[] = { { 20.0, 14.0f }, { 100.0, 121.175f }, { 1000.0, 274.509f }, { 20000.0, 474.0f },
                           { 10.0, 14.0f }, { 0.0, 14.0f }, { 40000.0, 474.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (Graph::xForHz (plot, c.hz), c.x, 1.0e-3f) << c.hz << " Hz";
}

// The 0 dB line is at mid-height, 28 + 73 = 101, and 22 dB fill the 73 px on either side, about
// 3.318 px per dB. So 12 dB lies 39.818 px up, at 61.182.
TEST (GraphAxes, LevelIsLinearAndHeldTo22dB)
{
    const auto plot = Graph::plotFor (510, 200);
    struct Case { double db; float y; };
    const Case cases[] = { { 12.0, 61.182f }, { 0.0, 101.0f }, { 30.0, 28.0f }, { 22.0, 28.0f },
                           { -22.0, 174.0f }, { -40.0, 174.0f }, { -3.0, 110.955f } };
    for (const auto& c : cases)
        EXPECT_NEAR (Graph::yForDb (plot, c.db), c.y, 1.0e-3f) << c.db << " dB";
}

// A round trip through both mappings must return the value it started from. Positions outside the
// plot give the value at the nearest end of the axis, so a drag beyond the edge cannot produce a
// frequency or level off the scale.
TEST (GraphAxes, PointerMapsBackToFrequencyAndLevel)
{
    const auto plot = Graph::plotFor (510, 200);
    EXPECT_NEAR (Graph::hzForX (plot, Graph::xForHz (plot, 1000.0)), 1000.0f, 0.01f);
    EXPECT_NEAR (Graph::hzForX (plot, Graph::xForHz (plot, 63.0)), 63.0f, 0.001f);
    EXPECT_EQ (Graph::hzForX (plot, 2.0f), 20.0f) << "left of the plot";
    EXPECT_NEAR (Graph::hzForX (plot, 500.0f), 20000.0f, 0.01f) << "right of the plot";
    EXPECT_NEAR (Graph::dbForY (plot, Graph::yForDb (plot, -3.24)), -3.24f, 1.0e-4f);
    EXPECT_EQ (Graph::dbForY (plot, 0.0f), 22.0f) << "above the plot";
    EXPECT_EQ (Graph::dbForY (plot, 199.0f), -22.0f) << "below the plot";

    // A plot without area (nothing to divide by) gives finite values.
    const juce::Rectangle<float> none { 14.0f, 28.0f, 0.0f, 0.0f };
    EXPECT_EQ (Graph::hzForX (none, 100.0f), 20.0f);
    EXPECT_EQ (Graph::dbForY (none, 100.0f), 0.0f);
}

//==============================================================================
// RBJ cookbook peaking section.
vtc::Coeffs peaking (double hz, double db, double q, double fs)
{
    const double a = std::pow (10.0, db / 40.0);
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / fs;
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    vtc::Coeffs c;
    c.b0 = (1.0 + alpha * a) / a0;
    c.b1 = -2.0 * std::cos (w) / a0;
    c.b2 = (1.0 - alpha * a) / a0;
    c.a1 = -2.0 * std::cos (w) / a0;
    c.a2 = (1.0 - alpha / a) / a0;
    return c;
}

struct GraphResponse : GraphFixture {};

TEST_F (GraphResponse, SumsTheTenSectionsInDecibels)
{
    // Value-initialised sections pass the signal unchanged, so only the slots filled below
    // contribute.
    std::array<vtc::Coeffs, 10> coeffs {};
    coeffs[0] = peaking (1000.0, 12.0, 1.0, 48000.0);
    EXPECT_NEAR (graph.curveDb (coeffs, 1000.0, 48000.0), 12.0, 1.0e-9) << "identity sections add nothing";

    // Sections in series multiply, so their decibels add: 12 - 5 = 7 at the shared centre
    // frequency.
    coeffs[4] = peaking (1000.0, -5.0, 2.0, 48000.0);
    EXPECT_NEAR (graph.curveDb (coeffs, 1000.0, 48000.0), 7.0, 1.0e-9);
    EXPECT_NEAR (graph.curveDb (coeffs, 20.0, 48000.0), 0.0, 0.01) << "far below both";

    // A zero of the transfer function stays finite.
    std::array<vtc::Coeffs, 10> notch {};
    // With b0 at zero the numerator vanishes at every frequency and the logarithm would be minus
    // infinity. The result is floored at -300 dB instead, which keeps later pixel arithmetic
    // finite.
    notch[0].b0 = 0.0;
    EXPECT_NEAR (graph.curveDb (notch, 1000.0, 48000.0), -300.0, 1.0e-9);
}

TEST_F (GraphResponse, UnknownSampleRateUses48kHz)
{
    // The processor has not been given a rate yet, so it reports 0. The graph must replace that
    // before designing filters, since the design divides by the rate.
    ASSERT_EQ (processor.getSampleRate(), 0.0);
    EXPECT_EQ (graph.sampleRate(), 48000.0);

    // A high shelf near the top: its response depends on the rate.
    setBand (5, "gain", 12.0f);
    setBand (5, "freq", 15000.0f);
    graph.plot = plot();
    const auto curve = processor.readCurve();
    const auto at48 = y (graph.curveDb (VanticAudioProcessor::designCurve (curve, 48000.0), curve.sections[5].hz, 48000.0));
    EXPECT_NEAR (graph.nodePos (5, curve).y, at48, 1.0e-4f);

    // Once the processor has a real rate, the graph follows it and the fallback no longer applies.
    processor.setRateAndBufferSizeDetails (32000.0, 512);
    EXPECT_EQ (graph.sampleRate(), 32000.0);
}

//==============================================================================
struct GraphNodes : GraphFixture
{
    // nodePos() works from graph.plot, and nothing is painted in these tests, so the plot is set
    // by hand.
    GraphNodes() { graph.plot = plot(); }

    float curveY (const VanticAudioProcessor::Curve& c, double hz)
    {
        return y (graph.curveDb (VanticAudioProcessor::designCurve (c, 48000.0), hz, 48000.0));
    }
};

TEST_F (GraphNodes, BandSitsOnTheSummedResponseAtItsOwnFrequency)
{
    setBand (3, "gain", 3.0f);
    auto p = graph.nodePos (3, processor.readCurve());
    // log10 (1500 / 20) is 1.875, and 14 + 460 * 1.875 / 3 gives 301.5.
    EXPECT_NEAR (p.x, 301.509f, 1.0e-3f) << "band 4 at its default 1500 Hz";
    EXPECT_NEAR (p.y, y (3.0), 0.05f) << "alone, the response at its frequency is its gain";

    // Two overlapping boosts: band 4's node sits on their sum, well above
    // its own gain.
    setBand (2, "freq", 1000.0f);
    setBand (2, "gain", 6.0f);
    setBand (3, "freq", 1200.0f);
    setBand (3, "gain", 6.0f);
    const auto curve = processor.readCurve();
    p = graph.nodePos (3, curve);
    EXPECT_NEAR (p.y, curveY (curve, curve.sections[3].hz), 1.0e-3f);
    // Smaller y is higher up. Five pixels are about 1.5 dB, so the sum has to exceed roughly 7.5
    // dB, which a node placed at its own 6 dB would fail.
    EXPECT_LT (p.y, y (6.0) - 5.0f) << "not at the band's own gain";
    EXPECT_NEAR (p.x, x (curve.sections[3].hz), 1.0e-3f);
}

TEST_F (GraphNodes, NodesOutsideTheAxesAreHeldInsideThePlot)
{
    // Bands 2 and 3 at 200 Hz, both at full boost or full cut (beyond +-22
    // dB together); the high-pass (on) at 200 Hz and the low-pass (on) at
    // 2000 Hz sit on that curve; bands 6 px and filters 8 px inside.
    struct Case { float gain; float bandY, hpY; };
    // The plot runs from y 28 to 174. Bands are held between 34 and 168, filters between 36 and
    // 166, so a whole node stays visible when the curve leaves the chart.
    for (const auto& c : { Case { 30.0f, 34.0f, 36.0f }, Case { -30.0f, 168.0f, 166.0f } })
    {
        setBand (1, "freq", 200.0f);
        setBand (2, "freq", 200.0f);
        setBand (1, "gain", c.gain);
        setBand (2, "gain", c.gain);
        setRaw ("hp_on", 1.0f);
        setRaw ("hp_freq", 200.0f);
        auto curve = processor.readCurve();
        // Confirms that the summed curve really is beyond the 22 dB axis; otherwise the limits
        // checked next would not come into play.
        ASSERT_GT (std::abs (graph.curveDb (VanticAudioProcessor::designCurve (curve, 48000.0), 200.0, 48000.0)), 24.0);
        EXPECT_FLOAT_EQ (graph.nodePos (1, curve).y, c.bandY) << c.gain;
        EXPECT_FLOAT_EQ (graph.nodePos (6, curve).y, c.hpY) << c.gain;

        // Switched off, a filter sits on the 0 dB line whatever the bands do.
        setRaw ("hp_on", 0.0f);
        curve = processor.readCurve();
        EXPECT_FLOAT_EQ (graph.nodePos (6, curve).y, 101.0f) << c.gain;
        EXPECT_FLOAT_EQ (graph.nodePos (7, curve).y, 101.0f) << c.gain;
    }

    // Frequencies beyond the axis pin the node to an edge.
    auto curve = processor.readCurve();
    // nodePos() reads the curve passed to it, so editing this copy reaches frequencies beyond the
    // axis without going through the parameters.
    curve.sections[0].hz = 12.0;
    curve.sections[5].hz = 23000.0;
    curve.sections[8].hz = 25000.0;
    EXPECT_FLOAT_EQ (graph.nodePos (0, curve).x, 14.0f);
    EXPECT_FLOAT_EQ (graph.nodePos (5, curve).x, 474.0f);
    EXPECT_FLOAT_EQ (graph.nodePos (7, curve).x, 474.0f) << "node 7 reads section 8";
}

TEST_F (GraphNodes, FilterThatIsOnSitsOnTheCurve)
{
    setRaw ("lp_on", 1.0f);
    setRaw ("lp_freq", 4000.0f);
    setBand (4, "gain", 6.0f);
    const auto curve = processor.readCurve();
    const auto p = graph.nodePos (7, curve);
    EXPECT_NEAR (p.y, curveY (curve, curve.sections[8].hz), 1.0e-3f);
    EXPECT_NEAR (p.x, x (4000.0), 1.0e-3f);
}

// A 10 px plot cannot hold a 6 px or 8 px inset at both ends: the upper limit would lie below the
// lower one. The nodes then go to the middle, 28 + 5 = 33, whatever their gain.
TEST_F (GraphNodes, PlotTooShortForTheInsetsPutsNodesInTheMiddle)
{
    graph.plot = { 14.0f, 28.0f, 460.0f, 10.0f };
    setBand (3, "gain", 12.0f);
    setRaw ("hp_on", 1.0f);
    const auto curve = processor.readCurve();
    for (int n : { 3, 6 })
    {
        const auto p = graph.nodePos (n, curve);
        EXPECT_FLOAT_EQ (p.y, 33.0f) << n;
        EXPECT_TRUE (std::isfinite (p.x)) << n;
    }
}

//==============================================================================
struct GraphRing : GraphFixture
{
    GraphRing()
    {
        graph.plot = plot();
        graph.ringsShown = true;
        auto& v = graph.verdicts[0];
        v.valid = true;
        v.infoOnly = false;
        v.kind = 3;
        v.hz = 100.0f;
        v.gainDb = 6.0f;   // not used for a filter move
    }
};

// Kind 3 ignores gainDb: the fixture's 6 dB would lie above the 0 dB line, but the ring is at -3
// dB, y = 101 + 3 * 3.318 = 110.955. Kind 0 uses its gain, limited to the axis like any other
// level.
TEST_F (GraphRing, SitsAtMinus3dBForFilterMovesAndAtTheGainOtherwise)
{
    auto c = graph.ringPos (graph.verdicts[0]);
    EXPECT_NEAR (c.x, 121.175f, 1.0e-3f);
    EXPECT_NEAR (c.y, 110.955f, 1.0e-3f);

    vtc::Verdict bell;
    bell.kind = 0;
    bell.hz = 1000.0f;
    bell.gainDb = -30.0f;
    c = graph.ringPos (bell);
    EXPECT_NEAR (c.x, 274.509f, 1.0e-3f);
    EXPECT_FLOAT_EQ (c.y, 174.0f) << "held to -22 dB";
}

// The distance is Euclidean and the limit is exclusive: 13.9 px hits and 14 px misses. The
// diagonal offset is sqrt (9.9^2 + 9.8^2) = 13.93, so it still hits although its two parts add up
// to 19.7.
TEST_F (GraphRing, HitsWithin14PixelsOfTheShownSuggestionOnly)
{
    const auto centre = graph.ringPos (graph.verdicts[0]);
    ASSERT_NEAR (centre.x, 121.175f, 1.0e-3f);
    EXPECT_EQ (graph.ringAt (centre), 0);
    EXPECT_EQ (graph.ringAt (centre + juce::Point<float> (13.9f, 0.0f)), 0);
    EXPECT_EQ (graph.ringAt (centre + juce::Point<float> (0.0f, -14.0f)), -1);
    EXPECT_EQ (graph.ringAt (centre + juce::Point<float> (9.9f, 9.8f)), 0) << "diagonal, 13.93 px";

    struct Case { const char* what; std::function<void (vtcui::Graph&)> change; };
    const Case cases[] = {
        { "another slot is shown", [] (vtcui::Graph& g) { g.currentVerdict = 1; } },
        { "rings hidden", [] (vtcui::Graph& g) { g.ringsShown = false; } },
        { "information only", [] (vtcui::Graph& g) { g.verdicts[0].infoOnly = true; } },
        { "empty slot", [] (vtcui::Graph& g) { g.verdicts[0].valid = false; } },
    };
    for (const auto& c : cases)
    {
        // A new graph for each case, set up so that the point would hit. Each case then breaks a
        // single condition, which shows that this condition alone is enough to suppress the hit.
        vtcui::Graph other { processor };
        other.plot = graph.plot;
        other.ringsShown = true;
        other.verdicts = graph.verdicts;
        c.change (other);
        EXPECT_EQ (other.ringAt (centre), -1) << c.what;
    }

    // The shown slot need not be the first.
    graph.verdicts[2] = graph.verdicts[0];
    graph.verdicts[0].valid = false;
    graph.currentVerdict = 2;
    EXPECT_EQ (graph.ringAt (centre), 2);
}
} // namespace
