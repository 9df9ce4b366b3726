// The sketched ring: its arcs follow from the seed alone.
#include "kit/TolvikUI.h"
#include "kit/KitTestSupport.h"

namespace
{
using namespace kittest;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Pins the generator and the order of its draws: adding, dropping or reordering one would shift
// the values after it. Seed 11, for instance, starts from the state 11 x 7919 + 17 = 87126.
TEST (KitSketchCircle, ArcsOfTheGraphsSeeds)
{
    // Worked out independently from the generator: state = (seed x 7919 + 17)
    // mod 2^32, then state = state x 0x5DEECE66D + 11 per draw.
    const struct { int seed; int arc; float radius, dx, dy, gap, start, alpha; } rows[] = {
        { 11, 0, 14.36584f, -0.16800f, -0.15409f, 0.12822f, 3.96757f, 1.0f },
        { 11, 1, 13.86457f, -0.28420f, -0.13620f, 0.26540f, 3.39092f, 0.41339f },
        { 11, 2, 14.49669f, -0.26928f, 0.01998f, 0.16276f, 0.50102f, 0.37976f },
        { 12, 0, 14.01711f, 0.28045f, 0.16337f, 0.16139f, 2.80342f, 1.0f },
        { 12, 1, 14.37271f, -0.17973f, -0.13145f, 0.34132f, 1.03857f, 0.49202f },
        { 12, 2, 13.55654f, 0.34793f, -0.03753f, 0.20450f, 2.06622f, 0.48222f },
        { 13, 0, 13.66838f, -0.11110f, -0.35917f, 0.19457f, 1.63926f, 1.0f },
        { 13, 1, 13.68085f, -0.07525f, -0.12669f, 0.16591f, 4.96941f, 0.57065f },
        { 13, 2, 13.81639f, 0.12514f, -0.09503f, 0.24624f, 3.63142f, 0.58468f },
    };

    for (const auto& r : rows)
    {
        // The call returns the whole set of arcs by index; the chosen one is copied, so it
        // outlives the temporary.
        const auto arc = tolvikui::sketchArcs (r.seed, 14.0f, 1.2f)[(size_t) r.arc];
        SCOPED_TRACE (juce::String ("seed ") + juce::String (r.seed) + " arc " + juce::String (r.arc));
        // The table is rounded to five decimals, so 1.0e-4 leaves room for that and for float
        // error.
        EXPECT_NEAR (arc.radius, r.radius, 1.0e-4f);
        EXPECT_NEAR (arc.dx, r.dx, 1.0e-4f);
        EXPECT_NEAR (arc.dy, r.dy, 1.0e-4f);
        EXPECT_NEAR (arc.gap, r.gap, 1.0e-4f);
        EXPECT_NEAR (arc.start, r.start, 1.0e-4f);
        EXPECT_NEAR (arc.alphaScale, r.alpha, 1.0e-4f);
        // The width involves no random draw, so it is compared almost exactly: the first arc keeps
        // the given 1.2 and the other two get 0.6 of it, 0.72.
        EXPECT_FLOAT_EQ (arc.width, r.arc == 0 ? 1.2f : 0.72f);
    }
}

TEST (KitSketchCircle, EveryArcStaysInItsRangesAndIsNeverClosed)
{
    // Negative seeds are included because the starting state wraps modulo 2^32: seed -1 gives
    // -7902, which becomes 4294959394.
    for (int seed = -500; seed < 500; ++seed)
        for (const auto& arc : tolvikui::sketchArcs (seed, 14.0f, 1.2f))
        {
            // ASSERT stops at the first seed out of range, where EXPECT could print thousands of
            // failures.
            ASSERT_GE (arc.radius, 13.4f) << seed;
            ASSERT_LE (arc.radius, 14.6f) << seed;
            ASSERT_LE (std::abs (arc.dx), 0.42f) << seed;
            ASSERT_LE (std::abs (arc.dy), 0.42f) << seed;
            // A gap of at least 2 % of the turn, about 0.126 rad, is what keeps the ring open; the
            // upper limit of 6 % is about 0.377 rad.
            ASSERT_GE (arc.gap, 0.02f * twoPi) << seed;
            ASSERT_LE (arc.gap, 0.06f * twoPi) << seed;
            ASSERT_GE (arc.start, 0.0f) << seed;
            // The bound is strict because a start of a full turn would be the same angle as 0.
            ASSERT_LT (arc.start, twoPi) << seed;
            ASSERT_LE (arc.alphaScale, 1.0f) << seed;
            ASSERT_GE (arc.alphaScale, 0.35f) << seed;
        }
}

// At most the ring reaches 14.6 + 0.42 + 0.6, about 15.6 px, from the centre, so it fits the 60 x
// 60 canvas without clipping.
juce::Image ring (int seed, juce::Colour colour)
{
    return render (60, 60, juce::Colours::black, [&] (juce::Graphics& g)
    {
        tolvikui::sketchCircle (g, { 30.0f, 30.0f }, 14.0f, colour, 1.2f, seed, 0);
    });
}

TEST (KitSketchCircle, SameSeedSameDrawing)
{
    const auto white = juce::Colours::white;
    EXPECT_TRUE (sameImage (ring (11, white), ring (11, white)));
    // Guards against a drawing that ignores its seed, which the check above would let through.
    EXPECT_FALSE (sameImage (ring (11, white), ring (12, white)));

    // The last argument has no effect.
    const auto withLast = render (60, 60, juce::Colours::black, [&] (juce::Graphics& g)
    {
        tolvikui::sketchCircle (g, { 30.0f, 30.0f }, 14.0f, white, 1.2f, 11, 99);
    });
    EXPECT_TRUE (sameImage (ring (11, white), withLast));
}

TEST (KitSketchCircle, DrawsItsFirstArcAtFullStrengthAndNothingInside)
{
    const auto image = ring (11, juce::Colours::white);
    const auto first = tolvikui::sketchArcs (11, 14.0f, 1.2f)[0];

    // Halfway along the first arc: juce::Path angles run clockwise from twelve.
    const float a = first.start + (twoPi - first.gap) * 0.5f;
    const int x = (int) std::floor (30.0f + first.dx + first.radius * std::sin (a));
    // The cosine is subtracted because y grows downwards in the image.
    const int y = (int) std::floor (30.0f + first.dy - first.radius * std::cos (a));
    // The line is 1.2 px wide and may be split between neighbouring pixels, so the strongest of a
    // 3 x 3 block is taken. The two fainter arcs of this seed, 0.41 and 0.38, reach about 0.64
    // even where they overlap, so passing 0.8 takes the first arc.
    EXPECT_GT (strongestInk (image, { x - 1, y - 1, 3, 3 }, juce::Colours::black).getBrightness(), 0.8f);

    expectPixels (image, {
        { "centre", 30, 30, juce::Colours::black },
        { "well inside", 30, 22, juce::Colours::black },
        { "well outside", 30, 8, juce::Colours::black },
        { "corner", 2, 2, juce::Colours::black },
    });
}

TEST (KitSketchCircle, TransparentColourDrawsNothing)
{
    // The whole image must match a blank one exactly, so not even a faint trace of the ring may
    // remain.
    EXPECT_TRUE (sameImage (ring (12, juce::Colours::white.withAlpha ((juce::uint8) 0)),
                            render (60, 60, juce::Colours::black, [] (juce::Graphics&) {})));
}

TEST (KitSketchCircle, FainterRingsCarryBetween89And153OfFullAlpha)
{
    for (int seed = 0; seed < 200; ++seed)
        for (size_t i = 1; i < 3; ++i)
        {
            // Index 0 is skipped because the first arc has full strength. This narrows the upper
            // limit of 1 that the range test allows to 0.6 for the other two.
            const auto scale = tolvikui::sketchArcs (seed, 14.0f, 1.2f)[i].alphaScale;
            // White has alpha 255, so this is the scale times 255, rounded: 0.35 gives 89, 0.6
            // gives 153, and seed 11's second arc, 0.41339, gives 105.
            const int alpha = juce::Colours::white.withMultipliedAlpha (scale).getAlpha();
            ASSERT_GE (alpha, 89) << seed;
            ASSERT_LE (alpha, 153) << seed;
        }
}
} // namespace
