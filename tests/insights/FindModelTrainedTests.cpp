#include "insights/FindModel.h"
#include "insights/PeakFinder.h"

#include "SyntheticListen.h"

#include <gtest/gtest.h>
#include <cmath>

// The trained tree table as a whole: every tree beyond the hand-set first one
// is a trained tree, and the ensemble judges plain cases the way a listener
// would. (The table's layout and tree 0 are checked with the walker.)

namespace fm = vtc::findmodel;
using vtc::Insights;

namespace
{
constexpr int groups = fm::groupCount;
constexpr int mix = 0;

// Grid point nearest to a frequency (points 1/24 octave apart from 30 Hz).
int pointAt (float hz)
{
    return (int) std::lround (24.0 * std::log2 (hz / 30.0));
}

std::vector<Insights::Spot> findIn (const SyntheticListen& listen, int group)
{
    return Insights::find (*listen.stats(), group, listen.sampleRate);
}
} // namespace

TEST (FindModelTrained, EveryTreeBeyondTheFirstSplits)
{
    // A placeholder table holds single leaves; a trained tree has at least
    // one split and no more than a full tree of four levels.
    for (int t = 1; t < fm::treeCount; ++t)
    {
        const int size = fm::treeStart[t + 1] - fm::treeStart[t];
        EXPECT_GE (size, 3) << "tree " << t;
        EXPECT_LE (size, 31) << "tree " << t;
        EXPECT_EQ (fm::nodes[fm::treeStart[t]].leaf, 0) << "tree " << t;
    }
}

// A +10 dB spike on a single grid point in every segment of a flat listen is
// a clear ring: it is the first spot, at its own frequency, in the strong
// tier for every focus group. On a whole mix the presence area (2 to 6 kHz)
// never reads strong; there the spike still comes first, one tier lower.
// (Below about 190 Hz the grid interpolates between transform bins, so a
// ring there spans three points and may peak one point off its centre.)
TEST (FindModelTrained, TenDecibelSpikeIsStrongInEveryGroup)
{
    struct Row { float hz; int halfWidth; };
    const Row rows[] = { { 80.0f, 1 }, { 140.0f, 1 }, { 250.0f, 0 }, { 500.0f, 0 }, { 1000.0f, 0 },
                         { 2500.0f, 0 }, { 4000.0f, 0 }, { 8000.0f, 0 }, { 11000.0f, 0 } };
    for (int g = 0; g < groups; ++g)
        for (const auto& r : rows)
        {
            const int p = pointAt (r.hz);
            SyntheticListen listen (5);
            listen.raise (p - r.halfWidth, p + r.halfWidth, 10.0f);
            const auto spots = findIn (listen, g);
            ASSERT_FALSE (spots.empty()) << "group " << g << " at " << r.hz << " Hz";
            EXPECT_LE (std::abs (std::log2 (spots[0].hz / SyntheticListen::pointHz (p))), 1.0f / 24.0f)
                << "group " << g << " at " << r.hz << " Hz: first spot at " << spots[0].hz << " Hz";
            const bool presence = g == mix && spots[0].hz >= 2000.0f && spots[0].hz <= 6000.0f;
            EXPECT_EQ (spots[0].strength, presence ? 1 : 2)
                << "group " << g << " at " << r.hz << " Hz, score " << spots[0].score;
        }
}

// A flat listen, or one with an even tilt, stands out nowhere: no spot reads
// above the weak tier in any group.
TEST (FindModelTrained, FlatSpectrumStaysWeak)
{
    for (const float tiltPerOctave : { 0.0f, -3.0f, 3.0f })
        for (int g = 0; g < groups; ++g)
        {
            SyntheticListen listen (5);
            for (int p = 0; p < SyntheticListen::gridPoints; ++p)
                listen.raise (p, p, tiltPerOctave * (float) p / 24.0f);
            for (const auto& s : findIn (listen, g))
                EXPECT_EQ (s.strength, 0) << "group " << g << ", tilt " << tiltPerOctave << " at " << s.hz << " Hz";
        }
}
