// The kit's link toggle on the real input/output link switch: releases
// inside toggle it as one gesture, and its two drawings.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

namespace
{
using namespace kittest;
namespace c = tolvikui::colours;

// Works on the processor's "link" parameter. Each test sets the switch first and builds its own
// glyph afterwards, so the glyph's first state comes from the parameter and later changes come
// from the simulated mouse or from undo.
class KitLinkGlyph : public ProcessorFixture
{
protected:
    void setLink (bool on)
    {
        auto& p = param ("link");
        p.setValueNotifyingHost (on ? 1.0f : 0.0f);
        // Emptying the history lets a test expect exactly one undo step from a toggle.
        processor.undo->undoManager.clearUndoHistory();
    }

    // The press is fixed at the centre of a 40 x 24 glyph, so the release point alone decides the
    // outcome. The last argument marks the mouse as moved when the two points differ.
    void pressAndRelease (tolvikui::LinkGlyph& glyph, juce::Point<float> release)
    {
        const juce::Point<float> press (20.0f, 12.0f);
        glyph.mouseDown (mouseAt (glyph, press, leftButton));
        glyph.mouseUp (mouseAt (glyph, release, {}, press, release != press));
    }
};

TEST_F (KitLinkGlyph, FollowsTheSwitchFromTheStart)
{
    setLink (false);
    tolvikui::LinkGlyph off (param ("link"));
    EXPECT_EQ (off.state, 0);
    // The second glyph is built after this change and hears of no further one, so its state of 1
    // has to be read during construction.
    setLink (true);
    tolvikui::LinkGlyph on (param ("link"));
    EXPECT_EQ (on.state, 1);
}

TEST_F (KitLinkGlyph, ReleaseInsideTogglesOutsideDoesNothing)
{
    // The area is half open: 0 is inside, while x = 40 and y = 24 are not. The fractional rows
    // rule out whole-number shortcuts: truncating -0.5 to 0 would let it in, and rounding 39.5 to
    // 40 would shut it out.
    const struct { float x, y; bool toggles; } rows[] = {
        { 20.0f, 12.0f, true }, { 0.0f, 0.0f, true }, { 39.5f, 23.5f, true },
        { 40.0f, 12.0f, false },   // the far edges are outside
        { 20.0f, 24.0f, false }, { -1.0f, 12.0f, false }, { 20.0f, -0.5f, false }, { 90.0f, 60.0f, false },
    };
    for (const auto& r : rows)
    {
        setLink (true);
        tolvikui::LinkGlyph glyph (param ("link"));
        glyph.setSize (40, 24);
        GestureCount gestures (param ("link"));

        pressAndRelease (glyph, { r.x, r.y });
        // The link starts on, so a toggle leaves it off and an ignored release leaves it on.
        EXPECT_EQ (raw ("link") > 0.5f, ! r.toggles) << r.x << ", " << r.y;
        EXPECT_EQ (glyph.state, r.toggles ? 0 : 1) << r.x << ", " << r.y;
        EXPECT_EQ (gestures.begins, r.toggles ? 1 : 0) << r.x << ", " << r.y;
        EXPECT_EQ (gestures.ends, r.toggles ? 1 : 0) << r.x << ", " << r.y;
    }
}

TEST_F (KitLinkGlyph, PressAloneChangesNothing)
{
    setLink (true);
    tolvikui::LinkGlyph glyph (param ("link"));
    glyph.setSize (40, 24);
    GestureCount gestures (param ("link"));
    // No release follows, since the toggle and its gesture belong to mouseUp; a press must leave
    // both untouched.
    glyph.mouseDown (mouseAt (glyph, { 20.0f, 12.0f }, leftButton));
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (glyph.state, 1);
}

TEST_F (KitLinkGlyph, ToggleIsOneUndoStepAndUndoUpdatesTheGlyph)
{
    setLink (true);
    tolvikui::LinkGlyph glyph (param ("link"));
    glyph.setSize (40, 24);

    pressAndRelease (glyph, { 20.0f, 12.0f });
    EXPECT_EQ (glyph.state, 0);
    EXPECT_EQ (undoSteps(), 1);

    ASSERT_TRUE (processor.undo->undoStep());
    EXPECT_GT (raw ("link"), 0.5f);
    EXPECT_EQ (glyph.state, 1) << "undo reaches the glyph through its attachment";
    // Redo runs the same way round as undo: the parameter changes first and the glyph follows,
    // without any mouse event.
    ASSERT_TRUE (processor.undo->redoStep());
    EXPECT_LT (raw ("link"), 0.5f);
    EXPECT_EQ (glyph.state, 0);
}

TEST_F (KitLinkGlyph, LinkedOverlapsAndGlowsUnlinkedStandsApart)
{
    // An opaque backdrop lets the translucent glow be worked out as one exact colour.
    const juce::Colour backdrop { 0xff303030u };
    for (bool linked : { true, false })
    {
        setLink (linked);
        tolvikui::LinkGlyph glyph (param ("link"));
        glyph.setSize (40, 24);   // centre (20, 12)
        const auto image = render (40, 24, backdrop, [&] (juce::Graphics& g) { glyph.paint (g); });
        SCOPED_TRACE (linked ? "linked" : "unlinked");

        const auto glow = over (backdrop, c::orange.withAlpha ((juce::uint8) 0x2e));
        if (linked)
        {
            // Columns 15 and 24 have their pixel centres 4.5 px either side of x = 20, and rows 8
            // and 15 lie 3.5 px either side of y = 12. The centre shows plain glow, so the links
            // are outlines without a fill.
            expectPixels (image, {
                { "glow", 20, 4, glow },
                { "left link's top edge", 15, 8, c::orange },
                { "right link's top edge", 24, 8, c::orange },
                { "left link's bottom edge", 15, 15, c::orange },
                { "inside the overlap", 20, 12, glow },
                { "outside the glow", 2, 12, backdrop },
            });
        }
        else
        {
            // The sampled columns are now 12 and 27, 7.5 px from the centre on each side, so the
            // links must have moved apart. Their insides show the backdrop, with neither glow nor
            // fill.
            expectPixels (image, {
                { "no glow", 20, 4, backdrop },
                { "left link's top edge", 12, 8, c::mute },
                { "right link's top edge", 27, 8, c::mute },
                { "right link's bottom edge", 27, 15, c::mute },
                { "inside the left link", 12, 12, backdrop },
            });
        }
    }
}
} // namespace
