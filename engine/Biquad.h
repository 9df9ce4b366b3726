#pragma once

#include "engine/Coeffs.h"

#include <cmath>

// One filter slot: a vtc::Coeffs and two double states,
// run in transposed direct form II in double precision:
//   y = b0 x + s1;  s1 = b1 x - a1 y + s2;  s2 = b2 x - a2 y.
// Slots hand single-precision samples to each other; process() takes and
// returns double so the caller decides where to round.
namespace vtc
{
struct Biquad
{
    Coeffs c;
    double s1 = 0.0;
    double s2 = 0.0;

    double process (double x) noexcept
    {
        const double y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    // Single precision in, single precision out.
    float processFloat (float x) noexcept { return static_cast<float> (process (static_cast<double> (x))); }

    void clear() noexcept
    {
        s1 = 0.0;
        s2 = 0.0;
    }

    // States of magnitude below 1e-20 are set to 0.
    void flushTiny() noexcept
    {
        if (std::abs (s1) < 1e-20) s1 = 0.0;
        if (std::abs (s2) < 1e-20) s2 = 0.0;
    }
};
} // namespace vtc
