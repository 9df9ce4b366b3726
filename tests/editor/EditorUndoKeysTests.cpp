// The undo keys: Ctrl+Z (Command on the Mac) undoes the last parameter
// gesture, also one whose deferred commit has not run yet, Ctrl+Shift+Z
// redoes it, a loaded state leaves nothing from before it, and every other
// combination is left to others. Through keyPressed, and with real key
// events in a window right after a knob drag.
#include "EditorTestSupport.h"
#include "engine/ParamUndo.h"

namespace
{
using namespace editortest;
using kittest::pump;

// JUCE's commandModifier is Ctrl except on Apple systems, where it is Command, so one table serves
// each platform.
const juce::ModifierKeys ctrl { juce::ModifierKeys::commandModifier };
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };

class EditorUndoKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = makeEditor (proc);
        // With the timer stopped no refresh tick runs between a test's steps. The pump then
        // delivers what construction posted before the history is cleared, so nothing from opening
        // the editor can count as an undo step.
        EditorTestAccess::stopTimer (*editor);
        pump (20);
        proc.undo->undoManager.clearUndoHistory();
    }

    float raw (const char* id) { return proc.apvts.getRawParameterValue (id)->load(); }

    // A released knob drag: one complete gesture, whose commit the recorder
    // posts and which has not run yet.
    void drag (const char* id, float value)
    {
        auto* p = proc.apvts.getParameter (id);
        p->beginChangeGesture();
        // Two changes inside one gesture: a drag to 6.0 passes through 3.0, so an undo that lands
        // on 3.0 instead of 0.0 shows that the gesture was split.
        p->setValueNotifyingHost (p->convertTo0to1 (value * 0.5f));
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        p->endChangeGesture();
    }

    // Hands the key straight to the editor without window or focus; the result says whether the
    // editor used it or leaves it to others.
    bool press (int key, juce::ModifierKeys mods) { return editor->keyPressed (juce::KeyPress (key, mods, 0)); }

    // Order matters: the trace attaches before SetUp makes the editor, so the editor's marks are
    // captured, and destruction runs in reverse, the editor before its processor.
    VanticAudioProcessor proc;
    TraceCapture trace { proc };
    std::unique_ptr<VanticAudioProcessorEditor> editor;
};

TEST_F (EditorUndoKeys, OnlyCommandZWithOrWithoutShiftIsTheUndoKey)
{
    struct Case
    {
        int key;
        juce::ModifierKeys mods;
        bool undoKey;
    };
    const Case cases[] = {
        { 'z', ctrl, true },
        { 'Z', ctrl, true },                    // a capital, as X sends it
        { 'Z', ctrl.withFlags (shift.getRawFlags()), true },
        { 'z', ctrl.withFlags (alt.getRawFlags()), false },
        { 'Z', ctrl.withFlags (alt.getRawFlags() | shift.getRawFlags()), false },
        { 'y', ctrl, false },
        { 'z', {}, false },
        { 'z', shift, false },
        { 'x', ctrl, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (vanticeditor::isUndoKey (juce::KeyPress (c.key, c.mods, 0)), c.undoKey)
            << (char) c.key << " mods " << c.mods.getRawFlags();
        // The undo key rows run on an empty history, so a handler that returned false for lack of
        // a step would fail here.
        EXPECT_EQ (press (c.key, c.mods), c.undoKey) << "keyPressed uses exactly the undo keys";
    }
}

TEST_F (EditorUndoKeys, UndoesAReleasedDragWhoseCommitHasNotRunThenRedoesIt)
{
    drag ("b3_gain", 6.0f);
    pump (30);   // its commit runs
    // No pump after this drag, so its commit is still pending when the key arrives. An undo that
    // ignored it would take back b3_gain, the last committed step.
    drag ("b2_gain", -4.0f);
    ASSERT_FLOAT_EQ (raw ("b2_gain"), -4.0f);

    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_FLOAT_EQ (raw ("b2_gain"), 0.0f) << "the last drag, not the one before it";
    EXPECT_FLOAT_EQ (raw ("b3_gain"), 6.0f);
    EXPECT_TRUE (press ('Z', ctrl.withFlags (shift.getRawFlags())));
    EXPECT_FLOAT_EQ (raw ("b2_gain"), -4.0f);

    // The redo put b2_gain back to -4.0, so the first press undoes that again and the second
    // reaches the older b3_gain step.
    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_FLOAT_EQ (raw ("b3_gain"), 0.0f);
    const auto marks = trace.marks();
    EXPECT_EQ (marks[marks.size() - 1], "undo");
    // The four presses mark undo, redo, undo, undo; counted from the end, the redo is third.
    EXPECT_EQ (marks[marks.size() - 3], "redo");
}

TEST_F (EditorUndoKeys, NothingToUndoOrRedoIsMarkedAndStillUsed)
{
    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_TRUE (press ('Z', ctrl.withFlags (shift.getRawFlags())));
    const auto marks = trace.marks();
    ASSERT_GE (marks.size(), 2);
    EXPECT_EQ (marks[marks.size() - 2], "undo (nothing to undo)");
    EXPECT_EQ (marks[marks.size() - 1], "redo (nothing to redo)");
}

TEST_F (EditorUndoKeys, AfterAStateLoadNothingFromBeforeItIsUndone)
{
    juce::MemoryBlock state;
    drag ("b4_gain", 3.0f);
    // Makes the 3.0 drag a finished step, so the load meets both a committed step and a pending
    // one (8.0), and neither may survive it.
    proc.undo->commitNow();
    proc.getStateInformation (state);
    drag ("b4_gain", 8.0f);   // still pending when the state arrives
    proc.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_FLOAT_EQ (raw ("b4_gain"), 3.0f);

    EXPECT_TRUE (press ('z', ctrl));
    // A surviving step would show in the value: undoing the 3.0 drag would give 0.0.
    EXPECT_FLOAT_EQ (raw ("b4_gain"), 3.0f);
    EXPECT_EQ (trace.marks().strings.getLast(), "undo (nothing to undo)");

    drag ("b4_gain", -2.0f);
    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_FLOAT_EQ (raw ("b4_gain"), 3.0f) << "what follows the load undoes as usual";
}

//==============================================================================
// Real key events right after a real drag on a console knob.
bool xdotool (const juce::String& args) { return std::system (("xdotool " + args).toRawUTF8()) == 0; }
juce::String at (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }

class EditorUndoKeysWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! kittest::haveDisplay())
            GTEST_SKIP() << "needs an X display";
        editor = makeEditor (proc);
        editor->setTopLeftPosition (60, 60);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // The timer keeps running in this fixture, so start-up has to finish by itself within 6 s.
        ASSERT_TRUE (await ([&] { return editor->startupDone && editor->getPeer() != nullptr; }, 6000));
        pump (300);
        proc.undo->undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        // GTEST_SKIP leaves SetUp early, yet TearDown still runs, with no editor to close.
        if (editor == nullptr)
            return;
        xdotool ("mousemove 5 5");
        editor->removeFromDesktop();
        editor.reset();
        pump (50);
    }

    template <typename Condition>
    bool await (Condition&& condition, int ms = 2000)
    {
        for (int i = 0; i < ms / 25; ++i)
        {
            if (condition())
                return true;
            pump (25);
        }
        return condition();
    }

    float raw (const char* id) { return proc.apvts.getRawParameterValue (id)->load(); }

    VanticAudioProcessor proc;
    std::unique_ptr<VanticAudioProcessorEditor> editor;
};

TEST_F (EditorUndoKeysWindow, CtrlZRightAfterAKnobDragUndoesItAndCtrlShiftZRedoesIt)
{
    const auto start = editor->bandGainKnobs[2].getScreenBounds().getCentre();
    // This thread waits until xdotool has finished, so the pointer events queue up and reach the
    // knob only in the await below.
    ASSERT_TRUE (xdotool ("mousemove " + at (start) + " mousedown 1 sleep 0.05 mousemove "
                          + at (start - juce::Point<int> (0, 20)) + " sleep 0.05 mousemove "
                          + at (start - juce::Point<int> (0, 40)) + " sleep 0.05 mouseup 1"));
    // Waits for the release as well: a value read in mid-drag could still change and would not
    // match what the redo brings back.
    ASSERT_TRUE (await ([&] { return raw ("b3_gain") > 1.0f && ! editor->bandGainKnobs[2].isMouseButtonDown(); }));
    const float dragged = raw ("b3_gain");
    ASSERT_TRUE (await ([&] { return juce::Component::getCurrentlyFocusedComponent() == editor.get(); }))
        << "the click leaves the keys with the editor";

    ASSERT_TRUE (xdotool ("key ctrl+z"));
    EXPECT_TRUE (await ([&] { return raw ("b3_gain") == 0.0f; })) << "b3_gain " << raw ("b3_gain");
    ASSERT_TRUE (xdotool ("key ctrl+shift+z"));
    EXPECT_TRUE (await ([&] { return raw ("b3_gain") == dragged; })) << "b3_gain " << raw ("b3_gain");

    for (const char* other : { "ctrl+y", "alt+ctrl+z", "z" })
    {
        ASSERT_TRUE (xdotool (juce::String ("key ") + other));
        // With no change expected there is nothing to await, so the event gets 150 ms to arrive. A
        // wrong undo would put b3_gain back to 0.0.
        pump (150);
        EXPECT_EQ (raw ("b3_gain"), dragged) << other << " changes nothing";
    }
}
} // namespace
