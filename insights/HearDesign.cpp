#include "insights/HearDesign.h"

#include <algorithm>
#include <cmath>

namespace vtc
{
namespace
{
constexpr double twoPi = 6.283185307179586;
// The pass filters' Q of 0.7071 enters as this fixed divisor of sin(w).
constexpr double passDivisor = 1.4142;
} // namespace

Coeffs Insights::designSolo (const Verdict& verdict, double sampleRate) noexcept
{
    // A rate that is not a positive number designs as the processor's default.
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        sampleRate = 48000.0;

    // Corner: the move's frequency, or 1.5 times a high-pass move's, at least
    // 10 Hz and at most 0.49 times the rate. A frequency that is not a number
    // stands for the record's default of 1000 Hz.
    const bool highPassMove = verdict.kind == 3;
    const float hz = std::isnan (verdict.hz) ? 1000.0f : verdict.hz;
    double f = highPassMove ? 1.5 * (double) hz : (double) hz;
    const bool belowTen = highPassMove ? f < 10.0 : hz < 10.0f;
    f = belowTen ? 10.0 : f;
    f = std::min (f, 0.49 * sampleRate);

    const double w = twoPi * f / sampleRate;
    const double sinW = std::sin (w);
    const double cosW = std::cos (w);

    // The Audio EQ Cookbook's second-order forms, divided through by a0.
    Coeffs c;
    double alpha = 0.0;
    switch (verdict.kind)
    {
        case 1: // low shelf: what lies below it
        case 3: // high-pass: what it would take away, and a little above
            alpha = sinW / passDivisor;
            c.b0 = c.b2 = ((1.0 - cosW) / 2.0) / (1.0 + alpha);
            c.b1 = (1.0 - cosW) / (1.0 + alpha);
            break;

        case 2: // high shelf: what lies above it
        case 4: // low-pass: what it would take away
            alpha = sinW / passDivisor;
            c.b0 = c.b2 = ((1.0 + cosW) / 2.0) / (1.0 + alpha);
            c.b1 = -(1.0 + cosW) / (1.0 + alpha);
            break;

        default: // a bell, and any kind outside 1..4: a band-pass of 0 dB peak
        {
            // NaN fails every comparison of a clamp, so it is tested first.
            const double scaledQ = 0.65 * (double) verdict.q;
            const double q = std::isnan (scaledQ) ? 0.05 : std::clamp (scaledQ, 0.5, 3.0);
            alpha = sinW / (2.0 * q);
            c.b0 = alpha / (1.0 + alpha);
            c.b1 = 0.0;
            c.b2 = -alpha / (1.0 + alpha);
            break;
        }
    }
    c.a1 = -2.0 * cosW / (1.0 + alpha);
    c.a2 = (1.0 - alpha) / (1.0 + alpha);
    return c;
}
} // namespace vtc
