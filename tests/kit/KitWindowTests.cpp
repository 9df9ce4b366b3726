// The kit's widgets in a real window, driven by the X pointer and keyboard:
// a drag on the knob, clicks on the selector and the link, typing into the
// knob's value box, and the hovered drawings.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

namespace
{
using namespace kittest;
namespace c = tolvikui::colours;

// Blocks until xdotool has exited, and no messages are handled meanwhile: the events it sends wait
// in the queue until the test pumps. The arguments go through the shell, so text with spaces or
// special characters needs quotes. A missing tool gives a non-zero status and so false.
bool xdotool (const juce::String& args)
{
    return std::system (("xdotool " + args).toRawUTF8()) == 0;
}

juce::String at (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }

// Each test gets a fresh processor, panel and set of widgets. The members are destroyed in reverse
// order, so the look, declared first, outlives the components that draw with it, and the
// attachment goes before the knob it listens to.
class KitWindow : public ProcessorFixture
{
protected:
    struct Panel : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (c::bg); }
    };

    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "needs an X display";

        panel.addAndMakeVisible (knob);
        panel.addAndMakeVisible (selector);
        panel.addAndMakeVisible (link);
        panel.addAndMakeVisible (combo);
        // Set after the children are in, so the knob remakes its value box with
        // the kit's look (a slider does not notice a new parent's look).
        panel.setLookAndFeel (&look);
        // The widgets are kept apart, so a pointer position belongs to one of them. The tests'
        // local coordinates rely on these sizes.
        knob.setBounds (20, 20, 90, 120);
        selector.setBounds (140, 40, 200, 30);
        link.setBounds (370, 43, 40, 24);
        combo.setBounds (140, 110, 160, 30);
        // Gives the knob the parameter's range and current value, and from here on moves of the
        // knob reach the parameter as gestures.
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, "input", knob);

        panel.setBounds (120, 120, 440, 170);
        panel.addToDesktop (0);
        panel.setVisible (true);
        // The window needs time to be mapped and painted before xdotool can aim at it.
        pump (400);
        ASSERT_NE (panel.getPeer(), nullptr);
        // Whatever the set-up put in the history is dropped, so undoSteps() counts only what the
        // test does.
        processor.undo->undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp has skipped, when there is no window to take
        // down.
        if (! haveDisplay())
            return;
        attachment.reset();
        panel.removeFromDesktop();
        // A look must not be destroyed while a component still refers to it.
        panel.setLookAndFeel (nullptr);
        // The panel opens at (120, 120), so a pointer parked here leaves the next test's widgets
        // unhovered at the start.
        xdotool ("mousemove 5 5");
        pump (50);
    }

    // Waits, pumping messages, until the condition holds or a second passes.
    template <typename Condition>
    bool await (Condition&& condition)
    {
        // 40 rounds of 25 ms make the second. The condition is tested before each wait, so one
        // that already holds costs no time, and once more after the last wait.
        for (int i = 0; i < 40; ++i)
        {
            if (condition())
                return true;
            pump (25);
        }
        return condition();
    }

    juce::Point<int> screen (juce::Component& c, juce::Point<int> local) { return c.localPointToGlobal (local); }

    tolvikui::Look look;
    Panel panel;
    tolvikui::Knob knob { true, "Input gain" };
    tolvikui::ChoiceSelector selector { param ("voicing"), { "CLEAN", "MUSICAL" }, "Voicing" };
    tolvikui::LinkGlyph link { param ("link") };
    juce::ComboBox combo;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

TEST_F (KitWindow, DraggingTheKnobUpByAQuarterOf220PixelsAddsAQuarterOfTheRange)
{
    ASSERT_NEAR (raw ("input"), 0.0f, 1.0e-4f);
    // Halfway across the 90 px wide knob and above its value box.
    const auto start = screen (knob, { 45, 45 });
    // Three moves with pauses reach the window as separate drag events. They end 55 px up, a
    // quarter of 220, and the expected 9 is a quarter of a range 36 wide.
    ASSERT_TRUE (xdotool ("mousemove " + at (start) + " mousedown 1 sleep 0.05"
                          + " mousemove " + at (start - juce::Point<int> (0, 20)) + " sleep 0.05"
                          + " mousemove " + at (start - juce::Point<int> (0, 40)) + " sleep 0.05"
                          + " mousemove " + at (start - juce::Point<int> (0, 55)) + " sleep 0.05 mouseup 1"));
    // The value arrives before the button is released. Waiting for the release as well lets the
    // gesture end before the undo steps are counted.
    EXPECT_TRUE (await ([&] { return std::abs (raw ("input") - 9.0f) < 1.0e-4f && ! knob.isMouseButtonDown(); }))
        << "input is " << raw ("input");
    EXPECT_EQ (undoSteps(), 1) << "the drag is one gesture";
}

TEST_F (KitWindow, ClicksSetTheVoicingAndToggleTheLink)
{
    ASSERT_EQ (raw ("voicing"), 0.0f);
    ASSERT_GT (raw ("link"), 0.5f);

    // x = 150 of 200 lies in the right half, over the second choice, index 1.
    ASSERT_TRUE (xdotool ("mousemove " + at (screen (selector, { 150, 15 })) + " click 1"));
    EXPECT_TRUE (await ([&] { return raw ("voicing") == 1.0f; }));
    EXPECT_EQ (selector.current, 1);

    ASSERT_TRUE (xdotool ("mousemove " + at (screen (link, { 20, 12 })) + " click 1"));
    EXPECT_TRUE (await ([&] { return raw ("link") < 0.5f; }));
    EXPECT_EQ (link.state, 0);
    EXPECT_EQ (undoSteps(), 2);

    // Pressed on the link, released off it: nothing.
    ASSERT_TRUE (xdotool ("mousemove " + at (screen (link, { 20, 12 })) + " mousedown 1 sleep 0.05 mousemove "
                          + at (screen (link, { 80, 12 })) + " sleep 0.05 mouseup 1"));
    // No change is expected, so there is no condition to await. The fixed wait gives a wrong
    // toggle time to show.
    pump (200);
    EXPECT_LT (raw ("link"), 0.5f);
}

TEST_F (KitWindow, TypingIntoTheValueBox)
{
    // A juce::Slider keeps its text box as a Label child and has no accessor for it, so it is
    // found by type.
    juce::Label* box = nullptr;
    for (auto* child : knob.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            box = l;
    ASSERT_NE (box, nullptr);

    ASSERT_TRUE (xdotool ("mousemove " + at (box->getScreenBounds().getCentre()) + " click 1"));
    ASSERT_TRUE (await ([&] { return box->getCurrentTextEditor() != nullptr; }));
    // The label owns the editor and deletes it when editing ends, so this pointer must not be used
    // after Return is sent.
    auto* editor = box->getCurrentTextEditor();
    // Without the focus the keys typed below would go elsewhere.
    ASSERT_TRUE (await ([&] { return editor->hasKeyboardFocus (true); }));

    // Being edited: the kit's well behind the text and an orange outline.
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
    expectPixels (shot, { { "outline", 0, editor->getHeight() / 2, c::orange },
                          { "well", 3, editor->getHeight() / 2, c::well } });

    // Selecting everything first makes the typed number replace the old text instead of joining
    // it.
    ASSERT_TRUE (xdotool ("key ctrl+a type --delay 20 '6.5'"));
    ASSERT_TRUE (xdotool ("key Return"));
    EXPECT_TRUE (await ([&] { return std::abs (raw ("input") - 6.5f) < 1.0e-4f; })) << "input is " << raw ("input");
    EXPECT_EQ (undoSteps(), 1);
}

TEST_F (KitWindow, HoverShowsTheLitVariants)
{
    // The sample point and its colour are worked out from the look's own layout, so they follow
    // the knob's size. The constants repeat the drawing's geometry and must change with it.
    const auto layout = look.getSliderLayout (knob);
    const auto area = layout.sliderBounds;
    const float cx = (float) area.getX() + (float) area.getWidth() * 0.5f;
    const float cy = (float) area.getY() + (float) area.getHeight() * 0.5f;
    const float r = (float) juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - 3.0f;
    // The ring takes 17 % of the radius but at least 6 px: r = 40 gives 40 - 2 - 6.8 = 31.2, and r
    // = 30 gives 30 - 2 - 6 = 22.
    const float rb = r - 2.0f - juce::jmax (0.17f * r, 6.0f);
    const int px = juce::roundToInt (cx + 0.3f * rb), py = (int) (cy - 0.5f * rb);
    // The body's gradient runs from 0.6 rb above the centre to rb below it, 1.6 rb in all, and is
    // read at the pixel's middle. With rb = 31.2 and cy = 50, py is 34 and t is (34.5 - 31.28) /
    // 49.92, about 0.06.
    const float t = ((float) py + 0.5f - (cy - 0.6f * rb)) / (1.6f * rb);
    const auto bodyAt = [t] (juce::uint32 top) { return juce::Colour (top).interpolatedWith (juce::Colour (0xff1a1a18u), t); };

    // A snapshot paints the knob anew in its present state, so there is no need to wait for a
    // repaint on screen.
    const auto knobShot = [&] { return knob.createComponentSnapshot (knob.getLocalBounds()); };
    expectPixels (knobShot(), { { "body top", px, py, bodyAt (0xff2a2a27u), 3 } });

    ASSERT_TRUE (xdotool ("mousemove " + at (screen (knob, { px, py }))));
    ASSERT_TRUE (await ([&] { return knob.isMouseOver(); }));
    expectPixels (knobShot(), { { "hovered body top", px, py, bodyAt (0xff31312eu), 3 } });

    ASSERT_TRUE (xdotool ("mousemove " + at (screen (selector, { 150, 10 }))));
    EXPECT_TRUE (await ([&] { return selector.hover == 1; }));

    ASSERT_TRUE (xdotool ("mousemove " + at (screen (link, { 15, 8 }))));
    ASSERT_TRUE (await ([&] { return link.isMouseOver(); }));
    expectPixels (link.createComponentSnapshot (link.getLocalBounds()),
                  { { "hovered link", 15, 8, c::orange.brighter (0.2f) } });

    ASSERT_TRUE (xdotool ("mousemove 5 5"));
    EXPECT_TRUE (await ([&] { return selector.hover == -1 && ! knob.isMouseOver(); }));
    expectPixels (knobShot(), { { "body top again", px, py, bodyAt (0xff2a2a27u), 3 } });
}
TEST_F (KitWindow, ComboBoxLightsUnderTheMouseAndWithTheFocus)
{
    const auto shot = [&] { return combo.createComponentSnapshot (combo.getLocalBounds()); };
    expectPixels (shot(), { { "cell", 3, 15, c::cell }, { "outline", 80, 0, c::line } });

    ASSERT_TRUE (xdotool ("mousemove " + at (screen (combo, { 60, 15 }))));
    // The combo box's text label lies under the pointer, so children have to count as part of the
    // box.
    ASSERT_TRUE (await ([&] { return combo.isMouseOver (true); }));
    auto hovered = shot();
    expectPixels (hovered, { { "cell under the mouse, over its text label", 3, 15, c::cellHover },
                             { "outline", 80, 0, c::line } });
    // The chevron's strongest pixel near its point is a near-full mix of the
    // hovered cell and the text colour.
    const juce::Rectangle<int> point (142, 15, 5, 4);
    const auto strongest = strongestInk (hovered, point, c::cellHover);
    for (int y = point.getY(); y < point.getBottom(); ++y)
        for (int x = point.getX(); x < point.getRight(); ++x)
            if (hovered.getPixelAt (x, y) == strongest)
            {
                const auto ink = inkAt (hovered, x, y, c::cellHover, c::text);
                EXPECT_GT (ink.coverage, 0.75f);
                EXPECT_LT (ink.offLine, 4.0f);
            }

    combo.grabKeyboardFocus();
    ASSERT_TRUE (await ([&] { return combo.hasKeyboardFocus (true); }));
    // The pointer still rests on the box, so the hovered cell colour, at half strength in an edge
    // pixel, lies under orange at 178 of 255, about 70 %.
    const auto focusRing = over (juce::Colours::transparentBlack.overlaidWith (c::cellHover.withAlpha (0.5f)),
                                 c::orange.withAlpha ((juce::uint8) 0xb2));
    expectPixels (shot(), { { "outline with the focus", 80, 0, focusRing, 3 },
                            { "outline's side with the focus", 0, 15, focusRing, 3 } });
}
} // namespace
