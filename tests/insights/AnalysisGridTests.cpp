#include "insights/AnalysisGrid.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>

// The 1/24-octave analysis grid built from listen statistics.

namespace
{
std::unique_ptr<vtc::SpectrumStats> emptyStats() { return std::make_unique<vtc::SpectrumStats>(); }

// Adds 'frames' frames, all with the given per-bin level function.
template <typename Fn>
void addFrames (vtc::SpectrumStats& stats, int frames, Fn levelOfBin)
{
    std::vector<float> frame (4096);
    for (int i = 0; i < frames; ++i)
    {
        for (int k = 0; k < 4096; ++k)
            frame[(size_t) k] = levelOfBin (k, i);
        stats.add (frame);
    }
}

// Statistics whose segments hold the given frame counts (48 frames open the
// next one, so every count but the last should be 48).
void fillSegments (vtc::SpectrumStats& stats, std::initializer_list<int> counts, float levelDb = -30.0f)
{
    for (const int n : counts)
        addFrames (stats, n, [&] (int, int) { return levelDb; });
}
} // namespace

TEST (AnalysisGrid, PointCountFollowsTheRate)
{
    struct Row { double rate; int count; };
    const Row rows[] = { { 8000.0, 166 }, { 22050.0, 201 }, { 32000.0, 214 }, { 44100.0, 218 },
                         { 48000.0, 218 }, { 96000.0, 218 }, { 192000.0, 218 } };
    auto stats = emptyStats();
    for (const auto& r : rows)
    {
        vtc::Insights::Grid g;
        g.build (*stats, r.rate);
        EXPECT_EQ (g.count, r.count) << r.rate;
        ASSERT_EQ ((int) g.hz.size(), r.count);
        EXPECT_FLOAT_EQ (g.hz[0], 30.0f);
        EXPECT_NEAR (g.hz[(size_t) r.count - 1], 30.0 * std::pow (2.0, (r.count - 1) / 24.0), 0.01);
        EXPECT_LE (g.hz.back(), std::min (0.45 * r.rate, 16000.0));
    }
}

TEST (AnalysisGrid, RateThatIsNotAPositiveNumberGivesAnEmptyGrid)
{
    auto stats = emptyStats();
    for (const double rate : { 0.0, -48000.0, std::nan (""), HUGE_VAL })
    {
        vtc::Insights::Grid g;
        g.build (*stats, rate);
        EXPECT_EQ (g.count, 0) << rate;
        EXPECT_TRUE (g.levelDb.empty()) << rate;
    }
}

TEST (AnalysisGrid, AllZeroStatisticsGiveNeutralCurves)
{
    auto stats = emptyStats();
    vtc::Insights::Grid g;
    g.build (*stats, 48000.0);
    ASSERT_EQ (g.count, 218);
    for (int p = 0; p < g.count; ++p)
    {
        ASSERT_EQ (g.levelDb[(size_t) p], 0.0f);
        ASSERT_EQ (g.power[(size_t) p], 1.0f);
        ASSERT_EQ (g.steadiness[(size_t) p], 1.0f);
        ASSERT_EQ (g.consistency[(size_t) p], 1.0f);
    }
    EXPECT_EQ (g.usedSegments, 0);
    EXPECT_TRUE (g.segmentDb.empty());
}

TEST (AnalysisGrid, LowPointsWithoutAWholeBinAreInterpolated)
{
    // Mean level = bin index: a point averaging whole bins reads a multiple of
    // one half, an interpolated point reads f * 8192 / rate exactly.
    auto stats = emptyStats();
    for (int k = 0; k < 4096; ++k)
        stats->meanDb[k] = (float) k;

    vtc::Insights::Grid g;
    g.build (*stats, 48000.0);
    int interpolated = 0;
    float highestInterpolatedHz = 0.0f;
    for (int p = 0; p < g.count; ++p)
    {
        const float level = g.levelDb[(size_t) p];
        const float twice = 2.0f * level;
        if (std::abs (twice - std::round (twice)) > 1e-3f)
        {
            ++interpolated;
            highestInterpolatedHz = g.hz[(size_t) p];
            EXPECT_NEAR (level, g.hz[(size_t) p] * 8192.0f / 48000.0f, 1e-3f) << "point " << p;
        }
    }
    EXPECT_EQ (interpolated, 38);
    EXPECT_LT (highestInterpolatedHz, 195.0f);   // "below about 190 Hz"

    // Point 0 (30 Hz, bin 5.12) lies between bins 5 and 6.
    EXPECT_NEAR (g.levelDb[0], 5.12f, 1e-4f);
}

TEST (AnalysisGrid, SteadinessFollowsTheFrameToFrameSpread)
{
    struct Row { float spreadDb; float steadiness; };
    const Row rows[] = { { 0.0f, 1.0f }, { 2.0f, 1.0f }, { 6.0f, 0.5f }, { 10.0f, 0.0f }, { 20.0f, 0.0f } };
    for (const auto& r : rows)
    {
        auto stats = emptyStats();
        // Alternating frames +-spread around -40 dB: population sd = spread.
        addFrames (*stats, 40, [&] (int, int i) { return -40.0f + ((i % 2) != 0 ? r.spreadDb : -r.spreadDb); });
        vtc::Insights::Grid g;
        g.build (*stats, 48000.0);
        EXPECT_NEAR (g.steadiness[100], r.steadiness, 1e-3f) << r.spreadDb;
        EXPECT_NEAR (g.levelDb[100], -40.0f, 1e-3f);
        EXPECT_NEAR (g.power[100], 1.0e-4f, 1e-7f);
    }
}

TEST (AnalysisGrid, OnlySegmentsOfAtLeast16FramesAreUsedAndThreeAreNeeded)
{
    struct Row { std::initializer_list<int> counts; int used; };
    const Row rows[] = {
        { { 48, 48, 15 }, 0 },
        { { 48, 48, 16 }, 3 },
        { { 48, 48, 48, 48, 30 }, 5 },
        { { 48, 48 }, 0 },
    };
    for (const auto& r : rows)
    {
        auto stats = emptyStats();
        fillSegments (*stats, r.counts, -30.0f);
        vtc::Insights::Grid g;
        g.build (*stats, 48000.0);
        EXPECT_EQ (g.usedSegments, r.used);
        EXPECT_EQ ((int) g.segmentDb.size(), r.used * g.count);
        for (int row = 0; row < r.used; ++row)
            EXPECT_NEAR (g.segment (row, 150), -30.0f, 1e-3f);
        for (const float c : g.consistency)
            ASSERT_EQ (c, 1.0f);
    }
}

TEST (AnalysisGrid, ConsistencyComparesEachSegmentAfterItsOwnBroadbandLevel)
{
    const int peakBin = 171;   // about 1 kHz at 48 kHz
    // Segment s is 10 dB louder everywhere than segment s - 1: still consistent.
    {
        auto stats = emptyStats();
        addFrames (*stats, 4 * 48, [] (int k, int i) { return -60.0f + 10.0f * (float) (i / 48) + (k == peakBin ? 12.0f : 0.0f); });
        vtc::Insights::Grid g;
        g.build (*stats, 48000.0);
        ASSERT_EQ (g.usedSegments, 4);
        for (const float c : g.consistency)
            ASSERT_NEAR (c, 1.0f, 1e-4f);
    }
    // A peak present only in every other segment wanders: consistency drops
    // at its point and stays 1 far away from it.
    {
        auto stats = emptyStats();
        addFrames (*stats, 4 * 48, [] (int k, int i) { return -40.0f + ((k >= peakBin - 1 && k <= peakBin + 1 && (i / 48) % 2 == 0) ? 20.0f : 0.0f); });
        vtc::Insights::Grid g;
        g.build (*stats, 48000.0);
        ASSERT_EQ (g.usedSegments, 4);
        const int p = (int) std::lround (24.0 * std::log2 ((peakBin * 48000.0 / 8192.0) / 30.0));
        EXPECT_LT (g.consistency[(size_t) p], 0.2f);
        EXPECT_NEAR (g.consistency[20], 1.0f, 1e-3f);
        EXPECT_NEAR (g.consistency[(size_t) g.count - 1], 1.0f, 1e-3f);
    }
}
