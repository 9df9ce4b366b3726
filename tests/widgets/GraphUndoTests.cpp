// Undo of graph edits through the processor's real recorder, with posted
// commits delivered between events as in a window (never commitNow, which
// would hide a commit that arrives in the middle of a gesture).
#include "widgets/WidgetTestSupport.h"

namespace
{
using namespace widgettest;

struct GraphUndo : GraphFixture
{
    GraphUndo() { paintNow(); }

    juce::Point<float> node (int n)
    {
        graph.plot = plot();
        return graph.nodePos (n, processor.readCurve());
    }
};

TEST_F (GraphUndo, OneDragIsOneStepBackToThePressTimeValues)
{
    setBand (3, "gain", 3.0f);
    paintNow();
    const auto p = node (3);
    mouse.drag ({ p, p + juce::Point<float> (10.0f, -10.0f), p + juce::Point<float> (30.0f, -20.0f),
                  p + juce::Point<float> (40.0f, -25.0f) });
    ASSERT_GT (band (3, "gain"), 9.0f);
    EXPECT_EQ (undo.steps(), 1);

    EXPECT_TRUE (undo.undoStep());
    EXPECT_NEAR (band (3, "gain"), 3.0f, 1.0e-4f);
    EXPECT_NEAR (band (3, "freq"), 1500.0f, 0.01f);
    EXPECT_EQ (undo.steps(), 0);
}

TEST_F (GraphUndo, ClickAddAndItsDragAreOneStepThenAWheelIsAnother)
{
    setBand (3, "on", 0.0f);
    paintNow();
    // The add's own gestures end inside the press; its posted commit
    // arrives while the drag's gestures are open.
    const juce::Point<float> press { x (1000.0), 101.0f };
    mouse.down (press);
    ASSERT_EQ (graph.dragNode, 3);
    mouse.dragTo (press + juce::Point<float> (0.0f, -10.0f));
    mouse.dragTo (press + juce::Point<float> (0.0f, -20.0f));
    mouse.up (press + juce::Point<float> (0.0f, -20.0f));
    EXPECT_NEAR (band (3, "gain"), 6.1f, 1.0e-4f);
    EXPECT_EQ (undo.steps(), 1);

    // A later wheel on another band.
    setBand (1, "gain", -4.0f);
    paintNow();
    mouse.wheel (node (1), 0.5f);
    EXPECT_NEAR (band (1, "width"), -0.4f, 1.0e-4f);
    EXPECT_EQ (undo.steps(), 2);

    EXPECT_TRUE (undo.undoStep());
    EXPECT_NEAR (band (1, "width"), 0.0f, 1.0e-4f);
    EXPECT_NEAR (band (3, "gain"), 6.1f, 1.0e-4f) << "the first undo reverts only the width";

    EXPECT_TRUE (undo.undoStep());
    EXPECT_EQ (band (3, "gain"), 0.0f);
    EXPECT_EQ (band (3, "on"), 0.0f);
    EXPECT_NEAR (band (3, "freq"), 1500.0f, 0.01f);
    EXPECT_FALSE (undo.undoStep());
}

TEST_F (GraphUndo, AFilterPulledOffAndRestedIsOneStepAndRemoveIsAnother)
{
    setRaw ("hp_on", 1.0f);
    setRaw ("hp_freq", 100.0f);
    setBand (4, "gain", 5.0f);
    paintNow();
    const auto p = node (6);
    mouse.drag ({ p, { x (60.0), p.y }, { x (21.0), p.y } });
    ASSERT_EQ (raw ("hp_on"), 0.0f);
    // The rest's own gestures come right after the drag's: one group.
    EXPECT_EQ (undo.steps(), 1);

    mouse.doubleClick (node (4));
    EXPECT_EQ (band (4, "gain"), 0.0f);
    EXPECT_EQ (undo.steps(), 2);

    EXPECT_TRUE (undo.undoStep());
    EXPECT_NEAR (band (4, "gain"), 5.0f, 1.0e-4f);
    EXPECT_TRUE (undo.undoStep());
    EXPECT_EQ (raw ("hp_on"), 1.0f);
    EXPECT_NEAR (raw ("hp_freq"), 100.0f, 0.01f);
}
} // namespace
