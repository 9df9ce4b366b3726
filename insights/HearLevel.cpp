/*
 * Weighs the filter's power response against the listen's spectrum point by point, and turns the
 * ratio of passed to total power into a make-up gain.
 */
#include "insights/HearLevel.h"

#include <algorithm>
#include <cmath>

namespace vtc
{
float hearLevelDb (const Verdict& verdict, const Insights::Grid& grid, double sampleRate) noexcept
{
    if (grid.count <= 0)
        return 12.0f;

    const auto c = Insights::designSolo (verdict, sampleRate);
    double total = 0.0, passed = 0.0;
    for (int p = 0; p < grid.count; ++p)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * (double) grid.hz[(size_t) p] / sampleRate;
        const double c1 = std::cos (w), s1 = std::sin (w), c2 = std::cos (2.0 * w), s2 = std::sin (2.0 * w);
        const double numRe = c.b0 + c.b1 * c1 + c.b2 * c2, numIm = -(c.b1 * s1 + c.b2 * s2);
        const double denRe = 1.0 + c.a1 * c1 + c.a2 * c2, denIm = -(c.a1 * s1 + c.a2 * s2);
        const double den = std::max (denRe * denRe + denIm * denIm, 1e-30);
        const double h2 = std::max ((numRe * numRe + numIm * numIm) / den, 1e-30);
        const double power = (double) grid.power[(size_t) p];
        total += power;
        // h2 is the power gain of one run through the filter, so squaring it accounts for two runs
        // in series.
        passed += power * h2 * h2;
    }

    // Written negated so that a NaN sum also takes the fallback.
    if (! (total > 0.0 && passed > 0.0))
        return 12.0f;
    // If a hundredth of the power passes, this gives 20 - 3 = 17 dB.
    const double db = -10.0 * std::log10 (passed / total) - 3.0;
    if (! std::isfinite (db))   // damaged levels: fall back to the neutral make-up
        return 12.0f;
    return (float) std::clamp (db, 0.0, 24.0);
}
} // namespace vtc
