#include "insights/FindModel.h"
#include "insights/PeakFinder.h"

#include "SyntheticListen.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <utility>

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

namespace
{
// The smallest and largest leaf value of the subtree at record 'at' of tree t.
std::pair<float, float> leafRange (int t, int at)
{
    const auto& n = fm::nodes[fm::treeStart[t] + at];
    if (n.leaf != 0)
        return { n.value, n.value };
    const auto l = leafRange (t, n.left);
    const auto r = leafRange (t, n.right);
    return { std::min (l.first, r.first), std::max (l.second, r.second) };
}
} // namespace

// The trained trees never score a candidate lower for standing further above
// its surroundings, all else equal: wherever a tree splits on one of the
// excesses (robust, median, largest, whole-listen, over the norm, and the
// broad pass's copies), every leaf on the larger side is at least every leaf
// on the smaller side. (Tree 0 is hand-set and not bound by this.)
TEST (FindModelTrained, LargerExcessNeverLowersATrainedTree)
{
    const int rising[] = { 0, 1, 2, 4, 8, 16, 17, 18 };
    int checked = 0;
    for (int t = 1; t < fm::treeCount; ++t)
        for (int at = 0; at < fm::treeStart[t + 1] - fm::treeStart[t]; ++at)
        {
            const auto& n = fm::nodes[fm::treeStart[t] + at];
            if (n.leaf != 0 || std::find (std::begin (rising), std::end (rising), n.feature) == std::end (rising))
                continue;
            const float leftMost = leafRange (t, n.left).second;
            const float rightLeast = leafRange (t, n.right).first;
            EXPECT_LE (leftMost, rightLeast) << "tree " << t << ", record " << at << ", feature " << n.feature;
            ++checked;
        }
    EXPECT_GT (checked, 100);   // the excesses are what the trees split on most
}

// A +10 dB spike on a single grid point in every segment of a flat listen is
// a clear ring: in every focus group it is the first spot, at its own
// frequency, and reads at least the moderate tier. Where it reads strong is
// the trained table's judgement, held here so that a retrained table that
// changes it shows: recorded drums ring steadily at their own tuning, so in
// Snare and Drum Bus only the kick's low end reads strong, and elsewhere a
// steady peak at 1 or 2.5 kHz reads moderate in some groups. On a whole mix
// the presence area (2 to 6 kHz) never reads strong. (Below about 190 Hz the
// grid interpolates between transform bins, so a ring there spans three
// points and may peak one point off its centre.)
TEST (FindModelTrained, TenDecibelSpikeComesFirstInItsTier)
{
    struct Row { float hz; int halfWidth; int tier[groups]; };
    const Row rows[] = {
        // Hz      half  Mix Voc Bass Drums Other
        { 80.0f,    1, { 2, 2, 2, 2, 2 } },
        { 140.0f,   1, { 2, 2, 2, 1, 2 } },
        { 250.0f,   0, { 2, 2, 2, 1, 2 } },
        { 500.0f,   0, { 2, 2, 2, 1, 2 } },
        { 1000.0f,  0, { 1, 2, 2, 1, 1 } },
        { 2500.0f,  0, { 1, 1, 2, 1, 1 } },
        { 4000.0f,  0, { 1, 2, 2, 1, 2 } },
        { 8000.0f,  0, { 2, 2, 2, 1, 2 } },
        { 11000.0f, 0, { 2, 2, 2, 1, 2 } },
    };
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
            EXPECT_FALSE (presence && r.tier[g] == 2) << "the table row asks a presence spike to read strong";
            EXPECT_EQ (spots[0].strength, r.tier[g])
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
