/*
 * Makes a table of per-bin power weights for a given rate, then sums a frame's bins through it.
 */
#include "insights/LevelMatch.h"

#include <algorithm>
#include <cmath>

namespace vtc
{
namespace
{
constexpr int usedWeights = 4095;
constexpr double shelfRise = 1.5118864315095801;   // 10^0.4 - 1: +4 dB
} // namespace

void loudnessWeights (std::span<float> weights, double sampleRate) noexcept
{
    const int n = std::min ((int) weights.size(), usedWeights);
    for (int j = 0; j < n; ++j)
    {
        const double f = (j + 1) * sampleRate / 8192.0;
        // At 38 Hz a is 1, so the high-pass factor a / (1 + a) halves the power there.
        const double a = std::pow (f / 38.0, 4.0);
        const double f2 = f * f;
        weights[(size_t) j] = (float) (a / (1.0 + a) * (1.0 + shelfRise * f2 / (f2 + 1500.0 * 1500.0)));
    }
}

double weightedPower (std::span<const float> weights, std::span<const float> binPower) noexcept
{
    // One less than the bin count, as bin 0 is skipped; an empty frame gives -1 and so a sum of 0.
    const int n = std::min ({ (int) weights.size(), (int) binPower.size() - 1, usedWeights });
    double sum = 0.0;
    for (int j = 0; j < n; ++j)
        sum += (double) weights[(size_t) j] * (double) binPower[(size_t) j + 1];
    return sum;
}
} // namespace vtc
