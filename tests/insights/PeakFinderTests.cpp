#include "insights/PeakFinder.h"

#include "insights/FindModel.h"
#include "SyntheticListen.h"

#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <limits>
#include <set>

// The peak finder on hand-made listen statistics: which areas become spots,
// the cut each proposes, their spacing, number and order.

using vtc::Insights;

namespace
{
constexpr int mix = 0, vocal = 1;

std::vector<Insights::Spot> findIn (const SyntheticListen& listen, int group = mix, int lastFrames = 48)
{
    const auto stats = listen.stats (lastFrames);
    return Insights::find (*stats, group, listen.sampleRate);
}

// A three-point plateau around p: p itself then reads exactly floor + db.
SyntheticListen ring (int p, float db, int segments = 5, double rate = 48000.0)
{
    SyntheticListen listen (segments, -40.0f, rate);
    listen.raise (p - 1, p + 1, db);
    return listen;
}

// A smooth bump of the given height, standard deviation 8 points (1/3
// octave), around p: a build-up for the broad pass.
SyntheticListen bump (int p, float db)
{
    SyntheticListen listen (5);
    for (int j = p - 24; j <= p + 24; ++j)
    {
        const double x = (j - p) / 8.0;
        listen.raise (j, j, (float) (db * std::exp (-x * x / 2.0)));
    }
    return listen;
}

// Best score first; equal scores lowest frequency first.
void expectRankOrder (const std::vector<Insights::Spot>& spots)
{
    for (size_t k = 1; k < spots.size(); ++k)
    {
        EXPECT_GE (spots[k - 1].score, spots[k].score) << k;
        if (spots[k - 1].score == spots[k].score)
        {
            EXPECT_LT (spots[k - 1].hz, spots[k].hz) << k;
        }
    }
}
} // namespace

TEST (PeakFinderInput, TooShortAListenFindsNothing)
{
    const auto listen = ring (131, 8.0f, 3);
    EXPECT_EQ (findIn (listen, mix, 16).size(), 1u);   // three segments of at least 16 frames
    EXPECT_TRUE (findIn (listen, mix, 15).empty());    // two only

    auto fewFrames = listen.stats();
    fewFrames->frames = 7;
    EXPECT_TRUE (Insights::find (*fewFrames, mix, 48000.0).empty());

    for (const double rate : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN() })
        EXPECT_TRUE (Insights::find (*listen.stats(), mix, rate).empty()) << rate;

    EXPECT_TRUE (findIn (SyntheticListen (5)).empty());   // flat: nothing stands out
}

TEST (PeakFinderCandidates, ExcessMustExceedOneDecibel)
{
    EXPECT_TRUE (findIn (ring (131, 1.0f)).empty());

    const auto spots = findIn (ring (131, 1.01f));
    ASSERT_EQ (spots.size(), 1u);
    EXPECT_FLOAT_EQ (spots[0].hz, SyntheticListen::pointHz (131));
    EXPECT_EQ (spots[0].q, 6.0f);
    EXPECT_FALSE (spots[0].broad);
    EXPECT_NEAR (spots[0].excessDb, 1.01f, 1e-5f);
    EXPECT_NEAR (spots[0].gainDb, -0.606f, 1e-5f);
}

TEST (PeakFinderCandidates, OnlyPointsWellInsideTheRangeQualify)
{
    // The first and last two points of the grid, and anything below 50 Hz or
    // above 12 kHz, are never candidates. At 8 kHz the grid ends at point 165
    // (3.5 kHz) and its bins are fine enough to isolate the lowest points.
    struct Row { double rate; int point; bool found; };
    const Row rows[] = {
        { 8000.0, 163, true }, { 8000.0, 164, false }, { 8000.0, 165, false },   // last points
        { 8000.0, 18, true }, { 8000.0, 17, false },                             // 50.5 Hz, 48.6 Hz
        { 48000.0, 207, true }, { 48000.0, 208, false },                         // 11.8 kHz, 12.2 kHz
    };
    for (const auto& r : rows)
    {
        SyntheticListen listen (5, -40.0f, r.rate);
        listen.raise (r.point, r.point, 10.0f);
        const auto spots = findIn (listen);
        const bool found = ! spots.empty() && std::abs (spots[0].hz - SyntheticListen::pointHz (r.point)) < 0.01f;
        EXPECT_EQ (found, r.found) << r.rate << " Hz rate, point " << r.point;
        for (const auto& s : spots)
        {
            EXPECT_GE (s.hz, 50.0f);
            EXPECT_LE (s.hz, 12000.0f);
        }
    }
}

TEST (PeakFinderCandidates, RingMustLastThroughTheListen)
{
    // Five segments: the robust excess is the second-lowest, so the ring may
    // miss one segment but not two.
    struct Row { int segmentsWithRing; bool found; };
    const Row rows[] = { { 5, true }, { 4, true }, { 3, false }, { 1, false } };
    for (const auto& r : rows)
    {
        SyntheticListen listen (5);
        listen.raise (131, 131, 8.0f, [&] (int s) { return s < r.segmentsWithRing; });
        EXPECT_EQ (! findIn (listen).empty(), r.found) << r.segmentsWithRing;
    }
}

TEST (PeakFinderCuts, CutFollowsExcessPassAndFocus)
{
    // Narrow: 0.6 of the excess up to 6 dB. On a whole mix, at most 2 dB at
    // 2..6 kHz and 3 dB at 200..400 Hz.
    struct Row { int point; float excess; int group; float gainDb; };
    const Row rows[] = {
        { 164, 8.0f, mix, -2.0f },   { 164, 8.0f, vocal, -4.8f },   // 3.3 kHz
        { 80, 8.0f, mix, -3.0f },    { 80, 8.0f, vocal, -4.8f },    // 305 Hz
        { 131, 4.0f, mix, -2.4f },                                 // under the limit
        { 131, 12.0f, mix, -6.0f },  { 131, 12.0f, vocal, -6.0f },  // 1.3 kHz: the narrow limit
        { 131, 5.0f, mix, -3.0f },
    };
    for (const auto& r : rows)
    {
        const auto spots = findIn (ring (r.point, r.excess), r.group);
        ASSERT_EQ (spots.size(), 1u) << r.point << " " << r.excess;
        EXPECT_FALSE (spots[0].broad);
        EXPECT_NEAR (spots[0].excessDb, r.excess, 1e-4f);
        EXPECT_NEAR (spots[0].gainDb, r.gainDb, 1e-5f) << r.point << " " << r.excess << " group " << r.group;
    }
}

TEST (PeakFinderCuts, BuildUpTakesTheBroadCut)
{
    // Broad: 0.7 of the excess up to 4 dB, and on a whole mix at most 3 dB at
    // 200..400 Hz. A bump also shows a smaller narrow excess at its top; the
    // two candidates lie within a third of an octave, so only one becomes a
    // spot. The rows sit where the model ranks the build-up first.
    struct Row { int point; float height; int group; };
    const Row rows[] = { { 79, 7.0f, mix }, { 56, 7.0f, vocal }, { 56, 3.0f, vocal }, { 56, 16.0f, mix } };
    for (const auto& r : rows)
    {
        const auto spots = findIn (bump (r.point, r.height), r.group);
        ASSERT_EQ (spots.size(), 1u) << r.point << " " << r.height;
        const auto& s = spots[0];
        ASSERT_TRUE (s.broad) << r.point << " " << r.height << " group " << r.group << ": " << s.hz << " e " << s.excessDb;
        EXPECT_EQ (s.q, 1.0f);
        EXPECT_NEAR (s.hz, SyntheticListen::pointHz (r.point), 0.01f);
        float expected = std::max (-0.7f * s.excessDb, -4.0f);
        if (r.group == mix && s.hz >= 200.0f && s.hz <= 400.0f)
            expected = std::max (expected, -3.0f);
        EXPECT_NEAR (s.gainDb, expected, 1e-5f) << r.point << " " << r.height << " group " << r.group;
    }

    // The limits are reached: the 300 Hz bump on a mix is cut by 3 dB, the
    // tall 150 Hz bump by 4 dB.
    EXPECT_EQ (findIn (bump (79, 7.0f), mix)[0].gainDb, -3.0f);
    EXPECT_EQ (findIn (bump (56, 16.0f), mix)[0].gainDb, -4.0f);
}

TEST (PeakFinderSelection, SpotsKeepAThirdOfAnOctaveApart)
{
    // Two rings 7 points apart (just under a third of an octave) give one
    // spot; 8 points apart (exactly a third) both stay.
    struct Row { int apart; size_t spots; };
    for (const auto& r : { Row { 7, 1u }, Row { 8, 2u }, Row { 12, 2u } })
    {
        SyntheticListen listen (5);
        listen.raise (131, 131, 3.0f).raise (131 + r.apart, 131 + r.apart, 3.0f);
        EXPECT_EQ (findIn (listen).size(), r.spots) << r.apart;
    }
}

TEST (PeakFinderSelection, AtMostSixSpotsInRankOrder)
{
    // Seven rings well apart: six spots, each at one of the rings, best score
    // first and equal scores in grid order.
    const int points[] = { 90, 105, 120, 135, 150, 165, 180 };
    const float heights[] = { 4.0f, 9.0f, 6.0f, 3.0f, 7.0f, 5.0f, 8.0f };
    for (const int group : { 0, 1, 2, 3, 4 })
    {
        SyntheticListen listen (6);
        for (int k = 0; k < 7; ++k)
            listen.raise (points[k], points[k], heights[k]);
        const auto spots = findIn (listen, group);
        ASSERT_EQ (spots.size(), 6u) << group;
        expectRankOrder (spots);

        std::set<int> seen;
        for (const auto& s : spots)
        {
            const int p = (int) std::lround (24.0 * std::log2 (s.hz / 30.0));
            EXPECT_NE (std::find (std::begin (points), std::end (points), p), std::end (points)) << s.hz << " broad " << s.broad << " e " << s.excessDb;
            seen.insert (p);

            int tier = vtc::findmodel::tier (s.score, group);
            if (group == mix && s.hz >= 2000.0f && s.hz <= 6000.0f)
                tier = std::min (tier, 1);
            EXPECT_EQ (s.strength, tier) << s.hz;
            EXPECT_LT (s.gainDb, 0.0f);
        }
        EXPECT_EQ (seen.size(), 6u);
    }
}

TEST (PeakFinderSelection, EqualScoresGoInGridOrder)
{
    // Identical rings at every third of an octave from 200 Hz: whatever the
    // scores, equal ones come lowest frequency first, and the result does not
    // depend on anything but the statistics.
    SyntheticListen listen (5);
    for (int p = 66; p <= 170; p += 8)
        listen.raise (p, p, 6.0f);
    const auto first = findIn (listen, vocal);
    ASSERT_EQ (first.size(), 6u);
    expectRankOrder (first);

    const auto again = findIn (listen, vocal);
    ASSERT_EQ (again.size(), first.size());
    for (size_t k = 0; k < first.size(); ++k)
        EXPECT_EQ (again[k].hz, first[k].hz);
}

TEST (PeakFinderInput, DamagedLevelsAreContained)
{
    // A level that is not a number spoils the measurements near it, but the
    // ring far away is still found and no result carries the damage.
    SyntheticListen listen (5);
    listen.raise (170, 170, 8.0f);
    auto stats = listen.stats();
    for (int s = 0; s < 5; ++s)
        for (int k = 20; k < 24; ++k)   // about 120 Hz
            stats->segments[(size_t) (s * vtc::SpectrumStats::bins + k)] = std::numeric_limits<float>::quiet_NaN();
    stats->meanDb[21] = std::numeric_limits<float>::infinity();

    const auto spots = Insights::find (*stats, mix, 48000.0);
    ASSERT_FALSE (spots.empty());
    EXPECT_NEAR (spots[0].hz, SyntheticListen::pointHz (170), 0.01f);
    for (const auto& s : spots)
    {
        EXPECT_TRUE (std::isfinite (s.hz) && std::isfinite (s.gainDb) && std::isfinite (s.excessDb) && std::isfinite (s.score));
        EXPECT_GE (s.gainDb, -6.0f);
    }
}
