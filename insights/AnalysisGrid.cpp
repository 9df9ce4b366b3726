/*
 * Turns a listen's per-bin statistics into levels on a logarithmic frequency grid, in two
 * independent passes over the same points. The first reads the stored time segments and fills
 * segmentDb and consistency; it is skipped when the store or the number of usable segments is too
 * small. The second reads the per-bin means and variances and fills the other arrays. Both derive
 * a point's bins from pointHz and the band edges, but they round the band in opposite directions.
 */
#include "insights/AnalysisGrid.h"

#include <algorithm>
#include <cmath>

namespace vtc
{
namespace
{
// Edges of a point's band, 2^(-1/48) and 2^(1/48).
constexpr float lowEdge = 0.9856632f;
constexpr float highEdge = 1.0145453f;
constexpr int lastBin = SpectrumStats::bins - 1;

// Segments of fewer frames than this are too short to compare.
constexpr int minSegmentFrames = 16;
constexpr int minUsedSegments = 3;

float pointHz (int p) noexcept { return 30.0f * std::exp2 ((float) p / 24.0f); }

// The 1e-14 keeps the logarithm finite: zero power reads as -140 dB.
float dbOfPower (double meanPower) noexcept { return (float) (10.0 * std::log10 (meanPower + 1e-14)); }
} // namespace

void Insights::Grid::build (const SpectrumStats& stats, double sampleRate)
{
    count = 0;
    usedSegments = 0;
    for (auto* v : { &hz, &levelDb, &steadiness, &power, &consistency, &segmentDb })
        v->clear();

    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        return;

    const float top = (float) std::min (0.45 * sampleRate, 16000.0);
    // At 48 kHz top is 16000, log2(16000 / 30) * 24 is about 217.4, and the grid gets 218 points,
    // the last near 15.8 kHz. A rate so low that top falls well under 30 Hz would give a negative
    // count, hence the floor at 0.
    count = std::max (0, (int) (std::log2 (top / 30.0f) * 24.0f) + 1);
    const float c = 8192.0f / (float) sampleRate;   // bins per hertz

    hz.assign ((size_t) count, 0.0f);
    levelDb.assign ((size_t) count, 0.0f);
    steadiness.assign ((size_t) count, 0.0f);
    power.assign ((size_t) count, 0.0f);
    // Stays 1 at every point when the segment pass is skipped.
    consistency.assign ((size_t) count, 1.0f);

    // Time segments: each used segment's level per point, in power, and how
    // much each point wanders against the segment's own broadband level.
    const int segmentsInUse = std::clamp (stats.segmentCount, 0, SpectrumStats::maxSegments);
    const bool haveStore = stats.segments.size() >= (size_t) (SpectrumStats::maxSegments * SpectrumStats::bins);
    int used[SpectrumStats::maxSegments] {};
    int q = 0;
    // Short segments are left out, so r below numbers a row of segmentDb while used[r] is the
    // segment's place in the store.
    for (int s = 0; s < segmentsInUse; ++s)
        if (stats.segmentFrames[s] >= minSegmentFrames)
            used[q++] = s;

    if (haveStore && segmentsInUse >= 1 && q >= minUsedSegments)
    {
        usedSegments = q;
        segmentDb.assign ((size_t) (q * count), 0.0f);
        std::vector<float> broadband ((size_t) q, 0.0f);

        for (int r = 0; r < q; ++r)
        {
            const float* seg = stats.segments.data() + (size_t) used[r] * SpectrumStats::bins;
            double midSum = 0.0;
            int midPoints = 0;
            for (int p = 0; p < count; ++p)
            {
                const float f = pointHz (p);
                int lo = (int) std::floor (f * lowEdge * c);
                if (lo < 2)
                    lo = 1;
                // Rounding outwards gives even a band narrower than one bin something to read: 30
                // Hz at 48 kHz spans 5.05 to 5.19 and takes bins 5 and 6.
                const int hi = std::min (std::max ((int) std::ceil (f * highEdge * c), lo), lastBin);
                double sum = 0.0;
                for (int k = lo; k <= hi; ++k)
                    sum += std::pow (10.0, (double) seg[k] / 10.0);
                const float level = dbOfPower (sum / (hi - lo + 1));
                segmentDb[(size_t) (r * count + p)] = level;
                if (f >= 200.0f && f <= 5000.0f)
                {
                    midSum += level;
                    ++midPoints;
                }
            }
            broadband[(size_t) r] = (float) (midSum / (midPoints < 2 ? 1 : midPoints));
        }

        for (int p = 0; p < count; ++p)
        {
            // The mean is the point's usual offset from broadband, so a passage that is louder
            // overall adds no deviation.
            double mean = 0.0;
            for (int r = 0; r < q; ++r)
                mean += segment (r, p) - broadband[(size_t) r];
            mean /= q;
            double squares = 0.0;
            for (int r = 0; r < q; ++r)
            {
                const double d = segment (r, p) - broadband[(size_t) r] - mean;
                squares += d * d;
            }
            const double sd = std::sqrt (squares / (q - 1));
            // A deviation up to 1 dB scores 1, 3.5 dB scores 0.5, and 6 dB or more scores 0.
            consistency[(size_t) p] = (float) std::clamp (1.0 - (sd - 1.0) / 5.0, 0.0, 1.0);
        }
    }

    // Levels: the bins wholly inside the point's band, averaged in dB; where
    // no whole bin fits, the two neighbouring bins interpolated.
    for (int p = 0; p < count; ++p)
    {
        const float f = pointHz (p);
        int lo = (int) std::ceil (f * lowEdge * c);
        if (lo < 2)
            lo = 1;
        const int hi = std::min ((int) std::floor (f * highEdge * c), lastBin - 1);

        float mean = 0.0f, var = 0.0f;
        // Rounded inwards, the 30 Hz band at 48 kHz gives lo 6 and hi 5, so the value comes from
        // position 5.12: 88% of bin 5 and 12% of bin 6.
        if (hi < lo)
        {
            // The upper limit keeps j + 1 from passing lastBin.
            const float x = std::clamp (f * c, 1.0f, (float) (lastBin - 1));
            const int j = (int) std::floor (x);
            const float t = x - (float) j;
            mean = stats.meanDb[j] + t * (stats.meanDb[j + 1] - stats.meanDb[j]);
            var = stats.varDb[j] + t * (stats.varDb[j + 1] - stats.varDb[j]);
        }
        else
        {
            double meanSum = 0.0, varSum = 0.0;
            for (int k = lo; k <= hi; ++k)
            {
                meanSum += stats.meanDb[k];
                varSum += stats.varDb[k];
            }
            mean = (float) (meanSum / (hi - lo + 1));
            var = (float) (varSum / (hi - lo + 1));
        }

        hz[(size_t) p] = f;
        levelDb[(size_t) p] = mean;
        // A standard deviation up to 2 dB scores 1, 6 dB scores 0.5, and 10 dB or more scores 0.
        steadiness[(size_t) p] = std::clamp (1.0f - (std::sqrt (std::max (var, 0.0f)) - 2.0f) / 8.0f, 0.0f, 1.0f);
        power[(size_t) p] = std::pow (10.0f, mean / 10.0f);
    }
}
} // namespace vtc
