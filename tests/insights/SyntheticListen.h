#pragma once

#include "insights/SpectrumStats.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Listen statistics made by hand from a level curve per time segment on the
// 1/24-octave analysis grid (30 * 2^(p/24) Hz), no audio needed. Each bin of
// the 8192-point transform takes the level of the grid point nearest to it in
// log frequency, so a run of raised points reads exactly its level at every
// point of the run but its two ends (whose outer bins are shared with the
// neighbours).
struct SyntheticListen
{
    static constexpr int gridPoints = 218;   // at 44.1 kHz and above

    explicit SyntheticListen (int segmentCount, float floorDb = -40.0f, double rate = 48000.0)
        : segments (segmentCount), sampleRate (rate),
          levels ((size_t) segmentCount, std::vector<float> ((size_t) gridPoints, floorDb))
    {
    }

    static float pointHz (int p) { return 30.0f * std::exp2 ((float) p / 24.0f); }

    // Adds db to points from..to (inclusive) in every segment, or in the
    // segments the predicate picks.
    SyntheticListen& raise (int from, int to, float db, std::function<bool (int)> inSegment = {})
    {
        for (int s = 0; s < segments; ++s)
            if (! inSegment || inSegment (s))
                for (int p = from; p <= to; ++p)
                    levels[(size_t) s][(size_t) p] += db;
        return *this;
    }

    // The statistics: 48 frames per segment (the last one 'lastFrames'),
    // segment means as the levels, the overall mean their average, no
    // frame-to-frame spread.
    std::unique_ptr<vtc::SpectrumStats> stats (int lastFrames = 48) const
    {
        auto st = std::make_unique<vtc::SpectrumStats>();
        const double binHz = sampleRate / 8192.0;
        st->segmentCount = segments;
        st->frames = 0;
        for (int s = 0; s < segments; ++s)
        {
            st->segmentFrames[s] = s == segments - 1 ? lastFrames : 48;
            st->frames += st->segmentFrames[s];
        }
        for (int k = 0; k < vtc::SpectrumStats::bins; ++k)
        {
            const double x = k == 0 ? 0.0 : 24.0 * std::log2 (k * binHz / 30.0);
            const int p = (int) std::clamp (std::lround (x), 0L, (long) gridPoints - 1);
            double sum = 0.0;
            for (int s = 0; s < segments; ++s)
            {
                const float level = levels[(size_t) s][(size_t) p];
                st->segments[(size_t) (s * vtc::SpectrumStats::bins + k)] = level;
                sum += level;
            }
            st->meanDb[k] = (float) (sum / segments);
        }
        return st;
    }

    int segments;
    double sampleRate;
    std::vector<std::vector<float>> levels;   // [segment][grid point], dB
};
