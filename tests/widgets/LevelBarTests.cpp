// The level bar: segment geometry, which segments light for a level and a
// held peak, the unlit look, the per-tick feed (fall, hold, clip) and clicks
// passing through.
#include "widgets/LevelBar.h"
#include "widgets/ConsolePalette.h"
#include "widgets/ConsoleTestSupport.h"

namespace
{
using namespace consoletest;

juce::Array<int> litSegments (const vtcui::LevelBar& bar)
{
    juce::Array<int> lit;
    for (int i = 1; i <= 14; ++i)
        if (bar.isLit (i))
            lit.add (i);
    return lit;
}

juce::Array<int> range (int from, int to)
{
    juce::Array<int> r;
    for (int i = from; i <= to; ++i)
        r.add (i);
    return r;
}

TEST (LevelBar, SegmentTopsIn74Pixels)
{
    EXPECT_NEAR (vtcui::LevelBar::segmentTop (1, 74.0f), 70.571f, 0.001f);
    EXPECT_NEAR (vtcui::LevelBar::segmentTop (7, 74.0f), 38.0f, 0.001f);
    EXPECT_NEAR (vtcui::LevelBar::segmentTop (14, 74.0f), 0.0f, 0.001f);
}

TEST (LevelBar, LitSegmentsForLevelAndHold)
{
    const struct { float level, hold; int clip; juce::Array<int> lit; } rows[] = {
        { -24.0f, -24.0f, 0, range (1, 7) },
        { -12.0f, -100.0f, 0, range (1, 10) },   // 10.5 segments: halves to even
        { -100.0f, -6.0f, 0, { 12 } },           // the held peak alone
        { -100.0f, -45.0f, 0, {} },              // a hold in segment 1 lights nothing by itself
        { -100.0f, -100.0f, 0, {} },
        { -48.0f, -48.0f, 0, {} },
        { -45.0f, -100.0f, 0, { 1 } },
        { -3.5f, -100.0f, 0, range (1, 13) },
        { -100.0f, -3.5f, 0, { 13 } },
        { -1.0f, -100.0f, 0, range (1, 14) },
        { 6.0f, 6.0f, 0, range (1, 14) },
        { -100.0f, -100.0f, 5, { 14 } },         // a clip keeps the top lit after the level fell
        { -100.0f, 0.0f, 0, { 14 } },
    };
    for (const auto& r : rows)
    {
        vtcui::LevelBar bar;
        bar.level = r.level;
        bar.peakHold = r.hold;
        bar.clipTicks = r.clip;
        EXPECT_EQ (litSegments (bar), r.lit) << "level " << r.level << ", hold " << r.hold << ", clip " << r.clip;
    }
}

TEST (LevelBar, PaintsLitAndUnlitSegments)
{
    vtcui::LevelBar bar;
    bar.setSize (12, 74);
    bar.level = -24.0f;
    const auto image = snapshot (bar);
    // Segment 7 (top at 38) lit, segment 8 dark at alpha 0x1a; segment 13 is the hot colour.
    EXPECT_EQ (image.getPixelAt (6, 40), brellinui::col::meterGreen);
    const auto dark = image.getPixelAt (6, (int) vtcui::LevelBar::segmentTop (8, 74.0f) + 2);
    EXPECT_EQ ((int) dark.getAlpha(), 0x1a);
    EXPECT_TRUE (colourNear (dark.withAlpha ((juce::uint8) 255), brellinui::col::meterGreen, 8));
    const auto hot = image.getPixelAt (6, (int) vtcui::LevelBar::segmentTop (13, 74.0f) + 2);
    EXPECT_TRUE (colourNear (hot.withAlpha ((juce::uint8) 255), brellinui::col::meterHot, 8));
}

TEST (LevelBar, FeedFallsHoldsAndFlagsClips)
{
    vtcui::LevelBar bar;
    bar.feed (0.00001f);
    EXPECT_EQ (bar.level, -100.0f) << "a peak at or below 0.00001 is silence";
    bar.feed (0.5f);
    const float db = 20.0f * std::log10 (0.5f);
    EXPECT_FLOAT_EQ (bar.level, db);
    EXPECT_FLOAT_EQ (bar.peakHold, db);
    EXPECT_EQ (bar.holdTicks, 45);
    EXPECT_EQ (bar.clipTicks, 0);

    for (int tick = 1; tick <= 44; ++tick)
        bar.feed (0.0f);
    EXPECT_NEAR (bar.level, db - 44 * 0.8f, 1.0e-3f) << "0.8 dB per tick";
    EXPECT_FLOAT_EQ (bar.peakHold, db) << "held for 45 ticks";
    bar.feed (0.0f);
    EXPECT_NEAR (bar.peakHold, db - 45 * 0.8f, 1.0e-3f) << "then it follows the level";
    EXPECT_EQ (bar.holdTicks, 45);

    // Clip from -0.1 dB: 60 ticks, counting down after.
    bar.feed (juce::Decibels::decibelsToGain (-0.11f));
    EXPECT_EQ (bar.clipTicks, 0);
    bar.feed (juce::Decibels::decibelsToGain (-0.09f));
    EXPECT_EQ (bar.clipTicks, 60);
    bar.feed (0.0f);
    EXPECT_EQ (bar.clipTicks, 59);
    for (int i = 0; i < 200; ++i)
        bar.feed (0.0f);
    EXPECT_EQ (bar.clipTicks, 0);
    EXPECT_EQ (bar.level, -100.0f) << "falls no lower than -100";
}

TEST (LevelBar, ClicksPassThrough)
{
    juce::Component parent;
    vtcui::LevelBar bar;
    parent.setSize (100, 100);
    parent.setVisible (true);
    parent.addAndMakeVisible (bar);
    bar.setBounds (10, 10, 12, 74);
    EXPECT_EQ (parent.getComponentAt (15, 40), &parent);
}
} // namespace
