/*
 * Runs Insights::find and Insights::peakCandidates over the same statistics for every focus group
 * and checks that they agree. Each spot must appear among the candidates with the same frequency,
 * pass, score and excess, and the best candidate must be the first spot. The feature vectors are
 * then checked against the model's layout and scored again with fm::score. The last test covers
 * listens that give no candidates.
 */
#include "insights/FindModel.h"
#include "insights/PeakFinder.h"

#include "SyntheticListen.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

// The candidates the model judges, as the peak finder lists them for
// measuring and training: the same candidates, features and scores that the
// finder ranks into its spots.

namespace fm = vtc::findmodel;
using vtc::Insights;

namespace
{
// Three separated rings and a broad bump: candidates in both passes.
SyntheticListen busyListen()
{
    // The single points and the pair are narrow enough for the narrow pass, while the bump has a
    // standard deviation of eight points, a third of an octave. It ends at point 168, three
    // deviations out, where it adds under 0.07 dB, so it stops short of the ring at 170.
    SyntheticListen listen (6);
    listen.raise (60, 60, 9.0f).raise (110, 111, 5.0f).raise (170, 170, 12.0f);
    for (int j = 120; j <= 168; ++j)
    {
        const double x = (j - 144) / 8.0;
        listen.raise (j, j, (float) (6.0 * std::exp (-x * x / 2.0)));
    }
    return listen;
}
} // namespace

TEST (FindModelCandidates, EverySpotIsAListedCandidate)
{
    const auto listen = busyListen();
    const auto stats = listen.stats();
    for (int group = 0; group < fm::groupCount; ++group)
    {
        const auto spots = Insights::find (*stats, group, listen.sampleRate);
        const auto candidates = Insights::peakCandidates (*stats, group, listen.sampleRate);
        ASSERT_GE (spots.size(), 3u) << "group " << group;
        ASSERT_GE (candidates.size(), spots.size()) << "group " << group;
        for (const auto& s : spots)
        {
            // Both passes can list the same frequency, so the pass has to match as well. Exact
            // comparison is intended: the two values should come from the same grid point.
            const auto match = std::find_if (candidates.begin(), candidates.end(), [&] (const auto& c) {
                return c.hz == s.hz && c.broad == s.broad;
            });
            // Fatal, because match is dereferenced on the following lines.
            ASSERT_NE (match, candidates.end()) << "group " << group << " spot at " << s.hz << " Hz";
            // The candidate's score is narrowed to float first, the precision in which the spot's
            // score is compared.
            EXPECT_EQ ((float) match->score, s.score) << "group " << group << " spot at " << s.hz << " Hz";
            EXPECT_EQ (match->features[0], s.excessDb) << "group " << group << " spot at " << s.hz << " Hz";
        }

        // The best candidate is the first spot.
        const auto best = std::max_element (candidates.begin(), candidates.end(),
                                            [] (const auto& a, const auto& b) { return a.score < b.score; });
        EXPECT_EQ ((float) best->score, spots[0].score) << "group " << group;
    }
}

TEST (FindModelCandidates, FeaturesAreTheModelsInputsForTheGroupAndPass)
{
    const auto listen = busyListen();
    const auto stats = listen.stats();
    for (int group = 0; group < fm::groupCount; ++group)
    {
        const auto candidates = Insights::peakCandidates (*stats, group, listen.sampleRate);
        bool seenBroad = false;
        float lastHz = 0.0f;
        for (const auto& c : candidates)
        {
            // Narrow pass first, each pass in grid order.
            if (c.broad && ! seenBroad)
                lastHz = 0.0f;
            EXPECT_FALSE (seenBroad && ! c.broad) << "group " << group;
            seenBroad = seenBroad || c.broad;
            // Strictly rising, so a point cannot be listed twice within one pass.
            EXPECT_GT (c.hz, lastHz) << "group " << group;
            lastHz = c.hz;

            EXPECT_EQ (c.features[10], c.broad ? 1.0f : 0.0f);
            // Features 11 to 15 hold a single 1 at the place of the group and 0 elsewhere.
            for (int g = 0; g < fm::groupCount; ++g)
                EXPECT_EQ (c.features[(size_t) (11 + g)], g == group ? 1.0f : 0.0f);
            // The position counts thirds of an octave above 50 Hz: 100 Hz gives 3 and 400 Hz gives
            // 9.
            EXPECT_FLOAT_EQ (c.features[9], 3.0f * std::log2 (c.hz / 50.0f));
            EXPECT_EQ (c.score, fm::score (c.features));
        }
        // Without a broad candidate the checks on order and on the broad flag would pass with
        // nothing to test.
        EXPECT_TRUE (seenBroad) << "group " << group;
    }
}

TEST (FindModelCandidates, NoneWhereTheFinderHasNothingToLookAt)
{
    const auto listen = busyListen();
    // The counterpart to the empty cases below: a listen of full length does give candidates.
    EXPECT_TRUE (Insights::peakCandidates (*listen.stats (48), 0, listen.sampleRate).size() > 0);

    // The last of three segments too short to count: fewer than 3 usable.
    SyntheticListen three (3);
    three.raise (170, 170, 12.0f);
    EXPECT_TRUE (Insights::peakCandidates (*three.stats (15), 0, three.sampleRate).empty());

    auto few = three.stats();
    // The segments keep their content, but a total of only 7 frames is enough to rule the listen
    // out.
    few->frames = 7;
    EXPECT_TRUE (Insights::peakCandidates (*few, 0, three.sampleRate).empty());
}
