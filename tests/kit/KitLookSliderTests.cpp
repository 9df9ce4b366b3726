// The look of rotary knobs, value boxes and value bubbles, read back from
// rendered pixels.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

namespace
{
using namespace kittest;
namespace c = tolvikui::colours;

// The backdrop is a mid grey, 0x70 in each channel, so that white layers such as the track lighten
// it and black shadow layers darken it, and both can be measured.
const juce::Colour bg { 0xff707070u };
constexpr float pi = juce::MathConstants<float>::pi;
// Angles run clockwise from twelve o'clock. The travel goes from 225 to 495 degrees, a sweep of
// 270, and its middle, 2 pi, points straight up. Nine o'clock (1.5 pi) is therefore reached at
// position 1/6 and three o'clock (2.5 pi) at 5/6.
constexpr float startAngle = 1.25f * pi, endAngle = 2.75f * pi;
const juce::Colour bodyTop { 0xff2a2a27u }, bodyBottom { 0xff1a1a18u };

// Calls the look's drawing method directly, without a window or a paint pass. The slider carries
// the state the drawing reads, its properties and whether it is enabled, so tests change it before
// calling draw.
struct KnobCanvas
{
    // Draws the knob at a proportion of its travel into an image of its bounds.
    juce::Image draw (int w, int h, float pos)
    {
        return render (w, h, bg, [&] (juce::Graphics& g)
        {
            look.drawRotarySlider (g, 0, 0, w, h, pos, startAngle, endAngle, slider);
        });
    }

    tolvikui::Look look;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
};

// With bounds 61 x 62 the centre is (30.5, 31), the arc radius 25.5 and the
// body radius 19.5, so the arc's top, left and right points sit on pixel
// centres or edges.
constexpr int kw = 61, kh = 62;
// The arc's top lies at 31 - 25.5 = 5.5, the centre of row 5, and column 30 has its centre at
// 30.5.
constexpr int topX = 30, topY = 5;       // the arc at twelve o'clock
// The arc's left point lies at 30.5 - 25.5 = 5, on the edge between columns 4 and 5, so the 2 px
// core covers both.
constexpr int leftX = 4, sideY = 30;     // the arc at nine o'clock
// The right point lies at 30.5 + 25.5 = 56, again on an edge; the tests read column 55, the core's
// inner half, through rightX - 1.
constexpr int rightX = 56;               // the arc at three o'clock

// k scales the alpha, 1 for an enabled knob and 0.4 for a disabled one. coverage is the share of
// the pixel the line covers.
juce::Colour trackOnly (float k, float coverage = 1.0f)
{
    return over (bg, juce::Colours::white.withAlpha (0.08f * k), coverage);
}

juce::Colour arcPixel (juce::Colour accent, float k, bool hovered)
{
    const float w = hovered ? 1.5f : 1.0f;
    auto p = trackOnly (k);
    p = over (p, accent.withAlpha (0.06f * w * k));
    p = over (p, accent.withAlpha (0.12f * w * k));
    return over (p, accent.brighter (hovered ? 0.4f : 0.2f).withMultipliedAlpha (k));
}

// Coverage is the pixel's projection onto the line from backdrop to arc colour. The bare track
// gives about 0.1 and a fully covered core pixel about 1, so 0.9 separates them clearly.
bool lit (const juce::Image& image, int x, int y)
{
    return inkAt (image, x, y, bg, c::orange.brighter (0.2f)).coverage > 0.9f;
}

TEST (KitKnobLook, ValueArcRunsFromItsOriginToThePointer)
{
    // Position 0.25 is the angle 1.625 pi, already past nine o'clock, so a bipolar arc from there
    // up to the middle lights the top but not the left. Position 0.75 (2.375 pi) likewise stops
    // short of three o'clock.
    const struct { bool bipolar; float pos; bool top, left, right; } rows[] = {
        { false, 0.0f, false, false, false },   // at the start: no value arc at all
        { false, 0.5f, true, true, false },
        { false, 1.0f, true, true, true },
        { true, 0.5f, false, false, false },    // bipolar in the middle: none
        { true, 0.25f, true, false, false },    // below the middle: pointer up to the middle
        { true, 0.0f, true, true, false },
        { true, 0.75f, true, false, false },
        { true, 1.0f, true, false, true },
    };

    for (const auto& r : rows)
    {
        // A fresh canvas for each row keeps one row's property from leaking into the next.
        KnobCanvas k;
        k.slider.getProperties().set ("bipolar", r.bipolar);
        const auto image = k.draw (kw, kh, r.pos);
        SCOPED_TRACE (juce::String (r.bipolar ? "bipolar " : "unipolar ") + juce::String (r.pos));

        EXPECT_EQ (lit (image, topX, topY), r.top);
        EXPECT_EQ (lit (image, leftX, sideY), r.left);
        EXPECT_EQ (lit (image, rightX - 1, sideY), r.right);
        // lit measures progress towards the arc colour and ignores any drift off that line, so the
        // top pixel's full colour is checked as well.
        EXPECT_TRUE (colourNear (image.getPixelAt (topX, topY), r.top ? arcPixel (c::orange, 1.0f, false)
                                                                      : trackOnly (1.0f), 2));
    }
}

TEST (KitKnobLook, ArcNeedsMoreThanAHundredthOfARadian)
{
    // Converts radians to travel: the sweep is 1.5 pi, so one radian is about 0.212 of it and
    // 0.009 rad about 0.0019. Bipolar mode puts the arc's origin at 0.5, right under the sampled
    // top pixel.
    const float perRadian = 1.0f / (endAngle - startAngle);
    KnobCanvas k;
    k.slider.getProperties().set ("bipolar", true);

    // The arc's round cap would reach the top pixel from either side.
    EXPECT_TRUE (colourNear (k.draw (kw, kh, 0.5f + 0.009f * perRadian).getPixelAt (topX, topY), trackOnly (1.0f), 2));
    // An arc of 0.012 rad at radius 25.5 is just 0.3 px long, so it is the round cap that fills
    // the pixel.
    EXPECT_TRUE (lit (k.draw (kw, kh, 0.5f + 0.012f * perRadian), topX, topY));
}

TEST (KitKnobLook, ArcLayersAccentAndDisabledAlpha)
{
    {
        KnobCanvas k;
        const auto image = k.draw (kw, kh, 1.0f);
        expectPixels (image, {
            { "arc over its glow and the track", topX, topY, arcPixel (c::orange, 1.0f, false) },
            { "outer glow only, 3 px out", topX, 2, over (bg, c::orange.withAlpha (0.06f)) },
        });
    }
    {
        KnobCanvas k;
        // The accent travels as a signed int with the same bits as the ARGB value, here the kit's
        // teal.
        k.slider.getProperties().set ("accent", (int) 0xff6fb3a0u);
        expectPixels (k.draw (kw, kh, 1.0f), {
            { "accent from the property", topX, topY, arcPixel (c::teal, 1.0f, false) },
        });
    }
    {
        // Position 0.5 ends the arc at the top and points the pointer straight up, so one image
        // shows both. The body is expected at full strength: only the pointer over it is dimmed.
        // Row 17 lies above the gradient's start, where the negative proportion gives plain
        // bodyTop.
        KnobCanvas k;
        k.slider.setEnabled (false);
        const auto image = k.draw (kw, kh, 0.5f);
        expectPixels (image, {
            { "arc at 0.4", topX, topY, arcPixel (c::orange, 0.4f, false), 3 },
            { "outer glow at 0.4", topX, 2, over (bg, c::orange.withAlpha (0.024f)) },
            { "pointer at 0.4", 30, 17, over (bodyTop.interpolatedWith (bodyBottom, (17.5f - 19.3f) / 31.2f),
                                              c::text.withAlpha (0.4f)), 3 },
        });
    }
}

// The expected values are the alphas times 255: 0.08 gives 20, 0.08 x 0.4 gives 8, 0.06 gives 15
// and 0.024 gives 6. The track is read at position 0, where no value arc covers it.
TEST (KitKnobLook, FaintLayersCarryTheirAlphas)
{
    // On a transparent canvas a pixel's alpha is the alpha drawn there.
    const struct { bool enabled; float pos; int x, y; int alpha; const char* what; } rows[] = {
        { true, 0.0f, topX, topY, 20, "track, 0.08" },
        { false, 0.0f, topX, topY, 8, "disabled track, 0.08 x 0.4" },
        { true, 1.0f, topX, 2, 15, "outer glow, 0.06" },
        { false, 1.0f, topX, 2, 6, "disabled outer glow, 0.06 x 0.4" },
    };
    for (const auto& r : rows)
    {
        KnobCanvas k;
        k.slider.setEnabled (r.enabled);
        const auto image = render (kw, kh, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
        {
            k.look.drawRotarySlider (g, 0, 0, kw, kh, r.pos, startAngle, endAngle, k.slider);
        });
        // A tolerance of 1 allows for rounding yet still tells the enabled alphas from the
        // disabled ones.
        EXPECT_NEAR (image.getPixelAt (r.x, r.y).getAlpha(), r.alpha, 1) << r.what;
    }
}

TEST (KitKnobLook, BodyRimPointerAndShadow)
{
    KnobCanvas k;
    const auto image = k.draw (kw, kh, 0.5f);   // pointer straight up

    // The body's gradient runs from y = 31 - 0.6 x 19.5 to y = 31 + 19.5.
    const auto bodyAt = [] (float y) { return bodyTop.interpolatedWith (bodyBottom, (y - 19.3f) / 31.2f); };
    // The layers are blended one at a time, as they are painted. Each has alpha 0.8 / 7, about 29
    // of 255, and six of them take the grey from 112 down to about 54.
    auto shadow = bg;
    for (int i = 0; i < 6; ++i)
        shadow = over (shadow, juce::Colours::black.withAlpha (0.8f / 7.0f));

    // The body spans y 11.5 to 50.5 and starts at x = 11, so column 11 holds the rim and row 52 is
    // already shadow. The centre must show body colour, which means the pointer does not reach
    // that far in.
    expectPixels (image, {
        { "pointer", 30, 17, c::text },
        { "body near its top", 36, 19, bodyAt (19.5f) },
        { "body low down", 30, 45, bodyAt (45.5f) },
        { "rim", 11, 30, over (bodyAt (30.5f), juce::Colours::white.withAlpha ((juce::uint8) 0x12)), 3 },
        { "six shadow layers under the body", 30, 52, shadow, 3 },
        { "beyond the shadow", 30, 58, bg },
        { "centre of the body", 30, 30, bodyAt (30.5f), 3 },
    });
}

// The radii are half the smaller side less 5 for the arc and less 11 for the body: 20 - 5 = 15 and
// 20 - 11 = 9. The same insets give 25.5 and 19.5 on the 61 x 62 canvas.
TEST (KitKnobLook, FortyBySixtyHasArcRadiusFifteenAndBodyRadiusNine)
{
    KnobCanvas k;
    const auto image = k.draw (40, 60, 1.0f);
    // Centre (20, 30): the arc's 2 px core covers rows 14 and 15 at the top.
    EXPECT_TRUE (lit (image, 19, 14));
    EXPECT_TRUE (lit (image, 19, 15));
    // Rows 13 and 16 border the core, so these two checks pin its thickness to 2 px.
    EXPECT_FALSE (lit (image, 19, 13));
    EXPECT_FALSE (lit (image, 19, 16));

    // Body radius 9 about (20, 30); its gradient runs from y = 24.6 to 39.
    const auto bodyAt = [] (float y) { return bodyTop.interpolatedWith (bodyBottom, (y - 24.6f) / 14.4f); };
    // At position 1 the pointer aims to the lower right, clear of these three points. Row 23 lies
    // above the gradient's start and so shows pure bodyTop.
    expectPixels (image, {
        { "body inside its top", 19, 23, bodyTop, 3 },
        { "body inside its bottom", 19, 37, bodyAt (37.5f), 3 },
        { "body inside its left side", 13, 30, bodyAt (30.5f), 3 },
    });
    // These are the first pixels past the body's edges at y = 39, y = 21 and x = 11. Shadow may
    // fall on them, so they are compared with the body colour and not with the backdrop.
    for (auto p : { juce::Point<int> (19, 39), juce::Point<int> (19, 20), juce::Point<int> (10, 30) })
        EXPECT_FALSE (colourNear (image.getPixelAt (p.x, p.y), bodyAt ((float) p.y + 0.5f), 8)) << "outside the body at " << p.toString();
}

TEST (KitKnobLook, DiameterPropertyHangsTheKnobFromTheTop)
{
    KnobCanvas k;
    const auto fitted = k.draw (kw, kh, 0.0f);
    // A set diameter uses smaller insets, 2 for the arc and 8 for the body, and puts the centre 20
    // + 3 px below the top.
    k.slider.getProperties().set ("dia", 40);   // radii 20, 18 and 12; centre (30.5, 23)
    const auto hung = k.draw (kw, kh, 0.0f);

    const auto bodyAt = [] (float y) { return bodyTop.interpolatedWith (bodyBottom, (y - 15.8f) / 19.2f); };
    // The arc's top is at 23 - 18 = 5, on the edge between rows 4 and 5, hence the half coverage
    // expected in row 4.
    expectPixels (hung, {
        { "body low in the smaller knob", 30, 33, bodyAt (33.5f), 3 },
        { "below its shadow", 30, 45, bg },
        { "track at the top", topX, 4, over (bg, juce::Colours::white.withAlpha (0.08f), 0.5f), 3 },
    });
    EXPECT_FALSE (colourNear (fitted.getPixelAt (30, 45), bg, 8)) << "the fitted knob's body reaches down there";
}

TEST (KitKnobLook, TooSmallForAPartLeavesThatPartOut)
{
    KnobCanvas k;
    // 16 x 16: arc radius 3, body radius -3: arcs only, nothing at the centre.
    const auto small = k.draw (16, 16, 0.0f);
    // Position 0 keeps the value arc and its glow away, so any change at the centre would come
    // from a body or shadow drawn with a negative radius.
    expectPixels (small, { { "centre of a bodiless knob", 7, 7, bg }, { "centre", 8, 8, bg } });

    // 10 x 10: arc radius 0: nothing at all.
    const auto tiny = k.draw (10, 10, 0.7f);
    // Position 0.7 would call for a value arc if there were room, so an exact match with a blank
    // image shows that the zero radius stops the arcs too.
    EXPECT_TRUE (sameImage (tiny, render (10, 10, bg, [] (juce::Graphics&) {})));
}

//==============================================================================
struct KitValueBox : ::testing::Test
{
    // The look is set first so that it creates the value box. The label is searched for last,
    // because the slider replaces its value box when the look or the text box style changes and an
    // earlier pointer would dangle.
    KitValueBox()
    {
        slider.setLookAndFeel (&look);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 86, 24);
        // The 0.1 interval makes the slider show one decimal place, which the "-3.5" test relies
        // on.
        slider.setRange (-18.0, 18.0, 0.1);
        slider.setBounds (0, 0, 100, 110);
        for (auto* child : slider.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                label = l;
    }
    // Detaches the look while both objects are alive. The look is also declared before the slider,
    // so it is destroyed after it.
    ~KitValueBox() override { slider.setLookAndFeel (nullptr); }

    // Runs the look's label drawing alone; child components such as an open text editor are not
    // painted.
    juce::Image drawLabel (juce::Label& l)
    {
        return render (l.getWidth(), l.getHeight(), bg, [&] (juce::Graphics& g) { look.drawLabel (g, l); });
    }

    tolvikui::Look look;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow };
    // Owned by the slider. It stays null if no label child is found, so each test asserts it
    // before use.
    juce::Label* label = nullptr;
};

TEST_F (KitValueBox, IsAMonoCentredLabelWithTheKitsColours)
{
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getFont(), tolvikui::mono (13.0f, false));
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));

    // The text is expected in dim although the look's own label and slider text box colours are
    // c::text, so the value box must carry its own colour.
    const struct { int id; juce::Colour colour; const char* what; } rows[] = {
        { juce::Label::textColourId, c::dim, "text" },
        { juce::Label::backgroundColourId, juce::Colours::transparentBlack, "background" },
        { juce::Label::outlineColourId, juce::Colours::transparentBlack, "outline" },
        { juce::Label::textWhenEditingColourId, c::text, "text while editing" },
        { juce::Label::backgroundWhenEditingColourId, c::well, "background while editing" },
        { juce::Label::outlineWhenEditingColourId, c::orange, "outline while editing" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (label->findColour (r.id), r.colour) << r.what;
}

TEST_F (KitValueBox, NegativeValuesShowATrueMinusSign)
{
    ASSERT_NE (label, nullptr);
    slider.setValue (-3.5);
    // The stored text keeps the ASCII hyphen; the minus sign is swapped in while drawing.
    ASSERT_EQ (label->getText(), "-3.5");

    const auto drawn = drawLabel (*label);
    const auto withMinus = render (label->getWidth(), label->getHeight(), bg, [&] (juce::Graphics& g)
    {
        // The bytes are U+2212 in UTF-8. The literal is split because a hex escape takes every hex
        // digit that follows, so the 3 would otherwise join \x92.
        tolvikui::text (g, juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92" "3.5")), label->getLocalBounds().toFloat(),
                        label->getFont(), c::dim, juce::Justification::centred);
    });
    EXPECT_TRUE (sameImage (drawn, withMinus));

    // The same text in a label outside a slider is the framework's drawing.
    juce::Label plain;
    plain.setLookAndFeel (&look);
    plain.setFont (label->getFont());
    plain.setJustificationType (juce::Justification::centred);
    plain.setText ("-3.5", juce::dontSendNotification);
    plain.setSize (label->getWidth(), label->getHeight());
    const auto framework = render (plain.getWidth(), plain.getHeight(), bg, [&] (juce::Graphics& g)
    {
        // The qualified name bypasses the look's override and runs the framework's version on the
        // same object.
        look.juce::LookAndFeel_V2::drawLabel (g, plain);
    });
    EXPECT_TRUE (sameImage (drawLabel (plain), framework));
    EXPECT_FALSE (sameImage (drawLabel (plain), withMinus));
    // The label is a local, so it must let go of the look before it goes out of scope.
    plain.setLookAndFeel (nullptr);
}

TEST_F (KitValueBox, WhileEditedOnlyTheTextEditorShows)
{
    ASSERT_NE (label, nullptr);
    slider.setValue (4.0);
    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    // drawLabel must add nothing while an editor is open, otherwise the old text would show behind
    // the one being typed.
    EXPECT_TRUE (sameImage (drawLabel (*label), render (label->getWidth(), label->getHeight(), bg, [] (juce::Graphics&) {})));

    // A component snapshot does paint children, so the editor appears here. The pixel 3 px from
    // the left stays clear of the centred "4.0".
    const auto shot = label->createComponentSnapshot (label->getLocalBounds());
    expectPixels (shot, { { "editor background", 3, label->getHeight() / 2, c::well } });
    // Passing true discards the editor's contents, leaving the label's text as it was.
    label->hideEditor (true);
}

//==============================================================================
struct TestBubble : juce::BubbleComponent
{
    // The base class leaves both methods pure virtual. The test passes the body rectangle to
    // drawBubble itself, so this size has no bearing on the picture.
    void getContentSize (int& w, int& h) override { w = h = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};

TEST (KitBubbleLook, RoundedWellOverASoftShadowAndNoPointer)
{
    tolvikui::Look look;
    TestBubble bubble;
    const juce::Rectangle<float> body (20.0f, 20.0f, 60.0f, 24.0f);
    const auto image = render (100, 80, bg, [&] (juce::Graphics& g)
    {
        // The tip lies 26 px below the body's bottom edge at y = 44, leaving clear space in which
        // a pointer would be seen.
        look.drawBubble (g, bubble, { 50.0f, 70.0f }, body);
    });

    // 0x1d is 29 of 255, the same strength as the knob's 0.8 / 7. The cast selects the overload
    // taking an 8-bit alpha over the one taking a 0 to 1 float.
    auto six = bg;
    for (int i = 0; i < 6; ++i)
        six = over (six, juce::Colours::black.withAlpha ((juce::uint8) 0x1d));
    // The shadow sits lower than the body, so two of the six layers still reach 2 px above it
    // while all six cover the row just beneath.
    auto two = over (over (bg, juce::Colours::black.withAlpha ((juce::uint8) 0x1d)),
                     juce::Colours::black.withAlpha ((juce::uint8) 0x1d));

    expectPixels (image, {
        { "body", 50, 32, c::well },
        { "body's left edge, no outline", 20, 32, c::well },
        { "all six layers just under the body", 50, 44, six, 3 },
        { "two layers 2 px above the body", 50, 18, two, 4 },
        { "below the largest layer", 50, 51, bg },
        { "no pointer towards the tip", 50, 62, bg },
        { "no pointer at the tip", 50, 69, bg },
    });
}
} // namespace
