// The DYN keys: the key toggles DYN in one gesture; the sliders jump, drag
// (fine with Shift), nudge with the wheel and reset on a double-click, only
// while DYN is on (the reset also while off, without a gesture); the five
// tooltips; and a gesture left open is closed when the control goes.
#include "widgets/DynKeys.h"
#include "widgets/ConsoleTestSupport.h"
#include "engine/ParameterIds.h"

namespace
{
using namespace consoletest;

// A press with Shift held carries both flags, so the button has to be named along with the
// modifier.
const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

// Binds a 120 x 100 control to band index 2, the same band that set, get and bandParam address. A
// test that changes keys.selected no longer reads what the control writes.
struct DynKeysTest : ProcessorFixture
{
    DynKeysTest()
    {
        keys.setSize (120, 100);   // key 30 high; sensitivity track at y 52, speed at 79
        keys.selected = 2;
    }

    // Takes the plain value and converts it, because setValueNotifyingHost expects 0 to 1. It
    // opens no gesture, so a GestureCount on the same parameter does not count it.
    void set (const char* name, float v)
    {
        auto* p = processor.apvts.getParameter (vantic::bandId (2, name));
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    // The raw value is in the parameter's own units, so results compare directly with what was
    // passed to set.
    float get (const char* name) { return processor.apvts.getRawParameterValue (vantic::bandId (2, name))->load(); }
    juce::RangedAudioParameter& bandParam (const char* name) { return *processor.apvts.getParameter (vantic::bandId (2, name)); }

    // A member of the derived fixture, so it is built after the base's processor and destroyed
    // before it.
    vtcui::DynKeys keys { processor };
};

TEST_F (DynKeysTest, KeyTogglesDynAsOneGesture)
{
    GestureCount gestures (bandParam ("dyn"));
    // No release is sent in this test: the press alone has to open and close the gesture, or the
    // end count would lag behind.
    press (keys, { 60.0f, 10.0f });
    EXPECT_EQ (get ("dyn"), 1.0f);
    EXPECT_EQ (undoSteps(), 1);
    press (keys, { 60.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (get ("dyn"), 0.0f) << "any button";
    EXPECT_EQ (undoSteps(), 2);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);
}

TEST_F (DynKeysTest, PressJumpsAndDragFollowsWithinOneGesture)
{
    set ("dyn", 1.0f);
    GestureCount gestures (bandParam ("dsens"));
    // The track starts at x 6 and is 108 px long, so 42 gives 36 / 108 = 0.333, stored as 0.33.
    press (keys, { 42.0f, 50.0f });
    EXPECT_FLOAT_EQ (get ("dsens"), 0.33f) << "(42 - 6) / 108 to hundredths";
    // The helper takes the press point first and the current point second. Here (200 - 6) / 108 is
    // about 1.8 and is held at 1.
    drag (keys, { 42.0f, 50.0f }, { 200.0f, 50.0f });
    EXPECT_EQ (get ("dsens"), 1.0f) << "clamped at the end";
    drag (keys, { 42.0f, 50.0f }, { 60.0f, 50.0f });
    EXPECT_FLOAT_EQ (get ("dsens"), 0.5f);
    release (keys, { 60.0f, 50.0f });
    // The press and both drags share one gesture that ends at the release, so the host sees a
    // single edit.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_FALSE (keys.dragging);
}

TEST_F (DynKeysTest, ShiftPressStaysAndDragsFine)
{
    set ("dyn", 1.0f);
    set ("dspeed", 0.4f);
    press (keys, { 60.0f, 80.0f }, shiftLeft);
    EXPECT_FLOAT_EQ (get ("dspeed"), 0.4f) << "a Shift press does not jump";
    // Fine movement is 0.002 per pixel: 50 px add 0.1 to the 0.4 the slider had at the press.
    drag (keys, { 60.0f, 80.0f }, { 110.0f, 80.0f }, shiftLeft);
    EXPECT_FLOAT_EQ (get ("dspeed"), 0.5f) << "+0.10 for 50 px";
    // Shift is up for this move. Following the pointer would give (110.4 - 6) / 108 = 0.97, so 0.5
    // shows that the mode is fixed by the press.
    drag (keys, { 60.0f, 80.0f }, { 110.4f, 80.0f }, leftButton);
    EXPECT_FLOAT_EQ (get ("dspeed"), 0.5f) << "a drag begun with Shift stays fine";
    release (keys, { 110.0f, 80.0f });
}

TEST_F (DynKeysTest, ShiftDuringAPlainDragStepsFinelyFromThePress)
{
    set ("dyn", 1.0f);
    press (keys, { 60.0f, 80.0f });
    EXPECT_FLOAT_EQ (get ("dspeed"), 0.5f) << "(60 - 6) / 108";
    // The fine step counts from the value the press set: 0.5 + 25 x 0.002 = 0.55. Following the
    // pointer would give 0.74.
    drag (keys, { 60.0f, 80.0f }, { 85.4f, 80.0f }, shiftLeft);
    EXPECT_FLOAT_EQ (get ("dspeed"), 0.55f) << "25 whole pixels from the press";
    // With Shift up again a drag begun without it goes back to the pointer's place, and the fine
    // offset is dropped.
    drag (keys, { 60.0f, 80.0f }, { 110.0f, 80.0f }, leftButton);
    EXPECT_FLOAT_EQ (get ("dspeed"), 0.96f) << "(110 - 6) / 108, to hundredths";
    release (keys, { 110.0f, 80.0f });
}

TEST_F (DynKeysTest, WheelNudges)
{
    set ("dyn", 1.0f);
    // The plain step is 0.4 per unit of wheel movement, the fine one 0.08. Row two: dx is the
    // larger, so 0.5 - 0.5 x 0.4 = 0.3. Row three: 0.5 + 0.5 x 0.08 = 0.54. Row four would reach
    // 1.3 and stops at 1.
    const struct { float start, dx, dy; juce::ModifierKeys mods; float expected; } rows[] = {
        { 0.5f, 0.0f, 0.195f, {}, 0.58f },                              // 0.5 + 0.078, halves away
        { 0.5f, 0.5f, 0.1f, {}, 0.3f },                                 // mostly horizontal: minus dx
        { 0.5f, 0.0f, 0.5f, juce::ModifierKeys::shiftModifier, 0.54f }, // fine step
        { 0.9f, 0.0f, 1.0f, {}, 1.0f },                                 // clamped
    };
    for (const auto& r : rows)
    {
        set ("dsens", r.start);
        // Made after set and anew for each row, so the count covers one wheel event.
        GestureCount gestures (bandParam ("dsens"));
        wheel (keys, { 60.0f, 50.0f }, r.dx, r.dy, r.mods);
        EXPECT_FLOAT_EQ (get ("dsens"), r.expected) << r.start << " " << r.dx << " " << r.dy;
        EXPECT_EQ (gestures.begins, 1);
    }
}

TEST_F (DynKeysTest, WithDynOffTheSlidersIgnoreAllButTheReset)
{
    // DYN is left at its default, off. 0.2 differs from the reset value 0.5, so both an ignored
    // event and a reset can be told apart.
    set ("dsens", 0.2f);
    GestureCount gestures (bandParam ("dsens"));
    press (keys, { 100.0f, 50.0f });
    drag (keys, { 100.0f, 50.0f }, { 110.0f, 50.0f });
    release (keys, { 110.0f, 50.0f });
    wheel (keys, { 100.0f, 50.0f }, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (get ("dsens"), 0.2f);

    // The reset is the one slider action that works with DYN off. It writes without a gesture,
    // since no accepted press has opened one.
    keys.mouseDoubleClick (mouseAt (keys, { 100.0f, 50.0f }, leftButton));
    EXPECT_FLOAT_EQ (get ("dsens"), 0.5f);
    EXPECT_EQ (gestures.begins, 0) << "the reset has no gesture of its own";
    keys.mouseDoubleClick (mouseAt (keys, { 100.0f, 10.0f }, leftButton));
    EXPECT_EQ (get ("dyn"), 0.0f) << "a double-click on the key resets nothing";
}

TEST_F (DynKeysTest, DoubleClickWithDynOnJoinsTheSecondPress)
{
    set ("dyn", 1.0f);
    set ("dspeed", 0.9f);
    // Commits what the two set calls left pending, so the difference taken below covers just the
    // double-click.
    processor.undo->commitNow();
    const int before = undoSteps();
    // The framework's order for a double-click: down, up, down, double-click, up.
    press (keys, { 30.0f, 80.0f });
    release (keys, { 30.0f, 80.0f });
    press (keys, { 30.0f, 80.0f });
    // Arrives while the second press still holds its gesture, so the reset is recorded as part of
    // that press.
    keys.mouseDoubleClick (mouseAt (keys, { 30.0f, 80.0f }, leftButton));
    release (keys, { 30.0f, 80.0f });
    EXPECT_FLOAT_EQ (get ("dspeed"), 0.5f);
    // The first press jumps to 0.22 and may make one step; the second press and the reset make at
    // most one more.
    EXPECT_LE (undoSteps() - before, 2);
}

TEST_F (DynKeysTest, Tooltips)
{
    const struct { bool dyn; float y; const char* tip; } rows[] = {
        { false, 10.0f, "Make this band dynamic: it cuts this part of the sound only when it gets loud, like a compressor "
                        "working on just this band. It learns the band's usual level from what's playing." },
        { true, 10.0f, "DYN is on: this band also cuts, like a compressor on just this part of the sound, while it gets "
                       "louder than its usual level (its node glows blue then), on top of where you've set the band. "
                       "Click to switch off." },
        { false, 50.0f, "Switch DYN on first." },
        { false, 80.0f, "Switch DYN on first." },
        { true, 50.0f, "Sensitivity: how soon it starts cutting. Left (gentle): only on the loudest moments. Right "
                       "(eager): at the first sign. Drag or click; Shift for fine; scroll to nudge; double-click for "
                       "the middle." },
        { true, 80.0f, "Speed. Left (smooth): eases in and lets go slowly, for vocals and steady parts. Right (fast): "
                       "grabs and lets go quickly, so the front of each hit gets through, for drums. Double-click for "
                       "the middle." },
    };
    for (const auto& r : rows)
    {
        set ("dyn", r.dyn ? 1.0f : 0.0f);
        hoverAt (keys, { 60.0f, r.y });
        EXPECT_EQ (keys.getTooltip(), juce::String (r.tip)) << r.dyn << " " << r.y;
    }
    // With the pointer gone there is no zone left, and the text depends on DYN alone: nothing
    // while it is on, the hint while it is off.
    keys.mouseExit (mouseAt (keys, { 200.0f, 50.0f }));
    set ("dyn", 1.0f);
    EXPECT_EQ (keys.getTooltip(), juce::String()) << "off the control, DYN on";
    set ("dyn", 0.0f);
    EXPECT_EQ (keys.getTooltip(), juce::String ("Switch DYN on first."));
    // DYN is still off here, so the empty text shows that a missing band comes before the hint.
    keys.selected = -1;
    EXPECT_EQ (keys.getTooltip(), juce::String());
}

TEST_F (DynKeysTest, NoBandSelectedIsABlankClick)
{
    int blanks = 0;
    keys.onBlankClick = [&blanks] { ++blanks; };
    // Bands are 0 to 5. No selection (-1), the two filter nodes (6 and 7) and a number out of
    // range (12) are all treated as no band, and DYN is not written.
    for (int s : { -1, 6, 7, 12 })
    {
        keys.selected = s;
        press (keys, { 60.0f, 10.0f });
    }
    EXPECT_EQ (blanks, 4);
    EXPECT_EQ (get ("dyn"), 0.0f);
}

TEST_F (DynKeysTest, ConstructedForBandTwo)
{
    vtcui::DynKeys fresh { processor };
    // Band numbers count from zero, so 1 is the band shown to the user as 2.
    EXPECT_EQ (fresh.selected, 1);
}

TEST_F (DynKeysTest, GoingAwayMidDragClosesTheGesture)
{
    set ("dyn", 1.0f);
    GestureCount gestures (bandParam ("dsens"));
    {
        // Destroyed at the end of the inner scope with the button still down. The destructor has
        // to end the gesture, or the host would be left with an edit that never closes.
        vtcui::DynKeys doomed { processor };
        doomed.setSize (120, 100);
        doomed.selected = 2;
        press (doomed, { 42.0f, 50.0f });
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 0);
    }
    EXPECT_EQ (gestures.ends, 1);
}
} // namespace
