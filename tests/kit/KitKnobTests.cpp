// The kit's knob on a real parameter through a SliderAttachment: its preset
// settings, drags with and without Shift, typed values, and gestures.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

namespace
{
using namespace kittest;

// Joins a real knob to the processor's "input" parameter and calls the mouse handlers directly,
// without a window. A test picks a starting value with setInput, acts through drag or type, then
// reads the parameter back with raw.
class KitKnob : public ProcessorFixture
{
protected:
    KitKnob()
    {
        knob.setLookAndFeel (&look);
        knob.setBounds (0, 0, 90, 120);
    }
    ~KitKnob() override
    {
        // The attachment holds a reference to the knob, so it goes first, while the knob is still
        // whole.
        attachment.reset();
        knob.setLookAndFeel (nullptr);
    }

    // One drag: press at the knob's middle, move up by the given steps, release.
    void drag (std::initializer_list<float> stepsUp, juce::ModifierKeys mods)
    {
        const juce::Point<float> start (45.0f, 50.0f);
        knob.mouseDown (mouseAt (knob, start, mods));
        auto at = start;
        for (auto step : stepsUp)
        {
            // y grows downwards, so a positive step moves the mouse up and raises the value, and a
            // negative one lowers it.
            at.y -= step;
            knob.mouseDrag (mouseAt (knob, at, mods, start, true));
        }
        knob.mouseUp (mouseAt (knob, at, mods.withoutMouseButtons(), start, true));
    }

    // JUCE's Slider has no accessor for its text box, so the box is looked up among the children;
    // null when the knob has none.
    juce::Label* valueBox()
    {
        for (auto* child : knob.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                return l;
        return nullptr;
    }

    void type (const juce::String& text)
    {
        auto* box = valueBox();
        ASSERT_NE (box, nullptr);
        box->showEditor();
        auto* editor = box->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        // Passing false keeps the typed text, so closing the editor commits it. The setText call
        // above sends no change message, which leaves this as the moment of entry.
        box->hideEditor (false);
    }

    void setInput (float db)
    {
        auto& p = param ("input");
        p.setValueNotifyingHost (p.convertTo0to1 (db));
        // With the history emptied here, undoSteps counts what the test does next and not this
        // preparation.
        processor.undo->undoManager.clearUndoHistory();
    }

    // The order of these three members matters: the knob must exist before the attachment that
    // takes it by reference, and the look must outlive the knob that points to it.
    tolvikui::Look look;
    tolvikui::Knob knob { true, "Input gain" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, "input", knob);
};

TEST_F (KitKnob, PresetSettings)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    const auto rotary = knob.getRotaryParameters();
    // JUCE measures these angles clockwise from the top. The sweep is 1.5 pi, or 270 degrees, and
    // its middle is 2 pi, so the centre of the range points straight up.
    EXPECT_EQ (rotary.startAngleRadians, 1.25f * pi);
    EXPECT_EQ (rotary.endAngleRadians, 2.75f * pi);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.isTextBoxEditable());
    EXPECT_EQ (knob.getTextBoxWidth(), 86);
    EXPECT_EQ (knob.getTextBoxHeight(), 24);
    EXPECT_EQ (knob.getMouseDragSensitivity(), 220);
    EXPECT_FALSE (knob.getVelocityBasedMode());
    // Velocity mode is off by default but a modifier key may swap it in, which the Shift drag test
    // depends on.
    EXPECT_TRUE (knob.getVelocityModeIsSwappable());
    EXPECT_DOUBLE_EQ (knob.getVelocitySensitivity(), 0.6);
    EXPECT_EQ (knob.getVelocityThreshold(), 1);
    EXPECT_DOUBLE_EQ (knob.getVelocityOffset(), 0.08);
    EXPECT_TRUE ((bool) knob.getProperties()["bipolar"]);
    EXPECT_TRUE (knob.bipolar);
    EXPECT_EQ (knob.getTooltip(), "Input gain");

    tolvikui::Knob unipolar (false, "Output");
    EXPECT_FALSE ((bool) unipolar.getProperties()["bipolar"]);
}

TEST_F (KitKnob, PlainDragIsAbsoluteAt220PixelsForTheRange)
{
    // Positive steps go up. The 300 px row would reach about 49 dB if nothing held it at 18.
    const struct { float from; std::initializer_list<float> steps; float to; } rows[] = {
        { 0.0f, { 55.0f }, 9.0f },                    // a quarter of 220 px: a quarter of 36 dB
        { 0.0f, { 10.0f, 20.0f, 25.0f }, 9.0f },      // the same distance in steps
        { 18.0f, { -220.0f }, -18.0f },               // the whole range down
        { -18.0f, { 110.0f, 110.0f }, 18.0f },
        { 0.0f, { 300.0f }, 18.0f },                  // stops at the end
        { 0.0f, { 22.0f, -22.0f }, 0.0f },            // there and back
    };

    for (const auto& r : rows)
    {
        setInput (r.from);
        drag (r.steps, leftButton);
        EXPECT_NEAR (raw ("input"), r.to, 1.0e-4f) << "from " << r.from;
    }
}

TEST_F (KitKnob, ShiftDragUsesTheVelocitySettings)
{
    // JUCE's velocity step for a move of d pixels (threshold 1, offset 0.08,
    // sensitivity 0.6, at least 200 px for the top speed), as a share of the range.
    const auto share = [] (float d)
    {
        // For d = 220 the inner jmin caps at 0.5, the sine is 0 and the share is 0.12: 4.32 dB of
        // 36, which rounds to 4.3. The cap is reached from 85 px on, so 110 px gives the same.
        const double pi = juce::MathConstants<double>::pi;
        return 0.2 * 0.6 * (1.0 + std::sin (pi * (1.5 + juce::jmin (0.5, 0.08 + juce::jmax (0.0, d - 1.0) / 200.0))));
    };

    setInput (0.0f);
    drag ({ 220.0f }, leftButtonWithShift);
    const float fast = raw ("input");
    EXPECT_NEAR (fast, std::round (36.0 * share (220.0f) * 10.0) / 10.0, 1.0e-4);
    EXPECT_LT (fast, 18.0f) << "a Shift drag moves less than the plain drag of 220 px would";

    setInput (0.0f);
    drag ({ 110.0f }, leftButtonWithShift);
    EXPECT_NEAR (raw ("input"), fast, 1.0e-4f) << "past the top speed, the distance no longer matters";

    setInput (0.0f);
    // Each 1 px move is worth about 0.136 dB, and ten add up to 1.36, which rounds to 1.4.
    // Rounding after each move would give 1.0 instead, so the fractions have to accumulate through
    // the drag.
    drag ({ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, leftButtonWithShift);
    EXPECT_NEAR (raw ("input"), std::round (36.0 * 10.0 * share (1.0f) * 10.0) / 10.0, 1.0e-4)
        << "the offset keeps even 1 px moves going";
}

TEST_F (KitKnob, EachDragIsOneUndoableGesture)
{
    setInput (0.0f);
    // Made after setInput, so the counts cover the drag alone.
    GestureCount gestures (param ("input"));
    drag ({ 10.0f, 10.0f, 10.0f }, leftButton);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (undoSteps(), 1);

    ASSERT_TRUE (processor.undo->undoStep());
    EXPECT_NEAR (raw ("input"), 0.0f, 1.0e-4f);
    EXPECT_NEAR ((float) knob.getValue(), 0.0f, 1.0e-4f) << "the knob follows the undo";
}

TEST_F (KitKnob, TypedValuesInTheValueBox)
{
    const struct { const char* typed; float value; } rows[] = {
        { "6.5", 6.5f }, { "-3", -3.0f }, { "+2.3 dB", 2.3f }, { "25", 18.0f }, { "-40", -18.0f },
    };
    for (const auto& r : rows)
    {
        // Starting from 0 makes each typed value a real change; 25 and -40 are then held at the
        // ends of the range.
        setInput (0.0f);
        GestureCount gestures (param ("input"));
        type (r.typed);
        EXPECT_NEAR (raw ("input"), r.value, 1.0e-4f) << r.typed;
        EXPECT_EQ (gestures.begins, 1) << r.typed;
        EXPECT_EQ (undoSteps(), 1) << r.typed;
    }
}

TEST_F (KitKnob, EnteringAndLeavingRepaintTheWholeKnob)
{
    auto* repaints = new RepaintCount();
    // JUCE drops repaints of an invisible component, and a new component starts invisible. The
    // count is zeroed below so that this preparation is left out.
    knob.setVisible (true);
    knob.setCachedComponentImage (repaints);
    repaints->whole = 0;

    knob.mouseEnter (mouseAt (knob, { 45.0f, 40.0f }));
    EXPECT_EQ (repaints->whole, 1);
    knob.mouseExit (mouseAt (knob, { 200.0f, 40.0f }));
    EXPECT_EQ (repaints->whole, 2);
    // The knob owns the counter once it is installed, so this call deletes it and repaints must
    // not be used afterwards.
    knob.setCachedComponentImage (nullptr);
}
} // namespace
