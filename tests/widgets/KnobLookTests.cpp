// The console knob look: pointer, tick ring, scale labels, cap colour and
// the parts a knob too small for them leaves out.
#include "widgets/KnobLook.h"
#include "widgets/ConsolePalette.h"
#include "widgets/ConsoleTestSupport.h"

#include <cmath>

namespace
{
using namespace consoletest;

constexpr float startAngle = juce::MathConstants<float>::pi * 210.0f / 180.0f;
constexpr float endAngle = juce::MathConstants<float>::pi * 510.0f / 180.0f;

struct KnobLookTest : ::testing::Test
{
    juce::Image draw (int w, int h, float pos)
    {
        slider.setSize (w, h);
        return render (w, h, juce::Colours::transparentBlack,
                       [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, w, h, pos, startAngle, endAngle, slider); });
    }

    // The pixel on the circle of a given radius round the knob's centre at an angle.
    static juce::Point<int> onCircle (juce::Point<float> c, float radius, float angle)
    {
        return { (int) std::floor (c.x + radius * std::sin (angle)), (int) std::floor (c.y - radius * std::cos (angle)) };
    }

    brellinui::KnobLook look;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
};

TEST_F (KnobLookTest, SmallestPanelKnobPointsStraightUpAtHalfTravel)
{
    const auto image = draw (100, 76, 0.5f);
    expectPixels (image, { { "pointer", 50, 28, juce::Colour (0xfff6f6f3u), 3 } });
    // The pointer ends at rs - 1 = 16 above the centre (38): nothing white above the skirt.
    EXPECT_FALSE (colourNear (image.getPixelAt (50, 19), juce::Colour (0xfff6f6f3u), 20));
}

TEST_F (KnobLookTest, WithoutPropertiesElevenTicksAndNoLabels)
{
    const auto image = draw (100, 76, 0.0f);
    const juce::Point<float> c (50.0f, 38.0f);
    const float r = 22.0f, span = endAngle - startAngle;
    // Ticks run from r + 1.5 inwards; at r + 1 every tick angle has ink and
    // every angle half-way between two ticks has none.
    for (int i = 0; i <= 10; ++i)
    {
        const auto p = onCircle (c, r + 0.5f, startAngle + (float) i * span / 10.0f);
        EXPECT_GT (maxAlpha (image, { p.x - 1, p.y - 1, 3, 3 }), 80) << "tick " << i;
    }
    for (int i = 0; i < 10; ++i)
    {
        const auto p = onCircle (c, r + 0.5f, startAngle + ((float) i + 0.5f) * span / 10.0f);
        EXPECT_EQ (maxAlpha (image, { p.x, p.y, 1, 1 }), 0) << "between ticks " << i;
    }
    // No labels: nothing beyond the tick ring.
    int outside = 0;
    for (int y = 0; y < 76; ++y)
        for (int x = 0; x < 100; ++x)
            if (c.getDistanceFrom ({ x + 0.5f, y + 0.5f }) > r + 3.5f && image.getPixelAt (x, y).getAlpha() > 0)
                ++outside;
    EXPECT_EQ (outside, 0);
}

TEST_F (KnobLookTest, TickCountFollowsTheProperty)
{
    slider.getProperties().set ("ticks", 6);
    const auto six = draw (100, 76, 0.0f);
    const juce::Point<float> c (50.0f, 38.0f);
    const float span = endAngle - startAngle;
    // With six intervals, the tick at a tenth of the travel is gone and the one at a sixth is there.
    const auto tenth = onCircle (c, 22.5f, startAngle + span / 10.0f);
    const auto sixth = onCircle (c, 22.5f, startAngle + span / 6.0f);
    EXPECT_EQ (maxAlpha (six, { tenth.x, tenth.y, 1, 1 }), 0);
    EXPECT_GT (maxAlpha (six, { sixth.x - 1, sixth.y - 1, 3, 3 }), 120);

    slider.getProperties().set ("ticks", -1);
    const auto none = draw (100, 76, 0.0f);
    const auto first = onCircle (c, 22.5f, startAngle);
    EXPECT_EQ (maxAlpha (none, { first.x - 1, first.y - 1, 3, 3 }), 0) << "a negative count draws no ring";
}

TEST_F (KnobLookTest, LabelsOnlyForNonEmptyPartsAtTheirAngles)
{
    const juce::Point<float> c (58.0f, 46.0f);   // a 116 x 92 knob: r = 30
    const float r = 30.0f, span = endAngle - startAngle;
    auto labelArea = [&] (int k, int m, int chars)
    {
        const float a = startAngle + (float) k * span / (float) (m - 1);
        float radius = r + 9.0f;
        if (std::abs (std::sin (a)) > 0.7f)
            radius += 1.8f * (float) chars;
        const juce::Point<float> centre (c.x + radius * std::sin (a), c.y - radius * std::cos (a));
        return juce::Rectangle<float> (16.0f, 9.0f).withCentre (centre).getSmallestIntegerContainer();
    };

    slider.getProperties().set ("ticks", -1);   // only labels outside the skirt
    slider.getProperties().set ("marks", "SLOW||||FAST");
    const auto image = draw (116, 92, 0.0f);
    EXPECT_GT (maxAlpha (image, labelArea (0, 5, 4)), 100) << "SLOW";
    EXPECT_GT (maxAlpha (image, labelArea (4, 5, 4)), 100) << "FAST";
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ (maxAlpha (image, labelArea (k, 5, 0)), 0) << "empty part " << k;

    slider.getProperties().set ("marks", "ALONE");
    const auto single = draw (116, 92, 0.0f);
    EXPECT_EQ (maxAlpha (single, { 0, 0, 116, 10 }), 0) << "one part draws no label";
    EXPECT_EQ (maxAlpha (single, labelArea (0, 2, 5)), 0);
}

TEST_F (KnobLookTest, CapColourFromThePropertyOrTheGainCap)
{
    // Left of the pointer on the cap's horizontal middle, the gradient is near its mid colour.
    const auto plain = draw (100, 76, 0.5f);
    EXPECT_TRUE (colourNear (plain.getPixelAt (44, 37), brellinui::col::capGain, 14));
    slider.getProperties().set ("cap", (juce::int64) brellinui::col::capRed.getARGB());
    const auto red = draw (100, 76, 0.5f);
    EXPECT_TRUE (colourNear (red.getPixelAt (44, 37), brellinui::col::capRed, 14));
}

TEST_F (KnobLookTest, TooSmallKnobsLeaveOutWhatHasNoRoom)
{
    // r <= 0: nothing at all.
    const auto tiny = draw (40, 30, 0.5f);
    EXPECT_EQ (maxAlpha (tiny, tiny.getBounds()), 0);
    // r = 3 (no room for a skirt of r - 5): the tick ring only, no pointer or cap.
    const auto small = draw (50, 40, 0.5f);
    EXPECT_GT (maxAlpha (small, small.getBounds()), 0);
    int capPixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            if (colourNear (small.getPixelAt (x, y), brellinui::col::capGain, 24))
                ++capPixels;
    EXPECT_EQ (capPixels, 0) << "no cap";
}
} // namespace
