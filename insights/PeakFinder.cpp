#include "insights/PeakFinder.h"

#include "insights/AnalysisGrid.h"
#include "insights/FindModel.h"
#include "insights/FindNorms.h"
#include "insights/SpectrumStats.h"

#include <algorithm>
#include <cmath>

namespace vtc
{
namespace
{
constexpr int minFrames = 8;
constexpr int minSegments = 3;
constexpr int maxSpots = 6;
constexpr int pointsPerOctave = 24;
constexpr int spacingPoints = pointsPerOctave / 3;   // spots at least a third of an octave apart
constexpr double noFit = -100.0;

// One of the finder's two looks at the spectrum.
struct Pass
{
    int fitHalfWidth;      // W: the trend is fitted over +-W points...
    int excludedHalfWidth; // E: ...leaving out +-E around the point
    int centreHalfWidth;   // H: the point's level is the mean over +-H
    int maximumRadius;     // R: a candidate is the highest within +-R
    float q;               // Q of the proposed cut
    float cutFactor;       // the cut takes this share of the excess...
    float cutLimitDb;      // ...up to this many dB
    bool broad;
};

constexpr Pass passes[] = {
    { 12, 3, 0, 2, 6.0f, 0.6f, 6.0f, false },   // narrow: a point against the half octave either side
    { 36, 11, 4, 6, 1.0f, 0.7f, 4.0f, true },   // broad: +-1/6 octave against 1.5 octaves either side
};

struct Cand
{
    float hz;
    float q;
    float gainDb;
    float excessDb;
    float overNormDb;
    bool broad;
    int strength;
    double score;
    int point;   // grid index, for the order of equal scores and the spacing
};

// Orders values ascending with any value that is not a number first, so that
// a damaged level never breaks the sort.
bool lessNanFirst (double a, double b) noexcept
{
    if (std::isnan (a))
        return ! std::isnan (b);
    return a < b;
}

// Level at point i above the least-squares line through the points within
// +-W of it, those within +-E left out; the level is the mean over +-H.
// -100 when fewer than 4 points are left to fit.
double excessAt (const float* y, int count, int i, const Pass& pass) noexcept
{
    double m = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int j = std::max (0, i - pass.fitHalfWidth); j <= std::min (i + pass.fitHalfWidth, count - 1); ++j)
    {
        const int x = j - i;
        if (std::abs (x) <= pass.excludedHalfWidth)
            continue;
        m += 1.0;
        sx += x;
        sy += y[j];
        sxx += (double) x * x;
        sxy += (double) x * y[j];
    }
    if (m < 4.0)
        return noFit;

    const double den = m * sxx - sx * sx;
    const double slope = den != 0.0 ? (m * sxy - sx * sy) / den : 0.0;
    const double trend = (sy - slope * sx) / m;

    double centre = 0.0;
    const int lo = std::max (0, i - pass.centreHalfWidth), hi = std::min (i + pass.centreHalfWidth, count - 1);
    for (int j = lo; j <= hi; ++j)
        centre += y[j];
    centre /= hi - lo + 1;
    return centre - trend;
}

// Every local maximum of one pass's robust excess, scored by the model; each
// one also goes to 'seen' with its features when asked for.
void collect (const Insights::Grid& grid, const Pass& pass, int group, std::vector<Cand>& out,
              std::vector<Insights::PeakCandidate>* seen)
{
    const int count = grid.count, n = grid.usedSegments;

    // Per-segment excesses, then per point their robust (second-lowest),
    // median and largest value and their spread.
    std::vector<double> perSegment ((size_t) (n * count));
    for (int r = 0; r < n; ++r)
        for (int i = 0; i < count; ++i)
            perSegment[(size_t) (r * count + i)] = excessAt (grid.segmentDb.data() + (size_t) (r * count), count, i, pass);

    std::vector<double> robust ((size_t) count), median ((size_t) count), largest ((size_t) count),
        spread ((size_t) count), whole ((size_t) count);
    std::vector<double> v ((size_t) n);
    for (int i = 0; i < count; ++i)
    {
        for (int r = 0; r < n; ++r)
            v[(size_t) r] = perSegment[(size_t) (r * count + i)];
        std::sort (v.begin(), v.end(), lessNanFirst);

        double mean = 0.0;
        for (const double s : v)
            mean += s;
        mean /= n;
        double squares = 0.0;
        for (const double s : v)
            squares += (s - mean) * (s - mean);

        robust[(size_t) i] = v[1];   // present in every segment but one
        median[(size_t) i] = v[(size_t) (n / 2)];
        largest[(size_t) i] = v[(size_t) (n - 1)];
        spread[(size_t) i] = std::sqrt (squares / n);
        whole[(size_t) i] = excessAt (grid.levelDb.data(), count, i, pass);
    }

    if (count < 5)
        return;

    const auto e = [&] (int i) { return robust[(size_t) i]; };
    for (int i = 2; i <= count - 3; ++i)
    {
        const float f = grid.hz[(size_t) i];
        if (! (f >= 50.0f && f <= 12000.0f))
            continue;
        const double ei = e (i);
        if (! (ei > 1.0))
            continue;

        bool isMaximum = true;
        for (int j = std::max (0, i - pass.maximumRadius); j <= std::min (i + pass.maximumRadius, count - 1); ++j)
            if (e (j) > ei)
                isMaximum = false;
        if (! isMaximum)
            continue;

        // The run of points around i whose excess stays above half of it.
        int left = i + 1, right = count - i;
        for (int k = 1; k <= i; ++k)
            if (e (i - k) <= ei / 2.0)
            {
                left = k;
                break;
            }
        for (int k = 1; i + k < count; ++k)
            if (e (i + k) <= ei / 2.0)
            {
                right = k;
                break;
            }

        const double below = i >= pointsPerOctave ? e (i - pointsPerOctave) : noFit;
        const double above = i + pointsPerOctave < count ? e (i + pointsPerOctave) : noFit;
        const float norm = findnorms::norm (group, pass.broad ? 1 : 0, f);

        const float excess = (float) ei;
        float gainDb = pass.cutFactor * excess < pass.cutLimitDb ? -pass.cutFactor * excess : -pass.cutLimitDb;
        if (group == 0)
        {
            // On a whole mix the presence area and the low-mid boxiness take
            // only gentle cuts.
            if (f >= 2000.0f && f <= 6000.0f)
                gainDb = std::max (gainDb, -2.0f);
            else if (f >= 200.0f && f <= 400.0f)
                gainDb = std::max (gainDb, -3.0f);
        }

        findmodel::Measures m;
        m.excess = excess;
        m.median = (float) median[(size_t) i];
        m.largest = (float) largest[(size_t) i];
        m.spread = (float) spread[(size_t) i];
        m.whole = (float) whole[(size_t) i];
        m.width = (float) (left + right - 1);
        m.octave = (float) std::max (below, above);
        m.norm = norm;
        m.hz = f;
        m.broad = pass.broad;
        m.group = group;

        const auto x = findmodel::featuresOf (m);
        const double score = findmodel::score (x);
        out.push_back ({ f, pass.q, gainDb, excess, excess - norm, pass.broad, 0, score, i });
        if (seen != nullptr)
            seen->push_back ({ f, pass.broad, x, score });
    }
}

// Both passes' candidates, narrow first; none from fewer than 8 frames or 3
// usable segments.
std::vector<Cand> gather (const SpectrumStats& stats, int focusGroup, double sampleRate,
                          std::vector<Insights::PeakCandidate>* seen)
{
    std::vector<Cand> cands;
    if (stats.frames < minFrames)
        return cands;

    Insights::Grid grid;
    grid.build (stats, sampleRate);
    if (grid.usedSegments < minSegments)
        return cands;

    const int group = std::clamp (focusGroup, 0, findmodel::groupCount - 1);
    for (const auto& pass : passes)
        collect (grid, pass, group, cands, seen);
    return cands;
}
} // namespace

std::vector<Insights::PeakCandidate> Insights::peakCandidates (const SpectrumStats& stats, int focusGroup, double sampleRate)
{
    std::vector<PeakCandidate> seen;
    gather (stats, focusGroup, sampleRate, &seen);
    return seen;
}

std::vector<Insights::Spot> Insights::find (const SpectrumStats& stats, int focusGroup, double sampleRate)
{
    std::vector<Spot> spots;
    const int group = std::clamp (focusGroup, 0, findmodel::groupCount - 1);
    std::vector<Cand> cands = gather (stats, group, sampleRate, nullptr);

    // Best score first; equal scores in grid order, the narrow pass first.
    std::sort (cands.begin(), cands.end(), [] (const Cand& a, const Cand& b) {
        if (a.score != b.score)
            return lessNanFirst (b.score, a.score);
        if (a.point != b.point)
            return a.point < b.point;
        return ! a.broad && b.broad;
    });

    std::vector<int> taken;
    for (const auto& c : cands)
    {
        // Grid points are 1/24 octave apart, so "closer than a third of an
        // octave" is exactly "fewer than 8 points apart".
        if (std::any_of (taken.begin(), taken.end(), [&] (int p) { return std::abs (c.point - p) < spacingPoints; }))
            continue;

        int strength = findmodel::tier (c.score, group);
        if (group == 0 && c.hz >= 2000.0f && c.hz <= 6000.0f)
            strength = std::min (strength, 1);

        spots.push_back ({ c.hz, c.q, c.gainDb, c.excessDb, (float) c.score, c.broad, strength });
        taken.push_back (c.point);
        if ((int) spots.size() == maxSpots)
            break;
    }
    return spots;
}
} // namespace vtc
