/*
 * Feeds frames of 4096 levels to SpectrumStats and compares its public arrays with figures worked
 * out separately. Each add updates the mean and variance of the whole listen as well as the open
 * segment, so the order of frames decides which segment a level lands in. Every test builds its
 * own object, so no state carries over between them.
 */
#include "insights/SpectrumStats.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

// The listen statistics: running mean and population variance per bin, and
// the time segments.

namespace
{
std::vector<float> frameOf (float level)
{
    return std::vector<float> (4096, level);
}
} // namespace

TEST (SpectrumStats, MeanAndPopulationVarianceMatchTheDirectFigures)
{
    // The pair -10 and -30 has mean -20 and population variance 100; dividing by n - 1 would give
    // 200. A single frame must give variance 0.
    const std::vector<std::vector<float>> series = {
        { -20.0f },
        { -20.0f, -20.0f, -20.0f },
        { -10.0f, -30.0f },
        { -3.0f, -60.0f, -12.5f, -40.0f, -7.0f, -140.0f, -22.0f },
    };
    for (const auto& values : series)
    {
        auto stats = std::make_unique<vtc::SpectrumStats>();
        std::vector<float> frame (4096);
        for (const float v : values)
        {
            // A constant offset shifts a bin's mean but not its variance, so one expected variance
            // serves all bins.
            for (int k = 0; k < 4096; ++k)
                frame[(size_t) k] = v + (float) (k % 7);   // each bin its own offset
            stats->add (frame);
        }

        double mean = 0.0;
        for (const float v : values)
            mean += v;
        mean /= (double) values.size();
        double var = 0.0;
        for (const float v : values)
            var += (v - mean) * (v - mean);
        var /= (double) values.size();

        EXPECT_EQ (stats->frames, (int) values.size());
        for (const int k : { 0, 3, 4095 })
        {
            EXPECT_NEAR (stats->meanDb[k], mean + k % 7, 1e-3) << values.size() << " frames, bin " << k;
            EXPECT_NEAR (stats->varDb[k], var, 1e-2 + var * 1e-4) << values.size() << " frames, bin " << k;
        }
    }
}

TEST (SpectrumStats, SegmentsOpenEvery48FramesAndTheSixteenthKeepsGrowing)
{
    auto stats = std::make_unique<vtc::SpectrumStats>();
    // Segment s receives frames at level -s dB.
    const int total = 16 * 48 + 30;
    // Frames 768 to 797 would give index 16; the cap holds them at -15 dB, so the last segment's
    // mean stays -15.
    for (int i = 0; i < total; ++i)
        stats->add (frameOf (-(float) std::min (i / 48, 15)));

    EXPECT_EQ (stats->segmentCount, 16);
    for (int s = 0; s < 15; ++s)
        EXPECT_EQ (stats->segmentFrames[s], 48) << s;
    EXPECT_EQ (stats->segmentFrames[15], 48 + 30);
    // Segments lie end to end, 4096 bins each, and hold means: a sum would read -48 * s.
    for (int s = 0; s < 16; ++s)
        EXPECT_NEAR (stats->segments[(size_t) (s * 4096 + 77)], -(float) s, 1e-4f) << s;
}

TEST (SpectrumStats, ResetStartsAfreshAndReopenedSegmentsAreCleared)
{
    auto stats = std::make_unique<vtc::SpectrumStats>();
    // 100 frames fill two segments and put 4 frames in a third.
    for (int i = 0; i < 100; ++i)
        stats->add (frameOf (-50.0f));

    stats->reset();
    EXPECT_EQ (stats->frames, 0);
    EXPECT_EQ (stats->segmentCount, 0);
    EXPECT_EQ (stats->meanDb[10], 0.0f);
    EXPECT_EQ (stats->varDb[10], 0.0f);

    stats->add (frameOf (-10.0f));
    EXPECT_EQ (stats->frames, 1);
    EXPECT_EQ (stats->segmentCount, 1);
    EXPECT_EQ (stats->segmentFrames[0], 1);
    EXPECT_EQ (stats->segments[10], -10.0f);   // not a blend with the old -50
    EXPECT_EQ (stats->meanDb[10], -10.0f);
    EXPECT_EQ (stats->varDb[10], 0.0f);
}

TEST (SpectrumStats, ShortFrameIsIgnored)
{
    auto stats = std::make_unique<vtc::SpectrumStats>();
    const std::vector<float> shortFrame (100, -10.0f);
    // A frame of 100 levels is dropped whole, so it opens no segment either.
    stats->add (shortFrame);
    EXPECT_EQ (stats->frames, 0);
    EXPECT_EQ (stats->segmentCount, 0);
}
