#include "insights/ReferenceBuilder.h"

#include "insights/AnalysisGrid.h"

#include <algorithm>
#include <cmath>

namespace vtc
{
namespace
{
constexpr float gateRms = 0.001f;
constexpr float minimumSeconds = 30.0f;
constexpr int smoothReach = 4;       // the curves are smoothed over +-4 points
constexpr int detailNear = 4;        // detail compares a point with those 4..12 away
constexpr int detailFar = 12;

struct Window
{
    std::vector<float> levelDb;
    double meanPower = 0.0;
};

float pointHz (int k) noexcept
{
    return 30.0f * std::exp2 ((float) k / 24.0f);
}

// Percentile p of values (sorted in place), interpolated between neighbours.
float percentile (std::vector<float>& values, float p)
{
    std::sort (values.begin(), values.end());
    const auto n = (int) values.size();
    const float pos = (float) (n - 1) * p;
    const int i = (int) pos;

    if (i + 1 < n)
        return values[(size_t) i] + (values[(size_t) (i + 1)] - values[(size_t) i]) * (pos - (float) i);

    return values[(size_t) i];
}

// Mean of curve over the points k - 4 .. k + 4 that lie inside the grid.
float smoothed (const std::vector<float>& curve, int k)
{
    const int last = (int) curve.size() - 1;
    const int from = std::max (k - smoothReach, 0);
    const int to = std::min (k + smoothReach, last);
    float sum = 0.0f;

    for (int j = from; j <= to; ++j)
        sum += curve[(size_t) j];

    return sum / (float) (to - from + 1);
}
} // namespace

ReferenceBuilder::ReferenceBuilder (double rate)
    : sampleRate (rate),
      blockFrames (std::max (1, (int) std::lround (rate * 7.5 / 2048.0)))
{
}

void ReferenceBuilder::addFrame (std::span<const float> levelsDb, float rms)
{
    if (rms > gateRms)
    {
        blockStats.add (levelsDb);
        blockPower += (double) rms * (double) rms;
        ++gatedFrames;
    }

    if (++frameInBlock >= blockFrames)
        closeBlock();
}

void ReferenceBuilder::closeBlock()
{
    if (blockStats.frames >= 1)
    {
        Insights::Grid grid;
        grid.build (blockStats, sampleRate);

        if (grid.count > 0)
        {
            points = std::min (grid.count, ReferenceProfile::maxPoints);
            blocks.push_back ({ std::vector<float> (grid.levelDb.begin(), grid.levelDb.begin() + points),
                                blockStats.frames,
                                blockPower });
        }
    }

    blockStats.reset();
    blockPower = 0.0;
    frameInBlock = 0;
}

int ReferenceBuilder::finish (ReferenceProfile& profile)
{
    closeBlock();

    const float seconds = (float) gatedFrames * 2048.0f / (float) sampleRate;

    if (! (seconds >= minimumSeconds) || points <= 0)
        return 1;

    // Windows: each pair of consecutive blocks that together hold at least
    // half a block's worth of gated frames.
    std::vector<Window> windows;

    for (size_t i = 1; i < blocks.size(); ++i)
    {
        const auto& a = blocks[i - 1];
        const auto& b = blocks[i];
        const int n = a.frames + b.frames;

        if (n < blockFrames / 2)
            continue;

        Window w;
        w.levelDb.resize ((size_t) points);

        for (int k = 0; k < points; ++k)
            w.levelDb[(size_t) k] = (a.levelDb[(size_t) k] * (float) a.frames + b.levelDb[(size_t) k] * (float) b.frames) / (float) n;

        w.meanPower = (a.power + b.power) / (double) n;
        windows.push_back (std::move (w));
    }

    if (windows.empty())
        return 1;

    std::stable_sort (windows.begin(), windows.end(),
                      [] (const Window& x, const Window& y) { return x.meanPower > y.meanPower; });

    const auto count = (int) windows.size();
    // In single precision on purpose: 0.6 * 5 and 0.6 * 10 land exactly on 3 and 6.
    const int keep = std::max (1, (int) std::ceil (0.6f * (float) count));

    // Level every window to its own median between 100 Hz and 8 kHz (the
    // upper median for an even count, without interpolation).
    std::vector<std::vector<float>> norm ((size_t) count, std::vector<float> ((size_t) points));
    std::vector<float> scratch;

    for (int w = 0; w < count; ++w)
    {
        const auto& level = windows[(size_t) w].levelDb;
        scratch.clear();

        for (int k = 0; k < points; ++k)
        {
            const float f = pointHz (k);
            if (f >= 100.0f && f <= 8000.0f)
                scratch.push_back (level[(size_t) k]);
        }

        std::sort (scratch.begin(), scratch.end());
        const float median = scratch.empty() ? 0.0f : scratch[scratch.size() / 2];

        for (int k = 0; k < points; ++k)
            norm[(size_t) w][(size_t) k] = level[(size_t) k] - median;
    }

    // Median shape over the loudest windows, spreads over all of them.
    std::vector<float> mid ((size_t) points), up ((size_t) points), down ((size_t) points);

    for (int k = 0; k < points; ++k)
    {
        scratch.clear();
        for (int w = 0; w < keep; ++w)
            scratch.push_back (norm[(size_t) w][(size_t) k]);
        const float m = percentile (scratch, 0.5f);

        scratch.clear();
        for (int w = 0; w < count; ++w)
            scratch.push_back (norm[(size_t) w][(size_t) k]);

        mid[(size_t) k] = m;
        up[(size_t) k] = std::max (percentile (scratch, 0.9f) - m, 0.0f);
        down[(size_t) k] = std::max (m - percentile (scratch, 0.1f), 0.0f);
    }

    for (int k = 0; k < ReferenceProfile::maxPoints; ++k)
    {
        const int from = std::min (k, points - 1);
        profile.medianDb[k] = smoothed (mid, from);
        profile.spreadUpDb[k] = smoothed (up, from);
        profile.spreadDownDb[k] = smoothed (down, from);
    }

    // Typical narrow detail: how far a point stands above the points 4 to 12
    // away on either side, in the loudest windows' own (unlevelled) curves.
    std::vector<float> detail ((size_t) keep);

    for (int l = 0; l < ReferenceProfile::maxPoints; ++l)
    {
        if (l >= points)
        {
            profile.detailDb[l] = 0.0f;
            continue;
        }

        for (int w = 0; w < keep; ++w)
        {
            const auto& level = windows[(size_t) w].levelDb;
            float sum = 0.0f;
            int used = 0;

            for (int j = std::max (l - detailFar, 0); j <= std::min (l + detailFar, points - 1); ++j)
            {
                if (std::abs (j - l) >= detailNear)
                {
                    sum += level[(size_t) j];
                    ++used;
                }
            }

            detail[(size_t) w] = used >= 4 ? level[(size_t) l] - sum / (float) used : 0.0f;
        }

        profile.detailDb[l] = std::max (percentile (detail, 0.75f), 0.0f);
    }

    // Air: how the 9-13 kHz band moves against 3-6 kHz from window to window,
    // measured only when the grid reaches above 13 kHz.
    profile.airSpreadUp = 0.0f;
    profile.airSpreadDown = 0.0f;

    if (pointHz (points - 1) > 13000.0f)
    {
        std::vector<float> tilts ((size_t) count);

        for (int w = 0; w < count; ++w)
        {
            float hi = 0.0f, lo = 0.0f;
            int hiCount = 0, loCount = 0;

            for (int k = 0; k < points; ++k)
            {
                const float f = pointHz (k);
                const float rel = norm[(size_t) w][(size_t) k] - profile.medianDb[k];

                if (f >= 9000.0f && f < 13000.0f)      { hi += rel; ++hiCount; }
                else if (f >= 3000.0f && f < 6000.0f)  { lo += rel; ++loCount; }
            }

            hi = hiCount > 0 ? hi / (float) hiCount : 0.0f;
            lo = loCount > 0 ? lo / (float) loCount : 0.0f;
            tilts[(size_t) w] = hi - lo;
        }

        const float p50 = percentile (tilts, 0.5f);
        profile.airSpreadUp = std::max (percentile (tilts, 0.9f) - p50, 0.0f);
        profile.airSpreadDown = std::max (p50 - percentile (tilts, 0.1f), 0.0f);
    }

    profile.points = points;
    profile.seconds = seconds;
    return 0;
}
} // namespace vtc
