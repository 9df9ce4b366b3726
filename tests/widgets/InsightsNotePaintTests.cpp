// What the note draws: the card and header, the listening sentence and bar,
// the columns' fills and outlines by pick and hover, the action lines, and the
// reference prompt in its scaled design.
#include "InsightsTestSupport.h"
#include "widgets/ConsolePalette.h"

#include <limits>

namespace
{
using namespace insightstest;
namespace ink = brellinui::col;

// Each test puts the strip, processor or note fields into a state, renders the note into an image
// over the panel colour, and checks the result by pixel. Flat fills and edges are compared at
// single points, while text is looked for as ink of an expected colour inside a rectangle.
// Translucent layers are expected as composites built with the same alpha over the colour below.
// The note's hover field is set directly: a column index for a column, negative codes for the
// marks and links. Painting reads the current state, so a field must be set before the image is
// taken.
const juce::Colour panel { 0xff4c6266u };
const juce::Colour paper { 0xffd9cfb4u };
const juce::Colour pickedFill { 0xffe6dcc0u };
const juce::Colour columnFill { 0xffd3c8aau };

// Gives the colour expected when a translucent layer lies on an opaque one; above's own alpha is
// replaced. For example 0x4c is 76 of 255, so about 30% of the upper colour shows.
juce::Colour on (juce::Colour below, juce::Colour above, int alpha)
{
    // The cast picks the 0 to 255 overload of withAlpha; a plain int would be ambiguous between
    // that and the 0.0 to 1.0 float overload.
    return below.overlaidWith (above.withAlpha ((juce::uint8) alpha));
}

class NotePaint : public NoteFixture
{
protected:
    juce::Image shot() { return paintOn (note, panel); }

    // The coverage of the ink at the area's strongest pixel.
    float strongestCoverage (const juce::Image& image, juce::Rectangle<int> area, juce::Colour below, juce::Colour ink)
    {
        // Starts at zero, so an area without ink, or an empty one, gives 0. Taking the maximum
        // keeps the result independent of which pixel the antialiased stroke covers best.
        float best = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = juce::jmax (best, inkAt (image, x, y, below, ink).coverage);
        return best;
    }
};

TEST_F (NotePaint, CardHeaderAndCloseMark)
{
    strip.notes = candidateNotes (processor, { finding (250.0f) });
    processor.listenSeconds = 15.0f;
    auto image = shot();
    // The card's edge covers half of row 0, so the expected colour is built in paint order: panel
    // and card mixed half and half, then the outline at 0x4c on top.
    expectPixels (image, { { "card", 4, 100, ink::faceBot }, { "card outline over the card's half-covered top row", 262, 0,
                             on (panel.interpolatedWith (ink::faceBot, 0.5f), ink::chartInk, 0x4c), 3 } });
    EXPECT_TRUE (hasInk (image, { 12, 7, 160, 20 }, ink::chartInk)) << "INSIGHTS";
    EXPECT_TRUE (hasInk (image, { 224, 7, 262, 20 }, on (ink::faceBot, ink::chartInk, 0xcc))) << "the status";

    const juce::Rectangle<int> mark (503, 12, 3, 3);   // one arm, away from the crossing
    const float resting = strongestCoverage (image, mark, ink::faceBot, ink::chartInk);
    // Hover code -1 stands for the close mark.
    note.hover = -1;
    const float lit = strongestCoverage (shot(), mark, ink::faceBot, ink::chartInk);
    EXPECT_GT (lit, 0.85f);
    // The stroke may not fully cover a pixel even when lit, so dividing by the lit coverage leaves
    // just the opacity of the resting mark, about 0.55. The check before it keeps the divisor well
    // away from zero.
    EXPECT_NEAR (resting / lit, 0.55f, 0.06f);

    strip.listened = false;
    strip.listening = false;
    EXPECT_TRUE (blank (shot(), { 224, 9, 262, 16 }, ink::faceBot)) << "no status between listens";
}

TEST_F (NotePaint, ListeningSentenceAndProgressBar)
{
    strip.listened = false;
    strip.listening = true;
    processor.listenSeconds = 7.5f;

    // The bar runs from x 12 to 512, so its end is 12 + 500 * progress with progress held to 0..1:
    // 0.25 gives 137, while 1.7 stops at 512 and -0.5 at 12.
    const std::pair<float, int> cases[] = { { 0.5f, 262 }, { 1.7f, 512 }, { -0.5f, 12 }, { 0.25f, 137 } };
    for (const auto& [progress, end] : cases)
    {
        processor.listenProgress = progress;
        const auto image = shot();
        // Pixel end - 1 must be bar and pixel end must be track, which pins the edge to one pixel.
        // An empty bar has no red pixel to test and a full one has no track left.
        if (end > 12)
            expectPixels (image, { { "bar", end - 1, 75, ink::redInk } });
        if (end < 512)
            expectPixels (image, { { "track", end, 75, on (ink::faceBot, ink::chartInk, 0x26) } });
        EXPECT_TRUE (hasInk (image, { 12, 34, 500, 24 }, ink::chartInk)) << "Listening. Keep the track playing.";
    }

    strip.listening = false;
    const auto idle = shot();
    expectPixels (idle, { { "no bar", 100, 75, ink::faceBot } });
    EXPECT_TRUE (hasInk (idle, { 12, 34, 500, 24 }, ink::chartInk)) << "Press LISTEN ...";
}

TEST_F (NotePaint, ColumnsByPickAndHover)
{
    strip.notes = candidateNotes (processor, { finding (120.0f), finding (900.0f), finding (4000.0f) });
    // Column 0 picked, column 2 hovered and column 1 neither puts all three looks into one image.
    note.picked = 0;
    note.hover = 2;
    const auto image = shot();
    const auto plain = on (ink::faceBot, columnFill, 0xd9);
    // Columns start at 8, 180 and 352, are 164 wide and leave a gap of 8. The fills are sampled 6
    // pixels in, clear of the outline and of the text that starts at 10; x 176 lies in the gap 172
    // to 179.
    expectPixels (image, { { "picked fill", 14, 100, pickedFill },
                           { "picked outline", 8, 100, ink::redInk },
                           { "plain fill", 186, 100, plain },
                           { "plain outline", 180, 100, on (plain, ink::chartInk, 0x4c) },
                           { "hovered fill", 358, 100, columnFill },
                           { "gap between columns", 176, 100, ink::faceBot } });
    for (int c = 0; c < 3; ++c)
    {
        const int xc = 8 + c * 172;
        EXPECT_TRUE (hasInk (image, { xc + 10, 40, 120, 18 }, on (c == 0 ? pickedFill : columnFill, ink::chartInk, 0xcc), 14))
            << "region label of column " << c;
        EXPECT_TRUE (hasInk (image, { xc + 10, 62, 144, 66 }, ink::chartInk)) << "title of column " << c;
        // The background is read from the same column at xc + 6, so one check serves the picked,
        // plain and hovered fills.
        EXPECT_TRUE (blank (image, { xc + 10, 140, 144, 44 }, image.getPixelAt (xc + 6, 160)))
            << "no action line without a provider, column " << c;
    }
}

TEST_F (NotePaint, SkipMarkLightsWithItsHover)
{
    strip.notes = candidateNotes (processor, { finding (120.0f), finding (900.0f) });
    const auto plain = on (ink::faceBot, columnFill, 0xd9);
    const juce::Rectangle<int> mark (326, 44, 3, 3);   // one arm of column 1's mark: x0 = 180 + 164 - 18.5
    const float resting = strongestCoverage (shot(), mark, plain, ink::chartInk);
    // Hover code -11 stands for the skip mark of column 1. The column itself then keeps its
    // resting fill, which is why both measurements use plain as background.
    note.hover = -11;
    const float lit = strongestCoverage (shot(), mark, plain, ink::chartInk);
    EXPECT_GT (lit, 0.8f);
    EXPECT_NEAR (resting / lit, 0.5f, 0.06f);
}

TEST_F (NotePaint, ActionLinesComeFromTheProvider)
{
    strip.notes = referenceNotes (processor, { region (true, 80.0f), region (false, 1000.0f), region (true, 8000.0f) });
    std::vector<int> asked;
    // Records each request, so the test can prove that one paint asks once per column, in order,
    // including the information-only slot 1. A second paint before the check would lengthen the
    // list.
    note.actionText = [&] (int k)
    {
        asked.push_back (k);
        return juce::String ("Boost 2 dB on ") + brellinui::bandName (k == 0 ? 0 : 5);
    };
    note.picked = 2;
    const auto image = shot();
    EXPECT_EQ (asked, (std::vector<int> { 0, 1, 2 }));
    EXPECT_TRUE (hasInk (image, { 18, 140, 144, 44 }, on (on (ink::faceBot, columnFill, 0xd9), ink::chartInk, 0xeb), 16))
        << "an unpicked note's action line";
    EXPECT_TRUE (hasInk (image, { 362, 140, 144, 44 }, ink::redInk)) << "the picked note's action line";
    // These rows end at 153 and overlap the area searched above, so the ink found there must lie
    // at row 154 or lower.
    EXPECT_TRUE (blank (image, { 18, 129, 144, 25 }, on (ink::faceBot, columnFill, 0xd9))) << "the line sits at the bottom";
}

TEST_F (NotePaint, NoColumnsGiveOneSentence)
{
    // An empty list of findings still yields numbered information notes; the test shows that they
    // are not drawn as columns.
    strip.notes = candidateNotes (processor, {});
    const auto image = shot();
    EXPECT_TRUE (hasInk (image, { 12, 34, 500, 24 }, ink::chartInk));
    EXPECT_TRUE (blank (image, { 12, 62, 500, 120 }, ink::faceBot)) << "no columns";
}

TEST_F (NotePaint, PromptInItsScaledDesign)
{
    strip.promptOpen = true;
    // The prompt is designed 360 wide and scaled to the note's 524, a factor of about 1.456.
    const float s = 524.0f / 360.0f;
    auto image = shot();
    expectPixels (image, { { "paper", 100, 100, paper },
                           { "shadow past the paper", 521, 100, on (panel, juce::Colours::black, 0x29) } });
    // The link sits 26 design units above the bottom edge. Dividing 198 by s first brings the
    // height into design units, so after scaling the top is 198 - 26 * 1.456, about 160, and the
    // box is roughly 20, 160, 160, 26.
    const auto choose = juce::Rectangle<float> (14, 198 / s - 26, 110, 18).transformedBy (juce::AffineTransform::scale (s)).toNearestInt();
    const auto close = juce::Rectangle<float> (134, 198 / s - 26, 60, 18).transformedBy (juce::AffineTransform::scale (s)).toNearestInt();
    EXPECT_TRUE (hasInk (image, { 20, 8, 290, 21 }, ink::chartInk)) << "REFERENCE";
    EXPECT_TRUE (hasInk (image, { 20, 29, 490, 24 }, ink::chartInk)) << "the invitation";
    EXPECT_TRUE (hasInk (image, choose, ink::chartInk)) << "CHOOSE A FILE";
    EXPECT_TRUE (hasInk (image, close, on (paper, ink::chartInk, 0xb2))) << "CLOSE";
    // With no hover there is no red anywhere, so the red found in the next two checks comes from
    // the hovered link alone.
    EXPECT_FALSE (hasInk (image, image.getBounds(), ink::redInk));

    note.hover = -2;
    EXPECT_TRUE (hasInk (shot(), choose, ink::redInk)) << "hovered CHOOSE A FILE";
    note.hover = -3;
    EXPECT_TRUE (hasInk (shot(), close, ink::redInk)) << "hovered CLOSE";

    loaderShows (processor, 1, 0.4f, "Finished Record");
    image = shot();
    // The hover code is still -3 here, and even so neither link is drawn. The rectangle spans both
    // link boxes.
    EXPECT_TRUE (blank (image, { 20, 150, 300, 40 }, paper)) << "no links while measuring";
    EXPECT_TRUE (hasInk (image, { 20, 29, 490, 24 }, ink::chartInk)) << "Measuring ...";
}

TEST_F (NotePaint, ABrokenPromptScaleDrawsAtOne)
{
    strip.promptOpen = true;
    note.promptScale = 1.0f;
    const auto atOne = shot();
    // NaN compares false with everything, so a plain test for scale <= 0 would let it through;
    // infinity is positive and would pass that test too. Each must draw exactly what scale 1
    // draws.
    for (float scale : { 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        note.promptScale = scale;
        EXPECT_TRUE (sameImage (shot(), atOne)) << scale;
    }
    expectPixels (atOne, { { "paper", 100, 100, paper }, { "shadow", 522, 100, on (panel, juce::Colours::black, 0x29) } });
}
} // namespace
