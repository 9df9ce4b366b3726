// The reference builder on synthetic spectrum frames: which music counts,
// how blocks pair into windows, and what the profile's curves hold.

#include "insights/ReferenceBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr int bins = 4096;
constexpr float loud = 0.1f;      // frame RMS well above the gate
constexpr float quiet = 0.0005f;  // below the gate

// A frame whose level in dB is shape(f) at each bin's frequency.
std::vector<float> frameOf (double rate, const std::function<float (double)>& shape)
{
    std::vector<float> levels (bins);
    for (int k = 0; k < bins; ++k)
        levels[(size_t) k] = shape (k * rate / 8192.0);
    return levels;
}

float flatShape (double) { return -30.0f; }

float pointHz (int k) { return 30.0f * std::exp2 ((float) k / 24.0f); }

struct Built
{
    int result = -1;
    vtc::ReferenceProfile profile;
};

// Feeds frames [0, count) with the frame and RMS the callback gives.
Built build (double rate, int count, const std::function<void (int, std::vector<float>&, float&)>& frame)
{
    auto builder = std::make_unique<vtc::ReferenceBuilder> (rate);
    std::vector<float> levels (bins);

    for (int i = 0; i < count; ++i)
    {
        float rms = loud;
        frame (i, levels, rms);
        builder->addFrame (levels, rms);
    }

    Built b;
    b.result = builder->finish (b.profile);
    return b;
}

Built buildSteady (double rate, int count, const std::function<float (double)>& shape = flatShape, float rms = loud)
{
    const auto levels = frameOf (rate, shape);
    return build (rate, count, [&] (int, std::vector<float>& out, float& r) { out = levels; r = rms; });
}

TEST (ReferenceBuilderMusic, ThirtySecondsOfGatedFramesAreTheLeastThatCount)
{
    const struct { double rate; int fewest; } cases[] = { { 44100.0, 646 }, { 48000.0, 704 }, { 96000.0, 1407 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (buildSteady (c.rate, c.fewest - 1).result, 1);

        const auto enough = buildSteady (c.rate, c.fewest);
        ASSERT_EQ (enough.result, 0);
        EXPECT_FLOAT_EQ (enough.profile.seconds, (float) c.fewest * 2048.0f / (float) c.rate);
    }
}

// Frames at or below the gate advance the blocks but add no music.
TEST (ReferenceBuilderMusic, QuietFramesCountNeitherTimeNorLevel)
{
    // 700 loud frames then 700 quiet: the quiet ones add no seconds.
    const auto mixed = build (44100.0, 1400, [] (int i, std::vector<float>& out, float& rms)
    {
        out = frameOf (44100.0, flatShape);
        rms = i < 700 ? loud : 0.001f;   // exactly the gate: not above it
    });
    ASSERT_EQ (mixed.result, 0);
    EXPECT_FLOAT_EQ (mixed.profile.seconds, 700.0f * 2048.0f / 44100.0f);

    EXPECT_EQ (buildSteady (44100.0, 5000, flatShape, quiet).result, 1);
}

// Bursts of music, each block holding fewer than half a block's frames
// together with its neighbour, never make a window, however long the record.
TEST (ReferenceBuilderMusic, SparseBurstsMakeNoWindow)
{
    // 161 frames per block at 44.1 kHz: 30 loud frames in each block, so two
    // neighbours hold 60 < 80.
    const auto sparse = build (44100.0, 161 * 40, [] (int i, std::vector<float>& out, float& rms)
    {
        out = frameOf (44100.0, flatShape);
        rms = i % 161 < 30 ? loud : quiet;
    });
    EXPECT_EQ (sparse.result, 1);

    // 41 per block: 82 together, enough.
    const auto denser = build (44100.0, 161 * 40, [] (int i, std::vector<float>& out, float& rms)
    {
        out = frameOf (44100.0, flatShape);
        rms = i % 161 < 41 ? loud : quiet;
    });
    EXPECT_EQ (denser.result, 0);
}

TEST (ReferenceBuilderProfile, GridSizeFollowsTheSampleRate)
{
    const struct { double rate; int points; bool air; } cases[] = {
        { 44100.0, 218, true }, { 96000.0, 218, true }, { 32000.0, 214, true }, { 22050.0, 201, false }, { 8000.0, 166, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        // Alternating loud and soft blocks of a sloped spectrum make the windows
        // differ, so the air spreads are not zero where they are measured.
        const int perBlock = (int) std::lround (c.rate * 7.5 / 2048.0);
        const auto b = build (c.rate, perBlock * 12, [&] (int i, std::vector<float>& out, float&)
        {
            const float tilt = (i / perBlock) % 3 == 0 ? 6.0f : 0.0f;
            out = frameOf (c.rate, [&] (double f) { return -30.0f + (f > 8000.0 ? tilt : 0.0f); });
        });

        ASSERT_EQ (b.result, 0);
        EXPECT_EQ (b.profile.points, c.points);

        if (c.air)
            EXPECT_GT (b.profile.airSpreadUp + b.profile.airSpreadDown, 0.5f);
        else
            EXPECT_EQ (b.profile.airSpreadUp + b.profile.airSpreadDown, 0.0f);

        // Beyond the grid the curves repeat their last value and detail is 0.
        for (int k = c.points; k < vtc::ReferenceProfile::maxPoints; ++k)
        {
            EXPECT_EQ (b.profile.medianDb[k], b.profile.medianDb[c.points - 1]);
            EXPECT_EQ (b.profile.spreadUpDb[k], b.profile.spreadUpDb[c.points - 1]);
            EXPECT_EQ (b.profile.spreadDownDb[k], b.profile.spreadDownDb[c.points - 1]);
            EXPECT_EQ (b.profile.detailDb[k], 0.0f);
        }
    }
}

// Every window the same: no spread, no air spread, and the median is the
// levelled shape itself (smoothed over +-4 points).
TEST (ReferenceBuilderProfile, EqualWindowsHaveNoSpreadAndTheirOwnShape)
{
    // A slope of 3 dB per octave around 1 kHz, with a flat floor below 60 Hz.
    const auto slope = [] (double f) { return (float) (-3.0 * std::log2 (std::max (f, 60.0) / 1000.0)); };
    const auto b = buildSteady (48000.0, 176 * 10, slope);
    ASSERT_EQ (b.result, 0);

    for (int k = 0; k < 218; ++k)
    {
        EXPECT_EQ (b.profile.spreadUpDb[k], 0.0f) << k;
        EXPECT_EQ (b.profile.spreadDownDb[k], 0.0f) << k;
    }
    EXPECT_EQ (b.profile.airSpreadUp, 0.0f);
    EXPECT_EQ (b.profile.airSpreadDown, 0.0f);

    // Levelled to the median of its 100 Hz..8 kHz part: the curve falls
    // 3 dB per octave and crosses 0 dB in the middle of that range.
    int k1 = 0;
    while (pointHz (k1 + 1) < 1000.0f)
        ++k1;
    EXPECT_NEAR (b.profile.medianDb[k1] - b.profile.medianDb[k1 + 24], 3.0f, 0.15f);

    int inRange = 0, above = 0;
    for (int k = 0; k < 218; ++k)
        if (pointHz (k) >= 100.0f && pointHz (k) <= 8000.0f)
        {
            ++inRange;
            above += b.profile.medianDb[k] > 0.0f ? 1 : 0;
        }
    EXPECT_NEAR ((float) above, (float) inRange / 2.0f, 3.0f);
}

// Three windows: the median comes from the two loudest (keep = 2), the
// spreads from all three.
TEST (ReferenceBuilderProfile, MedianFromTheLoudestWindowsSpreadFromAll)
{
    // Four blocks at 48 kHz (176 frames each, 30 seconds together) make
    // three windows. The last block is 12 dB up over the octave 1.5..3 kHz;
    // the last two blocks are the loudest.
    const int perBlock = 176;
    const auto b = build (48000.0, perBlock * 4, [&] (int i, std::vector<float>& out, float& rms)
    {
        const int block = i / perBlock;
        const float bump = block == 3 ? 12.0f : 0.0f;
        out = frameOf (48000.0, [&] (double f) { return -30.0f + (f > 1500.0 && f < 3000.0 ? bump : 0.0f); });
        rms = block >= 2 ? 0.2f : 0.05f;
    });
    ASSERT_EQ (b.result, 0);

    // Windows (blocks 0+1, 1+2, 2+3) stand 0, 0 and 6 dB up there. The two
    // loudest (2+3 and 1+2) give a median of 3 dB; over all three the 90th
    // percentile is 4.8 dB and the 10th 0 dB. In the middle of the octave the
    // +-4-point smoothing sees only the plateau.
    int k = 0;
    while (pointHz (k + 1) < 2121.0f)
        ++k;
    EXPECT_NEAR (b.profile.medianDb[k], 3.0f, 0.05f);
    EXPECT_NEAR (b.profile.spreadUpDb[k], 1.8f, 0.05f);
    EXPECT_NEAR (b.profile.spreadDownDb[k], 3.0f, 0.05f);

    // Far from the bump every window is flat: nothing there.
    EXPECT_NEAR (b.profile.medianDb[k - 48], 0.0f, 1.0e-4f);
    EXPECT_NEAR (b.profile.spreadUpDb[k - 48], 0.0f, 1.0e-4f);
    EXPECT_NEAR (b.profile.spreadDownDb[k - 48], 0.0f, 1.0e-4f);
}

// A narrow resonance shows in the detail curve at its point and not at
// points 4 or more away.
TEST (ReferenceBuilderProfile, NarrowResonanceShowsInDetailOnlyWhereItIs)
{
    int k = 0;
    while (pointHz (k) < 3000.0f) ++k;
    const double centre = pointHz (k);

    const auto b = buildSteady (48000.0, 176 * 10, [&] (double f)
    {
        return -30.0f + (std::abs (std::log2 (f / centre)) < 1.0 / 96.0 ? 10.0f : 0.0f);
    });
    ASSERT_EQ (b.result, 0);

    EXPECT_GT (b.profile.detailDb[k], 3.0f);
    EXPECT_EQ (b.profile.detailDb[k - 4], 0.0f);
    EXPECT_EQ (b.profile.detailDb[k + 4], 0.0f);
    EXPECT_EQ (b.profile.detailDb[k - 30], 0.0f);
}
} // namespace
