// The graph in a real window under Xvfb, driven by the X pointer: a click
// on the curve and a drag add a band, a wheel notch narrows it, two undo
// steps take both back, a real double-click removes a band, and hovering a
// band gives its tooltip.
#include "widgets/WidgetTestSupport.h"

namespace
{
using namespace widgettest;

class GraphWindow : public GraphFixture
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs an X display";
        graph.setBounds (120, 120, 510, 200);
        graph.addToDesktop (0);
        graph.setVisible (true);
        pump (400);
        ASSERT_NE (graph.getPeer(), nullptr);
        ASSERT_TRUE (await ([&] { return ! graph.plot.isEmpty(); })) << "painted by its window";
        processor.undo->undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        if (! haveDisplay())
            return;
        graph.removeFromDesktop();
        xdotool ("mousemove 5 5");
        pump (50);
    }

    juce::String screen (juce::Point<float> local) { return screenAt (graph, local); }

    juce::Point<float> nodeNow (int n) { return graph.nodePos (n, processor.readCurve()); }
};

TEST_F (GraphWindow, ClickDragWheelAndUndo)
{
    // The plot here is the one of a 510 x 200 graph at the origin.
    const juce::Point<float> start { x (1000.0), 101.0f };
    ASSERT_TRUE (xdotool ("mousemove " + screen (start) + " sleep 0.1 mousedown 1 sleep 0.1"
                          + " mousemove " + screen (start - juce::Point<float> (0.0f, 10.0f)) + " sleep 0.1"
                          + " mousemove " + screen (start - juce::Point<float> (0.0f, 20.0f)) + " sleep 0.1 mouseup 1"));
    EXPECT_TRUE (await ([&] { return std::abs (band (3, "gain") - 6.1f) < 1.0e-4f && graph.dragNode < 0; }))
        << "gain " << band (3, "gain");
    EXPECT_NEAR (band (3, "freq"), 1000.0f, 12.0f) << "one screen pixel is about 1.5 %";
    EXPECT_EQ (band (3, "on"), 1.0f);

    ASSERT_TRUE (xdotool ("mousemove " + screen (nodeNow (3)) + " sleep 0.1 click 4"));
    EXPECT_TRUE (await ([&] { return std::abs (band (3, "width") + 0.16f) < 1.0e-4f; }))
        << "width " << band (3, "width");

    EXPECT_EQ (undo.steps(), 2);
    EXPECT_TRUE (undo.undoStep());
    EXPECT_NEAR (band (3, "width"), 0.0f, 1.0e-4f);
    EXPECT_NEAR (band (3, "gain"), 6.1f, 1.0e-4f);
    EXPECT_TRUE (undo.undoStep());
    EXPECT_EQ (band (3, "gain"), 0.0f);
    EXPECT_NEAR (band (3, "freq"), 1500.0f, 0.01f);
}

TEST_F (GraphWindow, RealDoubleClickRemovesABandSetEarlier)
{
    setBand (1, "gain", 6.0f);
    graph.repaint();
    pump (100);
    ASSERT_TRUE (xdotool ("mousemove " + screen (nodeNow (1)) + " sleep 0.1 click --repeat 2 --delay 80 1"));
    EXPECT_TRUE (await ([&] { return band (1, "gain") == 0.0f; })) << "gain " << band (1, "gain");
    EXPECT_EQ (band (1, "on"), 1.0f);
}

TEST_F (GraphWindow, HoverGivesTheBandsTooltip)
{
    setBand (2, "freq", 1500.0f);
    setBand (2, "gain", 3.0f);
    graph.repaint();
    pump (100);
    ASSERT_TRUE (xdotool ("mousemove " + screen (nodeNow (2) + juce::Point<float> (10.0f, 10.0f)) + " sleep 0.1 mousemove "
                          + screen (nodeNow (2))));
    EXPECT_TRUE (await ([&] { return graph.hoverNode == 2; }));
    EXPECT_EQ (graph.getTooltip(), "Band 3: 1.50 kHz, +3.0 dB, width as the brellin. Drag to move, scroll for width, "
                                   "double-click or drag off to remove.");
}
} // namespace
