#pragma once

#include "insights/Insights.h"
#include "insights/SpectrumStats.h"

#include <vector>

namespace vtc
{
// The listen statistics on a logarithmic grid: points 1/24 octave apart from
// 30 Hz up to the lower of 0.45 times the sample rate and 16 kHz, each standing
// for the band of +-1/48 octave around it. Built on demand by whoever needs it
// and owned by that caller; a plain value, never shared between threads.
struct Insights::Grid
{
    int count = 0;                       // points
    std::vector<float> hz;               // 30 * 2^(p/24)
    std::vector<float> levelDb;          // mean level of the listen (bin means averaged in dB)
    std::vector<float> steadiness;       // 0..1: 1 when the level hardly moves from frame to frame
    std::vector<float> power;            // 10^(levelDb/10)
    std::vector<float> consistency;      // 0..1: 1 when the point keeps its place in every segment
    std::vector<float> segmentDb;        // usedSegments rows of count levels, dB (bins averaged in power)
    int usedSegments = 0;                // segments of at least 16 frames, or 0 when fewer than 3

    // Replaces the grid's contents with the statistics' values at this rate.
    // Any statistics give a grid; a rate that is not a positive number gives
    // an empty one.
    void build (const SpectrumStats& stats, double sampleRate);

    // Level of used segment r at point p.
    float segment (int r, int p) const noexcept { return segmentDb[(size_t) (r * count + p)]; }
};
} // namespace vtc
