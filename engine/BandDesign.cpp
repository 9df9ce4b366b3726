#include "BandDesign.h"

#include "BandSpec.h"
#include "FastMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace brellin
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double pi = 3.1415926535897932384626433832795;

const BandSpec& row (int band) noexcept
{
    return spec (std::clamp (band, 0, numBands - 1));
}
} // namespace

vtc::Coeffs matchedDesign (const MatchedSpec& m) noexcept
{
    const double wp = m.p * m.w0;
    const double c = m.zeta <= 1.0 ? vtc::fastmath::cos (std::sqrt (1.0 - m.zeta * m.zeta) * wp)
                                   : vtc::fastmath::cosh (std::sqrt (m.zeta * m.zeta - 1.0) * wp);

    const double decay = vtc::fastmath::exp (-m.zeta * wp); // e^(-zeta wp); its square is e^(-2 zeta wp)
    const double a1 = -2.0 * decay * c;
    const double a2 = decay * decay;

    const double A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const double A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const double A2 = -4.0 * a2;

    const double s = vtc::fastmath::sin (m.wm * 0.5);
    const double phi1 = s * s;
    const double phi0 = 1.0 - phi1;
    const double phi2 = 4.0 * phi0 * phi1;

    const double B0 = A0 * m.g0;
    const double B1 = A1 * m.gN;
    const double B2 = ((A0 * phi0 + A1 * phi1 + A2 * phi2) * m.gm - B0 * phi0 - B1 * phi1) / phi2;

    const double r0 = std::sqrt (std::max (B0, 0.0));
    const double r1 = std::sqrt (std::max (B1, 0.0));
    const double W = 0.5 * (r0 + r1);

    vtc::Coeffs out;
    out.b0 = 0.5 * (W + std::sqrt (std::max (W * W + B2, 0.0)));
    out.b1 = 0.5 * (r0 - r1);
    out.b2 = -B2 / (4.0 * std::max (out.b0, 1e-30));
    out.a1 = a1;
    out.a2 = a2;
    return out;
}

double designOmega (double sampleRate, double hz) noexcept
{
    if (hz < 10.0)
        return twoPi * 10.0 / sampleRate;
    return twoPi * std::min (hz, 0.45 * sampleRate) / sampleRate;
}

double widthFactor (double width) noexcept
{
    if (width < -1.0)
        return 0.5;
    return vtc::fastmath::exp2 (std::min (width, 1.0));
}

namespace
{
double bellBandwidth (const BandSpec& r, double gainDb, double width) noexcept
{
    const double g = std::abs (gainDb);
    const double m = std::clamp (g / (gainDb >= 0.0 ? r.maxBoostDb : r.maxCutDb), 0.0, 1.0);
    double bw = (r.bwScaleZero + (r.bwScaleFull - r.bwScaleZero) * m) * (2.238 - 0.172 * m - 0.506 * m * m);
    if (gainDb < 0.0)
        bw *= 1.0 - 0.4 * m * m;
    return std::max (bw * widthFactor (width), 0.05);
}

ShelfCorner shelfCornerOf (const BandSpec& r, double f, double gainDb, double width) noexcept
{
    const double wf = widthFactor (width);
    const double g = std::clamp ((std::abs (gainDb) - 6.6) / (17.8 - 6.6), 0.0, 1.0);
    if (r.role == 0)
        return { f * (1.49 - 0.49 * g) * wf, 0.48 - 0.05 * g };
    return { f * (0.55 + 0.45 * g) / wf, 0.43 - 0.04 * g };
}
} // namespace

double bellBandwidthOct (int band, double gainDb, double width) noexcept
{
    return bellBandwidth (row (band), gainDb, width);
}

double qFromBandwidth (double bwOct) noexcept
{
    // 1 / (2 sinh(bw ln2 / 2)), with sinh(x) = (e^x - e^-x) / 2 and
    // e^x = 2^(bw / 2): one exp2 instead of sinh (the bandwidth is at least
    // 0.05 octave, so the difference loses nothing that matters).
    const double t = vtc::fastmath::exp2 (0.5 * bwOct);
    return 1.0 / (t - 1.0 / t);
}

ShelfCorner shelfCorner (int band, double hz, double gainDb, double width) noexcept
{
    const auto& r = row (band);
    return shelfCornerOf (r, clampToDetents (r, hz), gainDb, width);
}

// Flattened: the helpers above and the matched design are inlined into it,
// which the audio thread calls up to twelve times per sub-block.
[[gnu::flatten]] vtc::Coeffs bandCoeffsHz (int band, double sampleRate, double hz, double gainDb, double width) noexcept
{
    const auto& r = row (band);
    const double f = clampToDetents (r, hz);

    if (! (std::abs (gainDb) >= 1e-4)) // also a NaN gain: the identity
        return {};

    const double A = vtc::fastmath::exp (std::abs (gainDb) * (2.302585092994045684 / 40.0)); // 10^(|gain| / 40)
    const double A2 = A * A;
    vtc::Coeffs boost;

    if (r.role == 1)
    {
        const double Q = qFromBandwidth (bellBandwidth (r, gainDb, width));
        const double w0 = designOmega (sampleRate, f);
        const double W = pi / w0;
        const double W2 = W * W;
        const double d = (1.0 - W2) * (1.0 - W2);
        const double num = A * W / Q;
        const double den = W / (A * Q);
        boost = matchedDesign ({ w0, 1.0 / (2.0 * A * Q), 1.0, w0, 1.0,
                                 (d + num * num) / (d + den * den), A2 * A2 });
    }
    else
    {
        const auto corner = shelfCornerOf (r, f, gainDb, width);
        const double q = corner.q;
        const double w0 = designOmega (sampleRate, corner.hz);
        const double W = pi / w0;
        const double W2 = W * W;
        const double damp = A * W2 / (q * q);
        const double sqrtA = std::sqrt (A);

        if (r.role == 0)
        {
            const double gN = A2 * ((A - W2) * (A - W2) + damp) / ((1.0 - A * W2) * (1.0 - A * W2) + damp);
            boost = matchedDesign ({ w0, 1.0 / (2.0 * q), 1.0 / sqrtA, w0, A2 * A2, gN, A2 });
        }
        else
        {
            const double gN = A2 * ((1.0 - A * W2) * (1.0 - A * W2) + damp) / ((A - W2) * (A - W2) + damp);
            boost = matchedDesign ({ w0, 1.0 / (2.0 * q), sqrtA, w0, 1.0, gN, A2 });
        }
    }

    if (gainDb >= 0.0)
        return boost;

    // The cut's poles are the boost's zeros. Where the boost's match cannot
    // be met exactly (a high shelf whose corner, raised by a narrow trim, sits
    // close to the top of the band at a big gain), the matched numerator comes
    // out with b2 > b0: both its zeros lie outside the unit circle, and the
    // plain reciprocal would be an unstable filter that runs away to infinity.
    // The mirrored numerator {b2, b1, b0} has the same magnitude at every
    // frequency with its zeros reflected inside, so the cut keeps the exact
    // reciprocal magnitude of the boost and stays stable. Everywhere else
    // b2 <= b0 and the reciprocal is taken as it is.
    double n0 = boost.b0, n2 = boost.b2;
    if (n2 > n0)
        std::swap (n0, n2);
    const double inv = 1.0 / n0;
    return { inv, boost.a1 * inv, boost.a2 * inv, boost.b1 * inv, n2 * inv };
}

[[gnu::flatten]] vtc::Coeffs highPassCoeffs (double sampleRate, double hz) noexcept
{
    const double w0 = designOmega (sampleRate, hz);
    const double W = pi / w0;
    const double W2 = W * W;
    const double d = (1.0 - W2) * (1.0 - W2) + (W / passQ) * (W / passQ);
    return matchedDesign ({ w0, passZeta, 1.0, w0, 0.0, W2 * W2 / d, passQ * passQ });
}

[[gnu::flatten]] vtc::Coeffs lowPassCoeffs (double sampleRate, double hz) noexcept
{
    const double w0 = designOmega (sampleRate, hz);
    const double W = pi / w0;
    const double W2 = W * W;
    const double d = (1.0 - W2) * (1.0 - W2) + (W / passQ) * (W / passQ);
    const double c = std::clamp (0.25 * sampleRate / std::max (hz, 1.0), 0.55, 1.0);
    const double dm = (1.0 - c * c) * (1.0 - c * c) + (c / passQ) * (c / passQ);
    return matchedDesign ({ w0, passZeta, 1.0, c * w0, 1.0, 1.0 / d, 1.0 / dm });
}
} // namespace brellin
