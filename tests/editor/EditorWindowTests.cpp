// The editor in a real window under X, driven by real pointer events at the
// scaled positions of a 780-wide window: knobs and keys move their
// parameters as one undo step each, keyboard focus stays on the editor,
// tooltips draw through the kit's look, the corner resizer keeps the aspect,
// and no framework splash appears.
#include "EditorTestSupport.h"
#include "widgets/ConsolePalette.h"

namespace
{
using namespace editortest;
using kittest::pump;

// std::system returns when xdotool has exited, so the message thread is blocked meanwhile and
// handles the pointer events in the next pump. The sleeps inside a command only space the events
// out.
bool xdotool (const juce::String& args) { return std::system (("xdotool " + args).toRawUTF8()) == 0; }
juce::String at (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }

class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! kittest::haveDisplay())
            GTEST_SKIP() << "needs an X display";
        editor = makeEditor (proc);
        // The scale follows from this width: the content is laid out 1000 wide, so 780 gives a
        // factor of 0.78.
        ASSERT_EQ (editor->getWidth(), 780);
        editor->setTopLeftPosition (60, 60);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_TRUE (await ([&] { return editor->startupDone && editor->getPeer() != nullptr; }, 6000));
        pump (300);
        proc.undo->undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        // A skipped SetUp has made no editor, and TearDown runs all the same.
        if (editor == nullptr)
            return;
        // Takes the pointer out of the window, which opens at (60, 60), so the next test's editor
        // does not open under it. The pump at the end delivers what the closed editor left queued
        // while the processor still exists.
        xdotool ("mousemove 5 5");
        editor->removeFromDesktop();
        editor.reset();
        pump (50);
    }

    template <typename Condition>
    bool await (Condition&& condition, int ms = 2000)
    {
        // The default 2000 ms makes 80 rounds of 25 ms and one last check. Pumping instead of
        // sleeping matters, since the conditions wait for messages handled on this thread.
        for (int i = 0; i < ms / 25; ++i)
        {
            if (condition())
                return true;
            pump (25);
        }
        return condition();
    }

    juce::Point<int> centre (juce::Component& c) { return c.getScreenBounds().getCentre(); }

    int undoSteps()
    {
        // Commits a gesture that is still pending, or the count would miss it. The count runs on
        // from the clear in SetUp: 1, 2 and 3 in the test below.
        proc.undo->commitNow();
        return proc.undo->undoManager.getUndoDescriptions().size();
    }

    float raw (const char* id) { return proc.apvts.getRawParameterValue (id)->load(); }

    VanticAudioProcessor proc;
    std::unique_ptr<VanticAudioProcessorEditor> editor;
};

TEST_F (EditorWindow, KnobsAndKeysMoveTheirParametersAsOneStepEach)
{
    // A drag up on band 3's gain, its value pop-up in the design space.
    const auto start = centre (editor->bandGainKnobs[2]);
    // The command ends with the button still down, so the pop-up can be looked for in mid-drag;
    // the release follows separately.
    ASSERT_TRUE (xdotool ("mousemove " + at (start) + " mousedown 1 sleep 0.05 mousemove "
                          + at (start - juce::Point<int> (0, 20)) + " sleep 0.05 mousemove "
                          + at (start - juce::Point<int> (0, 40)) + " sleep 0.1"));
    bool bubble = false;
    await ([&]
    {
        // Stays true once seen. Searching content's children also proves that the pop-up sits in
        // the scaled design space.
        for (auto* c : editor->content.getChildren())
            bubble = bubble || (dynamic_cast<juce::BubbleComponent*> (c) != nullptr && c->isVisible());
        return bubble;
    }, 500);
    EXPECT_TRUE (bubble) << "the value shows while dragging";
    ASSERT_TRUE (xdotool ("mouseup 1"));
    EXPECT_TRUE (await ([&] { return raw ("b3_gain") > 1.0f && ! editor->bandGainKnobs[2].isMouseButtonDown(); }))
        << "b3_gain " << raw ("b3_gain");
    EXPECT_EQ (undoSteps(), 1);

    // The key toggles, so the test compares with the value before the click and relies on no
    // default.
    const bool lpBefore = raw ("lp_on") > 0.5f;
    ASSERT_TRUE (xdotool ("mousemove " + at (centre (editor->lpfKey)) + " click 1"));
    EXPECT_TRUE (await ([&] { return (raw ("lp_on") > 0.5f) != lpBefore; }));
    EXPECT_EQ (undoSteps(), 2);

    const bool dynBefore = raw ("b6_dyn") > 0.5f;
    ASSERT_TRUE (xdotool ("mousemove " + at (centre (editor->bandDynKeys[5])) + " click 1"));
    EXPECT_TRUE (await ([&] { return (raw ("b6_dyn") > 0.5f) != dynBefore; }));
    EXPECT_EQ (undoSteps(), 3);
}

TEST_F (EditorWindow, ClicksLeaveKeyboardFocusOnTheEditor)
{
    juce::TextEditor field;
    // Design coordinates: at a scale of 0.78 the field is 156 pixels wide on screen, so the second
    // click, 10 pixels right of its centre, still lands inside.
    field.setBounds (300, 690, 200, 24);
    editor->content.addAndMakeVisible (field);

    ASSERT_TRUE (xdotool ("mousemove " + at (centre (editor->bandFreqKnobs[0])) + " click 1"));
    EXPECT_TRUE (await ([&] { return juce::Component::getCurrentlyFocusedComponent() == editor.get(); }));
    ASSERT_TRUE (xdotool ("mousemove " + at (centre (editor->hpfKey)) + " click 1"));
    pump (200);
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), editor.get()) << "a key takes no focus";

    ASSERT_TRUE (xdotool ("mousemove " + at (centre (field)) + " click 1"));
    EXPECT_TRUE (await ([&] { return field.hasKeyboardFocus (false); }));
    ASSERT_TRUE (xdotool ("mousemove " + at (centre (field) + juce::Point<int> (10, 0)) + " click 1"));
    pump (200);
    EXPECT_TRUE (field.hasKeyboardFocus (false)) << "a text field keeps its focus";

    // Before the window counts as shown, clicks move no focus.
    editor->content.removeChildComponent (&field);
    // Stopped first, so that no tick can change windowShown after it is set by hand.
    EditorTestAccess::stopTimer (*editor);
    editor->windowShown = false;
    juce::Component elsewhere;
    elsewhere.setWantsKeyboardFocus (true);
    editor->content.addAndMakeVisible (elsewhere);
    // Takes the focus off the editor first; otherwise the check below could not tell whether the
    // click had moved it there.
    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (xdotool ("mousemove " + at (centre (editor->bandWidthKnobs[1])) + " click 1"));
    pump (200);
    EXPECT_NE (juce::Component::getCurrentlyFocusedComponent(), editor.get());
    editor->content.removeChildComponent (&elsewhere);
}

TEST_F (EditorWindow, TooltipsDrawThroughTheKitsLook)
{
    // X shows tips only for the foreground process: focus the window first.
    editor->toFront (true);
    ASSERT_TRUE (xdotool ("mousemove " + at (editor->getScreenPosition() + juce::Point<int> (430, 545)) + " click 1"));
    pump (200);

    auto& knob = editor->bandGainKnobs[2];
    const auto text = knob.getTooltip();
    const auto pointer = centre (knob);
    // Two moves one pixel apart, so a movement arrives even if the pointer is already at the
    // centre. The expected bounds below use the second position.
    ASSERT_TRUE (xdotool ("mousemove " + at (pointer) + " mousemove " + at (pointer + juce::Point<int> (1, 1))));
    ASSERT_TRUE (await ([&] { return editor->tooltipWindow.isVisible(); }, 3000)) << "no tip after hovering";
    EXPECT_EQ (editor->tooltipWindow.getTipFor (knob), text);
    // As a child of the editor the tip is drawn into the editor's snapshot, and its bounds in the
    // parent are snapshot pixels.
    EXPECT_EQ (editor->tooltipWindow.getParentComponent(), editor.get());
    EXPECT_FALSE (editor->tooltipWindow.isOpaque());

    auto& look = editor->look;
    EXPECT_EQ (&editor->tooltipWindow.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&look));
    const auto expected = look.getTooltipBounds (text, editor->getLocalPoint (nullptr, pointer + juce::Point<int> (1, 1)),
                                                 editor->getLocalBounds());
    EXPECT_EQ (editor->tooltipWindow.getWidth(), expected.getWidth());
    EXPECT_EQ (editor->tooltipWindow.getHeight(), expected.getHeight());

    // The rounded corners show what is under the tip, never a black square.
    const auto tip = editor->tooltipWindow.getBoundsInParent();
    const auto withTip = snapshot (*editor);
    editor->tooltipWindow.setVisible (false);
    const auto without = snapshot (*editor);
    EXPECT_EQ (withTip.getPixelAt (tip.getX(), tip.getY()), without.getPixelAt (tip.getX(), tip.getY()));
    // getRight and getBottom lie one past the last pixel, hence the - 1.
    EXPECT_EQ (withTip.getPixelAt (tip.getRight() - 1, tip.getBottom() - 1),
               without.getPixelAt (tip.getRight() - 1, tip.getBottom() - 1));
    writePng (withTip, "editor-tooltip-780.png");
}

TEST_F (EditorWindow, TheCornerResizerKeepsTheAspect)
{
    const auto corner = editor->getScreenBounds().getBottomRight() - juce::Point<int> (4, 4);
    // The drag follows the aspect: 780 + 220 = 1000, and 158 is about 220 x 0.72. It starts 4
    // pixels inside the corner so that it grabs the resizer.
    ASSERT_TRUE (xdotool ("mousemove " + at (corner) + " mousedown 1 sleep 0.05 mousemove "
                          + at (corner + juce::Point<int> (110, 79)) + " sleep 0.05 mousemove "
                          + at (corner + juce::Point<int> (220, 158)) + " sleep 0.1 mouseup 1"));
    EXPECT_TRUE (await ([&] { return editor->getWidth() > 900; })) << editor->getBounds().toString();
    EXPECT_NEAR (editor->getWidth(), 1000, 3);
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1000.0 / 720.0, 0.005);
    EXPECT_EQ (proc.editorWidth.load(), editor->getWidth());
    EXPECT_NEAR (editor->content.getTransform().mat00, editor->getWidth() / 1000.0f, 1.0e-6);

    // Far beyond the limits: 2000 x 1440 at most.
    const auto corner2 = editor->getScreenBounds().getBottomRight() - juce::Point<int> (4, 4);
    ASSERT_TRUE (xdotool ("mousemove " + at (corner2) + " mousedown 1 sleep 0.05 mousemove "
                          + at (corner2 + juce::Point<int> (-900, -900)) + " sleep 0.1 mouseup 1"));
    // From about 1000 wide, 900 pixels inwards would leave 100; the width stops at 600 instead,
    // and 600 x 0.72 = 432.
    EXPECT_TRUE (await ([&] { return editor->getWidth() == 600; })) << editor->getBounds().toString();
    EXPECT_EQ (editor->getHeight(), 432);
}

TEST_F (EditorWindow, NoFrameworkSplashAppears)
{
    pump (500);
    // A std::function, because the lambda has to call itself to walk the whole component tree.
    std::function<bool (juce::Component&)> hasSplash = [&] (juce::Component& c)
    {
        if (dynamic_cast<juce::JUCESplashScreen*> (&c) != nullptr)
            return true;
        for (auto* child : c.getChildren())
            if (hasSplash (*child))
                return true;
        return false;
    };
    EXPECT_FALSE (hasSplash (*editor));
    const auto shot = snapshot (*editor);
    // Bottom right, left of the corner resizer, below the DYN SPEED legend.
    const auto p = editor->getLocalPoint (&editor->content, juce::Point<int> (960, 712));
    EXPECT_TRUE (kittest::colourNear (shot.getPixelAt (p.x, p.y), brellinui::col::panel, 8));
}
} // namespace
