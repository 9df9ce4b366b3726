// The kit's choice selector on real choice parameters: key geometry,
// clicks as complete gestures, hover, and its drawing.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

namespace
{
using namespace kittest;
namespace c = tolvikui::colours;

// Lighter than all the key gradients, so a gap can be told from a key.
const juce::Colour bg { 0xff707070u };

class KitChoiceSelector : public ProcessorFixture
{
protected:
    // Clears the undo history after the change, so that setup does not count as a step when a test
    // looks at undo.
    void setChoice (const char* id, int index)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 ((float) index));
        processor.undo->undoManager.clearUndoHistory();
    }

    // Calls the mouse handlers directly, with press and release at the same point. The component
    // needs a size first, because the key follows from x and the width.
    void click (tolvikui::ChoiceSelector& s, float x)
    {
        s.mouseDown (mouseAt (s, { x, 5.0f }, leftButton));
        s.mouseUp (mouseAt (s, { x, 5.0f }));
    }

    // Calls paint directly over the grey background, so the selector needs no window or parent.
    juce::Image paint (tolvikui::ChoiceSelector& s)
    {
        return render (s.getWidth(), s.getHeight(), bg, [&] (juce::Graphics& g) { s.paint (g); });
    }
};

TEST_F (KitChoiceSelector, ShowsTheParametersChoiceFromTheStart)
{
    setChoice ("voicing", 1);
    // The parameter was set before the selector existed, so current has to be read during
    // construction and not just on a later change.
    tolvikui::ChoiceSelector selector (param ("voicing"), { "CLEAN", "MUSICAL" }, "Voicing of the bands");
    EXPECT_EQ (selector.current, 1);
    EXPECT_EQ (selector.hover, -1);
    EXPECT_FALSE (selector.dimmed);
    EXPECT_EQ (selector.getTooltip(), "Voicing of the bands");
    EXPECT_EQ (selector.getTitle(), param ("voicing").getName (32));
    EXPECT_EQ (selector.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (KitChoiceSelector, AClickSetsTheChoiceAsOneUndoableGesture)
{
    setChoice ("voicing", 0);
    tolvikui::ChoiceSelector selector (param ("voicing"), { "CLEAN", "MUSICAL" }, {});
    selector.setSize (200, 24);
    GestureCount gestures (param ("voicing"));

    // Two keys share 200 px, so x = 150 falls on the second.
    click (selector, 150.0f);
    EXPECT_EQ (raw ("voicing"), 1.0f);
    EXPECT_EQ (selector.current, 1);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (undoSteps(), 1);

    ASSERT_TRUE (processor.undo->undoStep());
    EXPECT_EQ (raw ("voicing"), 0.0f);
    EXPECT_EQ (selector.current, 0) << "the lit key follows the undo";
}

TEST_F (KitChoiceSelector, ClickOnTheSelectedKeyStillSendsAGesture)
{
    setChoice ("voicing", 1);
    tolvikui::ChoiceSelector selector (param ("voicing"), { "CLEAN", "MUSICAL" }, {});
    selector.setSize (200, 24);
    GestureCount gestures (param ("voicing"));

    // The key at x = 150 is already selected. The value stays the same, but the begin and end of
    // the gesture must still come as a pair.
    click (selector, 150.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (raw ("voicing"), 1.0f);
    EXPECT_EQ (selector.current, 1);
}

TEST_F (KitChoiceSelector, KeyUnderThePointer)
{
    tolvikui::ChoiceSelector selector (param ("focus"), { "MIX", "VOCAL", "GUITAR" }, {});
    selector.setSize (300, 24);
    // With 300 px and three labels every key answers for 100 px, including the drawn gap: 99.9
    // lies past the first key's painted edge at 98 and still selects it.
    const struct { float x; int key; } rows[] = {
        { 0.0f, 0 }, { 99.9f, 0 }, { 100.0f, 1 }, { 199.5f, 1 }, { 200.0f, 2 }, { 299.9f, 2 },
        { 300.0f, 2 }, { 450.0f, 2 }, { -4.0f, 0 },   // beyond the ends: the end keys
    };
    for (const auto& r : rows)
    {
        // Index 5 lies past the three labels, so no row expects it, and a click that did nothing
        // would be noticed.
        setChoice ("focus", 5);
        click (selector, r.x);
        EXPECT_EQ (raw ("focus"), (float) r.key) << r.x;
    }
}

TEST_F (KitChoiceSelector, NoLabelsOrNoWidthPaintsNothingAndIgnoresClicks)
{
    setChoice ("voicing", 1);
    // Both selectors below drive the same parameter, so one counter watches them both.
    GestureCount gestures (param ("voicing"));

    tolvikui::ChoiceSelector empty (param ("voicing"), {}, {});
    empty.setSize (200, 24);
    tolvikui::ChoiceSelector narrow (param ("voicing"), { "CLEAN", "MUSICAL" }, {});
    narrow.setSize (0, 24);

    for (auto* s : { &empty, &narrow })
    {
        click (*s, 10.0f);
        s->mouseMove (mouseAt (*s, { 10.0f, 5.0f }));
        EXPECT_EQ (s->hover, -1);
    }
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (raw ("voicing"), 1.0f);
    // Without labels the picture must equal a bare background.
    EXPECT_TRUE (sameImage (paint (empty), render (200, 24, bg, [] (juce::Graphics&) {})));
}

TEST_F (KitChoiceSelector, RepaintsOnlyWhenTheKeyUnderTheMouseChanges)
{
    tolvikui::ChoiceSelector selector (param ("focus"), { "MIX", "VOCAL", "GUITAR" }, {});
    selector.setSize (300, 24);
    // JUCE drops repaint calls on an invisible component, which would leave the count at 0.
    selector.setVisible (true);
    auto* repaints = new RepaintCount();
    // The component takes ownership of the counter, so it is not deleted here.
    selector.setCachedComponentImage (repaints);
    // Leaves out the repaints that setup itself caused.
    repaints->count = 0;

    // The repaints column is a running total. It rises when the pointer enters another key, as
    // from 99 to 101, and stays when it moves within one.
    const struct { float x; int hover; int repaints; } moves[] = {
        { 10.0f, 0, 1 }, { 20.0f, 0, 1 }, { 99.0f, 0, 1 }, { 101.0f, 1, 2 }, { 180.0f, 1, 2 },
        { 250.0f, 2, 3 }, { 20.0f, 0, 4 },
    };
    for (const auto& m : moves)
    {
        selector.mouseMove (mouseAt (selector, { m.x, 10.0f }));
        EXPECT_EQ (selector.hover, m.hover) << m.x;
        EXPECT_EQ (repaints->count, m.repaints) << m.x;
    }

    // Leaving clears the hover and costs one more repaint, the fifth.
    selector.mouseExit (mouseAt (selector, { 400.0f, 10.0f }));
    EXPECT_EQ (selector.hover, -1);
    EXPECT_EQ (repaints->count, 5);
    // This destroys the counter; repaints must not be used after it.
    selector.setCachedComponentImage (nullptr);
}

// Expected colour of a key at height y. Callers pass the middle of a pixel row, so row 12 of 24 is
// y = 12.5, a mix of 52 percent towards the bottom colour.
juce::Colour gradient (juce::uint32 top, juce::uint32 bottom, float y, float h)
{
    return juce::Colour (0xff000000u | top).interpolatedWith (juce::Colour (0xff000000u | bottom), y / h);
}

TEST_F (KitChoiceSelector, LowRowKeysWithoutLed)
{
    setChoice ("focus", 0);
    tolvikui::ChoiceSelector selector (param ("focus"), { "A", "B", "C" }, {});
    selector.setSize (300, 24);   // keys 98 wide, 3 apart: 0..98, 101..199, 202..300
    selector.mouseMove (mouseAt (selector, { 150.0f, 10.0f }));
    const auto image = paint (selector);

    const auto selected = [] (float y) { return gradient (0x5a3b22, 0x3e2a1b, y, 24.0f); };
    const auto hovered = [] (float y) { return gradient (0x3d3e39, 0x2d2e2a, y, 24.0f); };
    const auto plain = [] (float y) { return gradient (0x363733, 0x282926, y, 24.0f); };

    // Keys are (300 - 2 * 3) / 3 = 98 px wide. Pixel 97 is therefore the last of the first key and
    // 101 the first of the second.
    expectPixels (image, {
        { "selected key", 10, 12, selected (12.5f) },
        { "selected key's right end", 97, 12, selected (12.5f) },
        { "hovered key's left end", 101, 12, hovered (12.5f) },
        { "hovered key", 150, 20, hovered (20.5f) },
        { "plain key", 290, 12, plain (12.5f) },
        { "no LED on a low row", 35, 20, selected (20.5f) },
        { "top light", 50, 1, over (selected (1.5f), juce::Colours::white.withAlpha (0.07f), 0.5f), 3 },
    });
    // Pixel 99 lies between 98 and 101, so it must match neither neighbour.
    EXPECT_FALSE (colourNear (image.getPixelAt (99, 12), selected (12.5f), 6)) << "the gap between keys";
    EXPECT_FALSE (colourNear (image.getPixelAt (99, 12), hovered (12.5f), 6)) << "the gap between keys";

    // Labels are judged by their strongest ink within a box, because the soft edges of glyphs
    // blend with the key and a fixed pixel could hit one.
    EXPECT_TRUE (colourNear (strongestInk (image, { 20, 2, 60, 20 }, selected (12.0f)), c::orange, 4)) << "selected label";
    EXPECT_TRUE (colourNear (strongestInk (image, { 120, 2, 60, 20 }, hovered (12.0f)), c::text, 4)) << "hovered label";
    EXPECT_TRUE (colourNear (strongestInk (image, { 220, 2, 60, 20 }, plain (12.0f)), c::dim, 4)) << "plain label";
}

TEST_F (KitChoiceSelector, TallRowKeysWithLedUnderTheSelectedLabel)
{
    setChoice ("focus", 0);
    tolvikui::ChoiceSelector selector (param ("focus"), { "A", "B", "C" }, {});
    // Keys are (300 - 2 * 5) / 3 = 96.67 px wide. The LED is centred, so it starts at (96.67 -
    // 38.67) / 2 = 29 and ends at 67.67.
    selector.setSize (300, 30);   // gap 5, keys 96.67 wide; LED 38.67 wide from x = 29
    const auto image = paint (selector);

    const auto selected = [] (float y) { return gradient (0x5a3b22, 0x3e2a1b, y, 30.0f); };
    const auto plain = [] (float y) { return gradient (0x363733, 0x282926, y, 30.0f); };
    const auto glow = c::orange.withAlpha (0.35f);

    // The sample points avoid partly covered pixels: 95 is the last full one of the first key and
    // 102 the first full one of the second. The LED fills rows 25 and 26, with glow in the rows on
    // either side.
    expectPixels (image, {
        { "LED", 35, 25, c::orange },
        { "LED", 66, 26, c::orange },
        { "glow above the LED", 35, 24, over (selected (24.5f), glow) },
        { "glow below the LED", 35, 27, over (selected (27.5f), glow) },
        { "beside the glow", 20, 25, selected (25.5f) },
        { "second key starts at 101.67", 102, 15, plain (15.5f) },
        { "first key ends at 96.67", 95, 15, selected (15.5f) },
        { "no LED on an unselected key", 140, 25, plain (25.5f) },
    });
    EXPECT_FALSE (colourNear (image.getPixelAt (98, 15), plain (15.5f), 6)) << "the 5 px gap";
    EXPECT_FALSE (colourNear (image.getPixelAt (98, 15), selected (15.5f), 6)) << "the 5 px gap";
}

TEST_F (KitChoiceSelector, DimmedRowDrawsAtReducedAlpha)
{
    setChoice ("focus", 0);
    tolvikui::ChoiceSelector selector (param ("focus"), { "A", "B", "C" }, {});
    selector.setSize (300, 24);
    selector.dimmed = true;
    const auto image = paint (selector);

    // Three shadow layers of 0.18 * 0.45 = 0.081 black leave 0.919 cubed, about 78 percent, of the
    // background, so grey 112 becomes about 87. The key above is drawn at 0.45 alpha, so this
    // shadow shows through and has to be part of the expected colour.
    auto under = bg;
    for (int i = 0; i < 3; ++i)
        under = over (under, juce::Colours::black.withAlpha (0.18f * 0.45f));
    const auto plain = gradient (0x363733, 0x282926, 12.5f, 24.0f).withAlpha (0.45f);
    expectPixels (image, { { "plain key over its shadow", 290, 12, over (under, plain), 3 } });
}
} // namespace
