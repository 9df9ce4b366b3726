/*
 * Folds each dB spectrum into a running mean and variance for the whole stream, and into the mean
 * of the time segment now open. No past frame is kept, so add() relies on the counters that
 * reset() zeroes.
 */
#include "insights/SpectrumStats.h"

#include <algorithm>

namespace vtc
{
void SpectrumStats::reset() noexcept
{
    std::fill (std::begin (meanDb), std::end (meanDb), 0.0f);
    std::fill (std::begin (varDb), std::end (varDb), 0.0f);
    std::fill (std::begin (segmentFrames), std::end (segmentFrames), 0);
    frames = 0;
    segmentCount = 0;
}

void SpectrumStats::add (std::span<const float> x) noexcept
{
    if (x.size() < (size_t) bins)
        return;

    const float n = (float) ++frames;

    // A new segment opens for the first frame and after every 48 frames,
    // until the sixteenth, which then absorbs every later frame.
    const bool haveStore = segments.size() >= (size_t) (maxSegments * bins);
    if (segmentCount == 0 || (segmentCount < maxSegments && segmentFrames[segmentCount - 1] >= framesPerSegment))
    {
        if (haveStore)
            std::fill_n (segments.begin() + (std::ptrdiff_t) segmentCount * bins, bins, 0.0f);
        segmentFrames[segmentCount] = 0;
        ++segmentCount;
    }
    const int current = segmentCount - 1;
    const float m = (float) ++segmentFrames[current];
    // With a store too small for all sixteen segments, frames are still counted but the segment
    // means are skipped.
    float* seg = haveStore ? segments.data() + (size_t) current * bins : nullptr;

    const float keep = 1.0f - 1.0f / n;
    for (int k = 0; k < bins; ++k)
    {
        const float d = x[(size_t) k] - meanDb[k];
        meanDb[k] += d / n;
        // Uses d from before the mean moved. Levels -60 then -50: d is 10, the mean becomes -55,
        // and (0 + 10 * 5) * 0.5 gives 25.
        varDb[k] = (varDb[k] + d * (d / n)) * keep;
        if (seg != nullptr)
            seg[k] += (x[(size_t) k] - seg[k]) / m;
    }
}
} // namespace vtc
