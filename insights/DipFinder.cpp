// The dip finder, Insights::findLifts: holes that sit clearly under the
// spectrum on both sides in every time segment of the listen but one, each
// made into a verdict proposing a gentle bell boost.

#include "insights/AnalysisGrid.h"
#include "insights/Insights.h"
#include "insights/InsightsTexts.h"
#include "insights/SpectrumStats.h"

#include <algorithm>
#include <cmath>

namespace vtc
{
namespace
{
constexpr int minFrames = 8;
constexpr int minSegments = 4;
constexpr int minPoints = 65;
constexpr int centreHalfWidth = 3;     // the hole: the point +-1/8 octave
constexpr int sideNear = 16;           // the sides: 2/3..4/3 octave away
constexpr int sideFar = 32;
constexpr int maximumRadius = 8;
constexpr double minDepthDb = 3.0;
constexpr float maxBoostDb = 2.0f;
constexpr float boostQ = 1.5f;
constexpr int maxLifts = 2;

double meanOf (const float* row, int from, int to) noexcept
{
    double sum = 0.0;
    for (int j = from; j <= to; ++j)
        sum += row[j];
    return sum / (to - from + 1);
}

// Half the depth up to 2 dB, to the nearest 0.5 dB, halves away from zero.
float boostFor (double depthDb) noexcept
{
    return std::round (std::min ((float) depthDb / 2.0f, maxBoostDb) * 2.0f) / 2.0f;
}

Verdict liftVerdict (float hz, double depthDb)
{
    const float boost = boostFor (depthDb);
    Verdict v;
    v.valid = true;
    v.infoOnly = false;
    v.kind = 0;
    v.hz = hz;
    v.gainDb = boost;
    v.q = boostQ;
    v.shelf = false;
    v.shelfKind = 2;
    v.shelfHz = 10000.0f;
    v.shelfGainDb = 0.0f;
    v.shelfQ = 1.0f;
    v.score = (float) depthDb;
    v.hearGainDb = 12.0f;
    v.first = false;
    v.number = 0;
    v.strength = 0;
    v.dynamic = false;
    v.swingDb = 0.0f;
    v.title = "Hole around " + hzText (hz);
    v.move = "Try +" + juce::String (boost, 1) + " dB, Q 1.5";
    v.text = "Sits about " + juce::String ((int) std::nearbyint (depthDb))
           + " dB under the area either side of it, all the way through.";
    return v;
}
} // namespace

std::vector<Verdict> Insights::findLifts (const SpectrumStats& stats, double sampleRate)
{
    std::vector<Verdict> lifts;
    if (stats.frames < minFrames)
        return lifts;

    Grid grid;
    grid.build (stats, sampleRate);
    const int count = grid.count, n = grid.usedSegments;
    if (n < minSegments || count < minPoints)
        return lifts;

    // Depth of each point: how far its +-3 points sit under the lower of the
    // two side windows, taken per segment; the second-lowest over the
    // segments, so the hole is there in every segment but one.
    std::vector<double> depth ((size_t) count, 0.0);
    std::vector<double> perSegment ((size_t) n);
    for (int i = sideFar; i <= count - 1 - sideFar; ++i)
    {
        const float f = grid.hz[(size_t) i];
        if (! (f >= 100.0f && f <= 8000.0f))
            continue;
        for (int r = 0; r < n; ++r)
        {
            const float* row = grid.segmentDb.data() + (size_t) (r * count);
            const double c = meanOf (row, i - centreHalfWidth, i + centreHalfWidth);
            const double a = meanOf (row, i - sideFar, i - sideNear);
            const double b = meanOf (row, i + sideNear, i + sideFar);
            perSegment[(size_t) r] = std::min (a - c, b - c);
        }
        // A level that is not a number sorts lowest and cannot make a hole.
        std::sort (perSegment.begin(), perSegment.end(), [] (double x, double y) {
            return std::isnan (x) ? ! std::isnan (y) : x < y;
        });
        depth[(size_t) i] = perSegment[1];
    }

    // Holes: at least 3 dB deep and no shallower than any point within +-8,
    // in frequency order.
    for (int i = sideFar + 1; i <= count - 2 - sideFar; ++i)
    {
        const double d = depth[(size_t) i];
        if (! (d >= minDepthDb && std::isfinite (d)))   // an endless depth is a damaged level, not a hole
            continue;
        bool deepest = true;
        for (int j = i - maximumRadius; j <= i + maximumRadius; ++j)
            if (depth[(size_t) j] > d)
                deepest = false;
        if (deepest)
            lifts.push_back (liftVerdict (grid.hz[(size_t) i], d));
    }

    // Deeper first; equal depths keep their frequency order.
    std::stable_sort (lifts.begin(), lifts.end(), [] (const Verdict& a, const Verdict& b) { return a.score > b.score; });
    if ((int) lifts.size() > maxLifts)
        lifts.resize ((size_t) maxLifts);
    return lifts;
}
} // namespace vtc
