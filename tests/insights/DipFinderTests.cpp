#include "insights/Insights.h"

#include "SyntheticListen.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>

// The dip finder on hand-made listen statistics: which holes it reports, the
// boost and texts of each, and how many.

using vtc::Insights;

namespace
{
// A hole of nine points around p (so p +-3 read exactly floor - depth), in
// every segment or in those the predicate picks.
SyntheticListen& hole (SyntheticListen& listen, int p, float depthDb, std::function<bool (int)> inSegment = {})
{
    return listen.raise (p - 4, p + 4, -depthDb, std::move (inSegment));
}

std::vector<vtc::Verdict> liftsIn (const SyntheticListen& listen, int lastFrames = 48)
{
    const auto stats = listen.stats (lastFrames);
    return Insights::findLifts (*stats, listen.sampleRate);
}

const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
} // namespace

TEST (DipFinderInput, NeedsFourSegmentsAndEnoughFrames)
{
    SyntheticListen three (3), four (4);
    hole (three, 94, 6.0f);
    hole (four, 94, 6.0f);
    EXPECT_TRUE (liftsIn (three).empty());
    EXPECT_EQ (liftsIn (four).size(), 1u);
    EXPECT_TRUE (liftsIn (four, 15).empty());   // the fourth segment is too short to count

    auto fewFrames = four.stats();
    fewFrames->frames = 7;
    EXPECT_TRUE (Insights::findLifts (*fewFrames, 48000.0).empty());
    EXPECT_TRUE (Insights::findLifts (*four.stats(), 0.0).empty());

    EXPECT_TRUE (liftsIn (SyntheticListen (5)).empty());   // flat: no hole
}

TEST (DipFinderVerdict, HoleAt450HzReadsInFull)
{
    SyntheticListen listen (5);
    hole (listen, 94, 3.2f);   // 453 Hz
    const auto lifts = liftsIn (listen);
    ASSERT_EQ (lifts.size(), 1u);
    const auto& v = lifts[0];
    EXPECT_TRUE (v.valid);
    EXPECT_FALSE (v.infoOnly);
    EXPECT_EQ (v.kind, 0);
    EXPECT_FLOAT_EQ (v.hz, SyntheticListen::pointHz (94));
    EXPECT_EQ (v.gainDb, 1.5f);
    EXPECT_EQ (v.q, 1.5f);
    EXPECT_FALSE (v.shelf);
    EXPECT_EQ (v.shelfKind, 2);
    EXPECT_EQ (v.shelfHz, 10000.0f);
    EXPECT_EQ (v.shelfGainDb, 0.0f);
    EXPECT_EQ (v.shelfQ, 1.0f);
    EXPECT_NEAR (v.score, 3.2f, 1e-4f);
    EXPECT_EQ (v.hearGainDb, 12.0f);
    EXPECT_FALSE (v.first);
    EXPECT_EQ (v.number, 0);
    EXPECT_EQ (v.strength, 0);
    EXPECT_FALSE (v.dynamic);
    EXPECT_EQ (v.swingDb, 0.0f);
    EXPECT_EQ (v.title, "Hole around 450 Hz");
    EXPECT_EQ (v.move, "Try +1.5 dB, Q 1.5");
    EXPECT_EQ (v.text, "Sits about 3 dB under the area either side of it, all the way through.");
}

TEST (DipFinderVerdict, DepthSetsBoostAndText)
{
    // Half the depth up to 2 dB, to the nearest 0.5 dB; the depth in the text
    // rounded half to even.
    struct Row { float depth; bool found; const char* move; int textDb; };
    const Row rows[] = {
        { 2.99f, false, "", 0 },
        { 3.0f, true, "Try +1.5 dB, Q 1.5", 3 },
        { 3.49f, true, "Try +1.5 dB, Q 1.5", 3 },
        { 3.5f, true, "Try +2.0 dB, Q 1.5", 4 },
        { 4.5f, true, "Try +2.0 dB, Q 1.5", 4 },
        { 5.6f, true, "Try +2.0 dB, Q 1.5", 6 },
        { 20.0f, true, "Try +2.0 dB, Q 1.5", 20 },
    };
    for (const auto& r : rows)
    {
        SyntheticListen listen (5);
        hole (listen, 131, r.depth);   // 1.3 kHz
        const auto lifts = liftsIn (listen);
        ASSERT_EQ (lifts.size(), r.found ? 1u : 0u) << r.depth;
        if (! r.found)
            continue;
        EXPECT_NEAR (lifts[0].score, r.depth, 1e-5f);
        EXPECT_EQ (lifts[0].move, r.move) << r.depth;
        EXPECT_EQ (lifts[0].text, "Sits about " + juce::String (r.textDb) + " dB under the area either side of it, all the way through.") << r.depth;
        EXPECT_EQ (lifts[0].title, "Hole around 1.3 kHz");
    }
}

TEST (DipFinderDetection, HoleMustLastThroughTheListen)
{
    struct Row { int segmentsWithHole; bool found; };
    const Row rows[] = { { 5, true }, { 4, true }, { 3, false }, { 1, false } };
    for (const auto& r : rows)
    {
        SyntheticListen listen (5);
        hole (listen, 131, 6.0f, [&] (int s) { return s >= 5 - r.segmentsWithHole; });
        EXPECT_EQ (liftsIn (listen).size(), r.found ? 1u : 0u) << r.segmentsWithHole;
    }
}

TEST (DipFinderDetection, OnlyHolesWellInsideTheRangeAreReported)
{
    // Seven-point holes 4 dB deep. Depths are measured only at 100..8000 Hz
    // and tested only from point 33 to count - 34 (184 on a grid of 218
    // points); a hole's edge may still show as a shallower dip at the last
    // point measured or tested, never beyond.
    struct Row { double rate; int point; bool found; };
    const Row rows[] = {
        { 48000.0, 38, false },   // 90 Hz
        { 48000.0, 46, true },    // 113 Hz
        { 96000.0, 198, false },  // 9.1 kHz
        { 96000.0, 184, true },   // the last point tested
        { 96000.0, 185, false },
    };
    for (const auto& r : rows)
    {
        SyntheticListen listen (5, -40.0f, r.rate);
        listen.raise (r.point - 3, r.point + 3, -4.0f);
        const auto lifts = liftsIn (listen);
        const bool atThePoint = std::any_of (lifts.begin(), lifts.end(), [&] (const vtc::Verdict& v) {
            return std::abs (v.hz - SyntheticListen::pointHz (r.point)) < 0.01f;
        });
        EXPECT_EQ (atThePoint, r.found) << r.point;
        for (const auto& v : lifts)
        {
            EXPECT_GE (v.hz, 100.0f) << r.point;
            EXPECT_LE (v.hz, SyntheticListen::pointHz (184) + 0.01f) << r.point;
        }
    }
}

TEST (DipFinderDetection, KeepsTheTwoDeepestDeeperFirst)
{
    struct Row { float depths[3]; int first, second; };
    const int points[3] = { 80, 120, 160 };
    const Row rows[] = {
        { { 3.5f, 5.0f, 4.0f }, 120, 160 },
        { { 6.0f, 3.5f, 4.0f }, 80, 160 },
        { { 4.0f, 3.5f, 4.0f }, 80, 160 },   // equal depths in frequency order
        { { 4.0f, 4.0f, 4.0f }, 80, 120 },
    };
    for (const auto& r : rows)
    {
        SyntheticListen listen (5);
        for (int k = 0; k < 3; ++k)
            hole (listen, points[k], r.depths[k]);
        const auto lifts = liftsIn (listen);
        ASSERT_EQ (lifts.size(), 2u);
        EXPECT_FLOAT_EQ (lifts[0].hz, SyntheticListen::pointHz (r.first));
        EXPECT_FLOAT_EQ (lifts[1].hz, SyntheticListen::pointHz (r.second));
        EXPECT_GE (lifts[0].score, lifts[1].score);
    }
}

TEST (DipFinderDetection, DamagedLevelsAreContained)
{
    SyntheticListen listen (5);
    hole (listen, 131, 5.0f);
    auto stats = listen.stats();
    for (int s = 0; s < 5; ++s)
        for (int k = 100; k < 104; ++k)   // about 590 Hz
            stats->segments[(size_t) (s * vtc::SpectrumStats::bins + k)] =
                s == 0 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();

    const auto lifts = Insights::findLifts (*stats, 48000.0);
    for (const auto& v : lifts)
    {
        EXPECT_TRUE (std::isfinite (v.score) && std::isfinite (v.gainDb) && std::isfinite (v.hz));
        EXPECT_LE (v.gainDb, 2.0f);
    }
}
