// The look of buttons, switches, combo boxes, pop-up menus, alert windows
// and the corner resizer, read back from rendered pixels.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

namespace
{
using namespace kittest;
namespace c = tolvikui::colours;

// Opaque, so a translucent colour drawn on it has one predictable result, which over works out for
// the expected pixels.
const juce::Colour bg { 0xff303030u };
juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

//==============================================================================
struct ButtonCanvas
{
    // Hover and press are passed as arguments, while the toggle state and the "quiet" property are
    // read from the button itself. The look is called directly and never installed on the button,
    // so there is nothing to detach afterwards.
    juce::Image draw (bool highlighted, bool down, juce::Colour colourArgument = juce::Colours::red)
    {
        return render (button.getWidth(), button.getHeight(), bg, [&] (juce::Graphics& g)
        {
            look.drawButtonBackground (g, button, colourArgument, highlighted, down);
        });
    }

    tolvikui::Look look;
    juce::TextButton button;
};

TEST (KitButtonLook, PillFillAndOutlineByState)
{
    // Fill and outline follow separate rules. A press decides the fill whether or not the mouse is
    // over the button, but the outline brightens for hover alone: the fourth row is pressed
    // without hover and keeps 0x24. Being on replaces the outline colour and leaves the fill as it
    // was.
    const struct { bool highlighted, down, on; int fill; juce::Colour outline; } rows[] = {
        { false, false, false, 0x05, white (0x24) },
        { true, false, false, 0x0d, white (0x38) },
        { true, true, false, 0x14, white (0x38) },
        { false, true, false, 0x14, white (0x24) },
        { false, false, true, 0x05, c::orange.withAlpha ((juce::uint8) 0xcc) },   // on: orange, hovered or not
        { true, false, true, 0x0d, c::orange.withAlpha ((juce::uint8) 0xcc) },
    };

    for (const auto& r : rows)
    {
        ButtonCanvas b;
        b.button.setSize (100, 31);
        b.button.setToggleState (r.on, juce::dontSendNotification);
        const auto image = b.draw (r.highlighted, r.down);
        SCOPED_TRACE (juce::String ("highlighted ") + (r.highlighted ? "1" : "0") + " down " + (r.down ? "1" : "0")
                      + " on " + (r.on ? "1" : "0"));

        // The outline is blended over the fill, not over the backdrop, so the fill is worked out
        // first. At 0x05, white lifts the backdrop's 48 to about 52.
        const auto fill = over (bg, white (r.fill));
        expectPixels (image, {
            { "fill", 50, 15, fill },
            { "outline on the top edge, half a pixel", 50, 1, over (fill, r.outline, 0.5f), 3 },
            { "outline on the bottom edge", 50, 29, over (fill, r.outline, 0.5f), 3 },
            { "beyond the pill's rounded end", 0, 0, bg },
        });
    }
}

TEST (KitButtonLook, BackgroundColourArgumentHasNoEffect)
{
    ButtonCanvas b;
    b.button.setSize (90, 24);
    b.button.setColour (juce::TextButton::buttonColourId, juce::Colours::green);
    // The two renders differ in nothing but the colour argument, so any use of it would show as a
    // difference. The hovered state is used for both.
    EXPECT_TRUE (sameImage (b.draw (true, false, juce::Colours::red), b.draw (true, false, juce::Colours::blue)));
}

TEST (KitButtonLook, QuietButtonIsARowWithAStatusDot)
{
    // A row value of 0 means that no row is drawn at all. A press takes precedence over hover, and
    // the toggle state affects the dot, not the row.
    const struct { bool highlighted, down, on; int row; } rows[] = {
        { false, false, false, 0 },   // neither: only the dot
        { false, false, true, 0 },
        { true, false, false, 0x0a },
        { true, true, true, 0x12 },
        { false, true, false, 0x12 },
    };

    for (const auto& r : rows)
    {
        ButtonCanvas b;
        // The odd height matters: half of 31 is 15.5, the middle of pixel row 15, so the dot's
        // centre pixel is fully covered and can be compared exactly.
        b.button.setSize (100, 31);   // corner 15: the dot's centre is (14.5, 15.5)
        b.button.getProperties().set ("quiet", true);
        b.button.setToggleState (r.on, juce::dontSendNotification);
        const auto image = b.draw (r.highlighted, r.down);
        SCOPED_TRACE (juce::String ("highlighted ") + (r.highlighted ? "1" : "0") + " down " + (r.down ? "1" : "0")
                      + " on " + (r.on ? "1" : "0"));

        const auto row = r.row > 0 ? over (bg, white (r.row)) : bg;
        // An off dot is hollow, so its centre shows the row behind it. The glow is sampled at x =
        // 9, about 5 px left of the centre and clear of the solid dot.
        expectPixels (image, {
            { "row away from the dot", 60, 15, row },
            { "no outline", 50, 1, row },
            { "dot centre", 14, 15, r.on ? c::orange : row },
            { "glow around the dot", 9, 15, r.on ? over (row, c::orange.withAlpha ((juce::uint8) 0x40)) : row },
        });

        if (! r.on)
        {
            // This pixel lies 3 px left of the dot's centre, where the thin ring covers it only in
            // part. It is therefore checked as a mix of row and mute, about half of each, and not
            // as an exact colour.
            const auto ring = inkAt (image, 11, 15, row, c::mute);
            EXPECT_NEAR (ring.coverage, 0.5f, 0.2f) << "the off dot's 1 px outline";
            EXPECT_LT (ring.offLine, 4.0f);
        }
    }
}

//==============================================================================
TEST (KitToggleLook, SwitchTrackThumbAndText)
{
    const struct { bool on, highlighted; } rows[] = { { false, false }, { false, true }, { true, false }, { true, true } };

    for (const auto& r : rows)
    {
        tolvikui::Look look;
        juce::ToggleButton toggle ("LINK");
        toggle.setSize (120, 24);   // y0 = 4
        toggle.setToggleState (r.on, juce::dontSendNotification);
        const auto image = render (120, 24, bg, [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle, r.highlighted, false); });
        SCOPED_TRACE (juce::String ("on ") + (r.on ? "1" : "0") + " highlighted " + (r.highlighted ? "1" : "0"));

        // Hover changes the outline, thumb and text of a switch that is off, but not its track.
        // When on, the switch looks the same hovered or not.
        const auto track = over (bg, r.on ? c::teal.withAlpha ((juce::uint8) 0x38) : white (0x0a));
        const auto outline = r.on ? c::teal.withAlpha ((juce::uint8) 0xb2) : white (r.highlighted ? 0x38 : 0x24);
        const auto thumb = r.on ? c::teal.brighter (0.3f) : r.highlighted ? c::dim : c::mute;

        // The thumb travels 14 px: each position that depends on the state is 14 higher when on,
        // such as 8 and 22 for the thumb itself. The pixels just beside, above and below it show
        // track, which bounds its size.
        expectPixels (image, {
            { "track", 15, 11, track },
            { "track outline along the top", 15, 4, over (track, outline) },
            { "thumb", r.on ? 22 : 8, 11, thumb },
            { "thumb's left side", r.on ? 19 : 5, 12, thumb },
            { "thumb's right side", r.on ? 26 : 12, 12, thumb },
            { "left of the thumb", r.on ? 17 : 3, 12, track },
            { "right of the thumb", r.on ? 28 : 14, 12, track },
            { "above the thumb", r.on ? 23 : 9, 6, track },
            { "below the thumb", r.on ? 23 : 9, 17, track },
            { "other thumb position", r.on ? 8 : 22, 11, track },
            { "above the track", 15, 2, bg },
        });
        // Smoothed letters have few pixels at full strength, so the one furthest from the backdrop
        // stands for the text colour. The search starts at x = 40, clear of the thumb, which would
        // otherwise win.
        EXPECT_TRUE (colourNear (strongestInk (image, { 40, 0, 80, 24 }, bg), (r.on || r.highlighted) ? c::text : c::dim, 3))
            << "text colour";
    }
}

//==============================================================================
TEST (KitComboLook, CellOutlineAndChevron)
{
    tolvikui::Look look;
    juce::ComboBox box;
    box.setSize (160, 30);
    // The last four numbers are the arrow button's area, given here as the whole box. The chevron
    // is still expected near the right end, 16 px in from 160.
    const auto image = render (160, 30, bg, [&] (juce::Graphics& g) { look.drawComboBox (g, 160, 30, false, 0, 0, 160, 30, box); });

    // The pixel at (144, 12) tells an open V from a filled triangle, since it lies between the
    // arms.
    expectPixels (image, {
        { "cell", 80, 15, c::cell },
        { "outline top", 80, 0, c::line },
        { "outline left", 0, 15, c::line },
        { "outline right", 159, 15, c::line },
        { "outline bottom", 80, 29, c::line },
        { "inside the chevron's V", 144, 12, c::cell },
        { "under the chevron's point", 144, 21, c::cell },
        { "left of the chevron", 137, 15, c::cell },
    });

    // The chevron's point is at (144, 17.6): the strongest pixel around it
    // is a near-full mix of the cell and dim.
    const juce::Rectangle<int> around (142, 15, 5, 4);
    // Smoothing may put the darkest part of the stroke in any pixel near the point, so the window
    // is searched and no position is fixed. The loop then checks each pixel that has this colour.
    const auto strongest = strongestInk (image, around, c::cell);
    for (int y = around.getY(); y < around.getBottom(); ++y)
        for (int x = around.getX(); x < around.getRight(); ++x)
            if (image.getPixelAt (x, y) == strongest)
            {
                const auto ink = inkAt (image, x, y, c::cell, c::dim);
                EXPECT_GT (ink.coverage, 0.75f);
                EXPECT_LT (ink.offLine, 4.0f);
            }
}

TEST (KitComboLook, TextLabelBoundsAndFontFromTheLook)
{
    // Overrides nothing but the font hook, so the second half of the test fails if
    // positionComboBoxText uses a fixed font and bypasses the virtual call.
    struct BigComboFont : tolvikui::Look
    {
        juce::Font getComboBoxFont (juce::ComboBox&) override { return tolvikui::sans (20.0f, 2, 0.0f); }
    };

    juce::ComboBox box;
    box.setSize (160, 30);
    juce::Label label;

    tolvikui::Look look;
    look.positionComboBoxText (box, label);
    // The label ends at x = 135, which leaves 25 px for the chevron, and its 1 px gap above and
    // below keeps it off the outline.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 1, 130, 28));
    EXPECT_EQ (label.getFont(), tolvikui::sans (15.0f, 1, 0.0f));

    BigComboFont derived;
    derived.positionComboBoxText (box, label);
    EXPECT_EQ (label.getFont(), tolvikui::sans (20.0f, 2, 0.0f));
}

//==============================================================================
TEST (KitMenuLook, BackgroundAndFrame)
{
    tolvikui::Look look;
    const auto image = render (200, 100, bg, [&] (juce::Graphics& g) { look.drawPopupMenuBackground (g, 200, 100); });
    // The line colour at 0x99 is 60 percent opaque and blends with the panel, so the panel has to
    // be filled right to the edge before the frame goes on.
    const auto frame = over (c::panel, c::line.withAlpha ((juce::uint8) 0x99));
    expectPixels (image, {
        { "panel", 100, 50, c::panel },
        { "inside the frame", 1, 50, c::panel },
        { "frame left", 0, 50, frame },
        { "frame right", 199, 50, frame },
        { "frame top", 100, 0, frame },
        { "frame bottom", 100, 99, frame },
    });
}

// The image reaches 10 px below the item, and item and image share one origin, so pixel positions
// in the tests are the item's own coordinates. A shortcut text is passed each time so that a test
// can show that it is not drawn.
juce::Image drawItem (tolvikui::Look& look, juce::Rectangle<int> area, bool separator, bool active, bool highlighted,
                      bool ticked, const juce::String& text = "Item")
{
    return render (area.getRight(), area.getBottom() + 10, bg, [&] (juce::Graphics& g)
    {
        look.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, false, text, "Ctrl+X", nullptr, nullptr);
    });
}

TEST (KitMenuLook, SeparatorIsAOnePixelLineAcrossTheMiddle)
{
    tolvikui::Look look;
    const auto line = c::grid.brighter (0.2f);
    {
        // The item is also active, highlighted and ticked, yet none of that may show: being a
        // separator comes first. Starting at y = 40 proves that the area's own position is used,
        // with the line at 40 + 15 = 55.
        const auto image = drawItem (look, { 0, 40, 200, 30 }, true, true, true, true);
        expectPixels (image, {
            { "line", 100, 55, line },
            { "line's left end", 10, 55, line },
            { "line's right end", 189, 55, line },
            { "before the line", 9, 55, bg },
            { "after the line", 190, 55, bg },
            { "above", 100, 54, bg },
            { "below", 100, 56, bg },
            { "no tick, no text", 15, 50, bg },
        });
    }
    {
        // An odd height puts the line half a pixel down, across two rows.
        const auto image = drawItem (look, { 0, 0, 200, 9 }, true, true, false, false);
        // The middle of 9 is 4.5, so the line runs from 4.5 to 5.5 and gives half its strength to
        // each row. This is the height that getIdealPopupMenuItemSize returns for separators.
        expectPixels (image, {
            { "upper half", 100, 4, over (bg, line, 0.5f) },
            { "lower half", 100, 5, over (bg, line, 0.5f) },
        });
    }
}

TEST (KitMenuLook, ItemHighlightTickAndTextColour)
{
    // The text colour is settled in order: inactive gives mute, then highlighted gives orange,
    // then ticked gives text, and the rest are dim. The last row shows highlight winning over
    // tick. The dot follows the tick alone.
    const struct { bool active, highlighted, ticked; bool ember, dot; juce::Colour text; } rows[] = {
        { true, true, false, true, false, c::orange },
        { true, false, false, false, false, c::dim },
        { true, false, true, false, true, c::text },
        { false, false, true, false, true, c::mute },    // ticked but inactive: orange dot, muted text
        { false, true, false, false, false, c::mute },   // an inactive item never lights up
        { true, true, true, true, true, c::orange },
    };

    for (const auto& r : rows)
    {
        tolvikui::Look look;
        const auto image = drawItem (look, { 0, 0, 200, 30 }, false, r.active, r.highlighted, r.ticked);
        SCOPED_TRACE (juce::String ("active ") + (r.active ? "1" : "0") + " highlighted " + (r.highlighted ? "1" : "0")
                      + " ticked " + (r.ticked ? "1" : "0"));

        const auto under = r.ember ? c::ember : bg;
        // The samples at x = 1 and y = 0 stay on the backdrop even in highlighted rows, so the
        // highlight must be inset from the item's edges.
        expectPixels (image, {
            { "row behind the text", 150, 15, under },
            { "outside the rounded highlight", 1, 15, bg },
            { "above the highlight", 150, 0, bg },
            { "tick", 14, 14, r.dot ? c::orange : under },
            { "shortcut text not drawn", 190, 15, under },
        });
        // The search starts at x = 28, to the right of the tick, because the orange dot could
        // otherwise be taken for the text.
        EXPECT_TRUE (colourNear (strongestInk (image, { 28, 0, 100, 30 }, under), r.text, 3)) << "text colour";
    }
}

TEST (KitMenuLook, IdealItemSizes)
{
    tolvikui::Look look;
    const auto font = look.getPopupMenuFont();
    for (const juce::String text : { "", "A", "Load reference", "Remove the reference record" })
    {
        // Neither -1 is a valid size, so a value that the look failed to write would be noticed.
        int w = -1, h = -1;
        look.getIdealPopupMenuItemSize (text, true, 24, w, h);
        EXPECT_EQ (w, 50) << text;
        EXPECT_EQ (h, 9) << text;

        look.getIdealPopupMenuItemSize (text, false, 24, w, h);
        const float textWidth = font.getStringWidthFloat (text);
        EXPECT_EQ (h, 30) << text;
        // Together these two bounds mean the text width plus 48, rounded up: a text 60.3 px wide
        // gives 109. Rounding down could cut off the last letter. The height is 30 although 24 was
        // passed in as the standard height.
        EXPECT_GE ((float) w, textWidth + 48.0f) << text;
        EXPECT_LT ((float) w, textWidth + 49.0f) << text;
    }
}

//==============================================================================
TEST (KitAlertLook, PanelFrameAccentBarAndLoweredText)
{
    // JUCE 7 lays out an alert window against the screen's displays as it is made.
    if (! haveDisplay())
        GTEST_SKIP() << "an alert window needs an X display";

    tolvikui::Look look;
    // The warning type asks for an icon, which gives the "no icon" pixel below something to
    // disprove.
    juce::AlertWindow alert ("Title", "Message", juce::MessageBoxIconType::WarningIcon);
    alert.setSize (300, 150);
    const juce::Rectangle<int> textArea (20, 20, 260, 100);

    juce::AttributedString s;
    s.append ("The reference could not be read.", tolvikui::sans (14.0f, 0, 0.0f), c::text);
    juce::TextLayout layout;
    // The layout is as wide as textArea, so the look and the reference break the lines alike.
    layout.createLayout (s, 260.0f);

    const auto image = render (300, 150, bg, [&] (juce::Graphics& g) { look.drawAlertBox (g, alert, textArea, layout); });
    // Draws the same text unshifted on a plain panel colour. Comparing the two gives the shift
    // without relying on the font's own space above the letters.
    const auto reference = render (300, 150, c::panel, [&] (juce::Graphics& g) { layout.draw (g, textArea.toFloat()); });

    // The bar fills rows 0 to 2 across the full width and covers the frame there, so the frame is
    // checked on the other three sides.
    expectPixels (image, {
        { "bar", 150, 0, c::orange },
        { "bar", 150, 2, c::orange },
        { "bar's left end", 0, 1, c::orange },
        { "bar's right end", 299, 2, c::orange },
        { "under the bar", 150, 3, c::panel },
        { "frame left", 0, 75, c::line },
        { "frame right", 299, 75, c::line },
        { "frame bottom", 150, 149, c::line },
        { "panel", 150, 140, c::panel },
        { "no icon", 10, 40, c::panel },
    });

    const int top = firstInkRow (image, textArea.withTrimmedTop (1), c::panel);
    const int referenceTop = firstInkRow (reference, textArea, c::panel);
    // A negative row means that no ink was found. Stopping here keeps the next check from
    // comparing against a missing text.
    ASSERT_GE (referenceTop, 0);
    EXPECT_EQ (top, referenceTop + 6);
}

//==============================================================================
TEST (KitResizerLook, ThreeDotsInTheCorner)
{
    for (bool lit : { false, true })
    {
        tolvikui::Look look;
        const auto image = render (40, 40, bg, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 40, 40, lit, false); });
        // Dragged without hover, to be compared with the hovered picture when lit is true.
        const auto dragged = render (40, 40, bg, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 40, 40, false, true); });
        SCOPED_TRACE (lit ? "under the mouse" : "idle");

        // A 2 x 2 circle covers each of its four pixels by a quarter disc.
        const float expected = (lit ? 0xcc : 0x59) / 255.0f * juce::MathConstants<float>::pi / 4.0f;
        // The first two points are opposite corners of a single dot centred on (34, 34); the
        // others belong to the dots to its left and above it. Expected coverage is about 0.63 when
        // lit and 0.27 when idle, far enough apart for the 0.05 tolerance to tell them from each
        // other.
        for (auto p : { juce::Point<int> (33, 33), juce::Point<int> (34, 34), juce::Point<int> (28, 33),
                        juce::Point<int> (33, 28) })
        {
            const auto ink = inkAt (image, p.x, p.y, bg, c::mute);
            EXPECT_NEAR (ink.coverage, expected, 0.05f) << p.toString();
            EXPECT_LT (ink.offLine, 3.0f) << p.toString();
        }
        expectPixels (image, { { "no fourth dot", 28, 28, bg }, { "between dots", 31, 33, bg }, { "corner", 38, 38, bg } });
        if (lit)
        {
            EXPECT_TRUE (sameImage (image, dragged)) << "dragging lights the dots as hovering does";
        }
    }
}
} // namespace
