// The console band design and the high- and low-pass designs.
#include "engine/BandDesign.h"
#include "engine/BandSpec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double kPi = 3.14159265358979323846;

double magSq (const vtc::Coeffs& c, double w)
{
    const std::complex<double> z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    const auto num = c.b0 + c.b1 * z1 + c.b2 * z2;
    const auto den = 1.0 + c.a1 * z1 + c.a2 * z2;
    return std::norm (num / den);
}

double magDb (const vtc::Coeffs& c, double sampleRate, double hz)
{
    return 10.0 * std::log10 (magSq (c, 2.0 * kPi * hz / sampleRate));
}

bool isIdentity (const vtc::Coeffs& c)
{
    return c == vtc::Coeffs {};
}

// The three points the matched design pins down: DC, Nyquist, match frequency.
void expectMatched (const vtc::Coeffs& c, const brellin::MatchedSpec& m)
{
    EXPECT_NEAR (magSq (c, 0.0), m.g0, 1e-9 * std::max (1.0, m.g0));
    EXPECT_NEAR (magSq (c, kPi), m.gN, 1e-9 * std::max (1.0, m.gN));
    EXPECT_NEAR (magSq (c, m.wm), m.gm, 1e-9 * std::max (1.0, m.gm));
}
} // namespace

TEST (BandDesign, TinyGainIsIdentity)
{
    for (int b = 0; b < 6; ++b)
    {
        EXPECT_TRUE (isIdentity (brellin::bandCoeffsHz (b, 48000.0, 1000.0, 0.0, 0.0)));
        EXPECT_TRUE (isIdentity (brellin::bandCoeffsHz (b, 48000.0, 1000.0, 0.00009, 0.3)));
        EXPECT_TRUE (isIdentity (brellin::bandCoeffsHz (b, 48000.0, 1000.0, -0.00009, -0.3)));
        EXPECT_FALSE (isIdentity (brellin::bandCoeffsHz (b, 48000.0, 1000.0, 0.0001, 0.0)));
        EXPECT_FALSE (isIdentity (brellin::bandCoeffsHz (b, 48000.0, 1000.0, -0.0001, 0.0)));
    }
}

TEST (BandDesign, WorkedBellFigures)
{
    // Band 3 at 400 Hz, 48 kHz, width 0.
    EXPECT_NEAR (brellin::bellBandwidthOct (2, 6.0, 0.0), 2.106, 0.0005);
    EXPECT_NEAR (brellin::qFromBandwidth (brellin::bellBandwidthOct (2, 6.0, 0.0)), 0.628, 0.0005);
    EXPECT_NEAR (brellin::bellBandwidthOct (2, -6.0, 0.0), 1.992, 0.0005);
    EXPECT_NEAR (brellin::qFromBandwidth (brellin::bellBandwidthOct (2, -6.0, 0.0)), 0.670, 0.0005);
    EXPECT_NEAR (brellin::bellBandwidthOct (2, 16.3, 0.0), 1.56, 0.0005);
    EXPECT_NEAR (brellin::qFromBandwidth (brellin::bellBandwidthOct (2, 16.3, 0.0)), 0.881, 0.0005);
    // Band 2 at full cut.
    EXPECT_NEAR (brellin::bellBandwidthOct (1, -21.4, 0.0), 0.674, 0.0005);
    EXPECT_NEAR (brellin::qFromBandwidth (brellin::bellBandwidthOct (1, -21.4, 0.0)), 2.12, 0.005);

    EXPECT_NEAR (magDb (brellin::bandCoeffsHz (2, 48000.0, 400.0, 6.0, 0.0), 48000.0, 400.0), 6.0, 1e-9);
    EXPECT_NEAR (magDb (brellin::bandCoeffsHz (2, 48000.0, 400.0, -6.0, 0.0), 48000.0, 400.0), -6.0, 1e-9);
}

TEST (BandDesign, WorkedShelfFigures)
{
    const auto lo = brellin::shelfCorner (0, 104.0, 10.0, 0.0);
    EXPECT_NEAR (lo.hz, 139.49, 0.005);
    EXPECT_NEAR (lo.q, 0.4648, 0.00005);
    const auto hi = brellin::shelfCorner (5, 5200.0, 10.0, 0.0);
    EXPECT_NEAR (hi.hz, 3570.36, 0.005);
    EXPECT_NEAR (hi.q, 0.4179, 0.00005);

    // Half the gain in dB at the corner.
    EXPECT_NEAR (magDb (brellin::bandCoeffsHz (0, 48000.0, 104.0, 10.0, 0.0), 48000.0, lo.hz), 5.0, 1e-9);
    EXPECT_NEAR (magDb (brellin::bandCoeffsHz (5, 48000.0, 5200.0, 10.0, 0.0), 48000.0, hi.hz), 5.0, 1e-9);
    EXPECT_NEAR (magDb (brellin::bandCoeffsHz (0, 48000.0, 104.0, -10.0, 0.0), 48000.0, lo.hz), -5.0, 1e-9);
    // Full gain far from the corner.
    EXPECT_NEAR (magDb (brellin::bandCoeffsHz (0, 48000.0, 104.0, 10.0, 0.0), 48000.0, 0.0), 10.0, 1e-9);
    EXPECT_GT (magDb (brellin::bandCoeffsHz (5, 48000.0, 5200.0, 10.0, 0.0), 48000.0, 20000.0), 9.0);

    // Corners at the ends of the shelf travel.
    EXPECT_NEAR (brellin::shelfCorner (0, 100.0, 6.6, 0.0).hz, 149.0, 1e-9);
    EXPECT_NEAR (brellin::shelfCorner (0, 100.0, 17.8, 0.0).hz, 100.0, 1e-9);
    EXPECT_NEAR (brellin::shelfCorner (5, 5000.0, 3.0, 0.0).hz, 2750.0, 1e-9);
    EXPECT_NEAR (brellin::shelfCorner (5, 5000.0, -18.4, 0.0).hz, 5000.0, 1e-9);
    // A wider trim moves the low shelf up and the high shelf down.
    EXPECT_NEAR (brellin::shelfCorner (0, 100.0, 6.0, 1.0).hz, 298.0, 1e-9);
    EXPECT_NEAR (brellin::shelfCorner (5, 5000.0, 6.0, 1.0).hz, 1375.0, 1e-9);
}

// Every band at every rate reaches exactly its gain at its design frequency
// (bells) or half of it at the corner (shelves), including the wide bells that
// take the cosh branch of the pole formula.
TEST (BandDesign, ExactAtDesignFrequency)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const double gains[] = { -21.4, -12.0, -3.0, -0.5, 0.5, 3.0, 9.0, 20.2 };
    const double widths[] = { -1.0, 0.0, 0.6, 1.0 };
    for (double sr : rates)
        for (int b = 0; b < 6; ++b)
            for (double g : gains)
                for (double wdt : widths)
                {
                    const auto& row = brellin::spec (b);
                    const double f = row.detents[3];
                    const auto c = brellin::bandCoeffsHz (b, sr, f, g, wdt);
                    if (row.role == 1)
                    {
                        EXPECT_NEAR (magDb (c, sr, f), g, 1e-8) << "band " << b << " sr " << sr << " g " << g << " w " << wdt;
                    }
                    else
                    {
                        const double k = brellin::shelfCorner (b, f, g, wdt).hz;
                        EXPECT_NEAR (magDb (c, sr, k), 0.5 * g, 1e-8) << "band " << b << " sr " << sr << " g " << g;
                    }
                }
}

TEST (BandDesign, WideBellTakesCoshBranch)
{
    // Width +1 at a small gain: bandwidth 4.476 octaves, Q about 0.22, pole
    // damping 1/(2 A Q) > 1.
    const double bw = brellin::bellBandwidthOct (2, 1.0, 1.0);
    const double Q = brellin::qFromBandwidth (bw);
    const double A = std::pow (10.0, 1.0 / 40.0);
    ASSERT_GT (1.0 / (2.0 * A * Q), 1.0);
    const auto c = brellin::bandCoeffsHz (2, 48000.0, 400.0, 1.0, 1.0);
    EXPECT_NEAR (magDb (c, 48000.0, 400.0), 1.0, 1e-9);
    EXPECT_NEAR (magDb (c, 48000.0, 0.0), 0.0, 1e-9);
    // Poles inside the unit circle (real pair).
    EXPECT_LT (c.a2, 1.0);
    EXPECT_GT (c.a1 * c.a1 - 4.0 * c.a2, 0.0);
}

TEST (BandDesign, MatchesPrototypeAtDcNyquistAndCentre)
{
    const double sr = 48000.0;
    // Band 4 bell, +8 dB at 2500 Hz.
    {
        const double g = 8.0, f = 2500.0;
        const double A = std::pow (10.0, g / 40.0);
        const double Q = brellin::qFromBandwidth (brellin::bellBandwidthOct (3, g, 0.0));
        const double w0 = 2.0 * kPi * f / sr, W = kPi / w0;
        const double d = (1 - W * W) * (1 - W * W);
        const brellin::MatchedSpec m { w0, 1.0 / (2 * A * Q), 1.0, w0, 1.0,
                                       (d + (A * W / Q) * (A * W / Q)) / (d + (W / (A * Q)) * (W / (A * Q))), A * A * A * A };
        expectMatched (brellin::bandCoeffsHz (3, sr, f, g, 0.0), m);
    }
    // Band 6 high shelf, +12 dB at 7000 Hz.
    {
        const double g = 12.0;
        const double A = std::pow (10.0, g / 40.0);
        const auto k = brellin::shelfCorner (5, 7000.0, g, 0.0);
        const double w0 = 2.0 * kPi * k.hz / sr, W = kPi / w0, q = k.q;
        const double gN = A * A * ((1 - A * W * W) * (1 - A * W * W) + A * W * W / (q * q)) / ((A - W * W) * (A - W * W) + A * W * W / (q * q));
        expectMatched (brellin::bandCoeffsHz (5, sr, 7000.0, g, 0.0), { w0, 1 / (2 * q), std::sqrt (A), w0, 1.0, gN, A * A });
    }
    // Band 1 low shelf, +15 dB at 60 Hz.
    {
        const double g = 15.0;
        const double A = std::pow (10.0, g / 40.0);
        const auto k = brellin::shelfCorner (0, 60.0, g, 0.0);
        const double w0 = 2.0 * kPi * k.hz / sr, W = kPi / w0, q = k.q;
        const double gN = A * A * ((A - W * W) * (A - W * W) + A * W * W / (q * q)) / ((1 - A * W * W) * (1 - A * W * W) + A * W * W / (q * q));
        expectMatched (brellin::bandCoeffsHz (0, sr, 60.0, g, 0.0), { w0, 1 / (2 * q), 1 / std::sqrt (A), w0, A * A * A * A, gN, A * A });
    }
}

TEST (BandDesign, ShelfCutIsExactReciprocalOfBoost)
{
    for (int b : { 0, 5 })
        for (double g : { 1.0, 6.6, 10.0, 17.8 })
            for (double wdt : { -1.0, 0.0, 0.7 })
            {
                const double f = brellin::spec (b).detents[2];
                const auto up = brellin::bandCoeffsHz (b, 48000.0, f, g, wdt);
                const auto down = brellin::bandCoeffsHz (b, 48000.0, f, -g, wdt);
                for (double hz = 20.0; hz < 20000.0; hz *= 1.25)
                    EXPECT_NEAR (magDb (up, 48000.0, hz) + magDb (down, 48000.0, hz), 0.0, 1e-9);
            }
    // A bell's cut is narrower than its boost: the product is not flat.
    const auto up = brellin::bandCoeffsHz (2, 48000.0, 400.0, 9.0, 0.0);
    const auto down = brellin::bandCoeffsHz (2, 48000.0, 400.0, -9.0, 0.0);
    EXPECT_NEAR (magDb (up, 48000.0, 400.0) + magDb (down, 48000.0, 400.0), 0.0, 1e-9);
    EXPECT_GT (std::abs (magDb (up, 48000.0, 150.0) + magDb (down, 48000.0, 150.0)), 0.1);
}

TEST (BandDesign, WidthTrim)
{
    const double base = brellin::bellBandwidthOct (2, 6.0, 0.0);
    EXPECT_NEAR (brellin::bellBandwidthOct (2, 6.0, -1.0), 0.5 * base, 1e-12);
    EXPECT_NEAR (brellin::bellBandwidthOct (2, 6.0, 1.0), 2.0 * base, 1e-12);
    EXPECT_NEAR (brellin::bellBandwidthOct (2, 6.0, -3.0), 0.5 * base, 1e-12);
    EXPECT_NEAR (brellin::bellBandwidthOct (2, 6.0, 5.0), 2.0 * base, 1e-12);
    EXPECT_EQ (brellin::bandCoeffsHz (2, 48000.0, 400.0, 6.0, -3.0), brellin::bandCoeffsHz (2, 48000.0, 400.0, 6.0, -1.5));
    EXPECT_EQ (brellin::bandCoeffsHz (2, 48000.0, 400.0, 6.0, 5.0), brellin::bandCoeffsHz (2, 48000.0, 400.0, 6.0, 1.0));
    // The floor: band 2 at full cut is 0.674 octaves; a quarter of that is
    // 0.168, so force the floor with a clamp check instead.
    EXPECT_DOUBLE_EQ (brellin::widthFactor (-1.0), 0.5);
    EXPECT_DOUBLE_EQ (brellin::widthFactor (0.0), 1.0);
    EXPECT_DOUBLE_EQ (brellin::widthFactor (-2.0), 0.5);
}

TEST (BandDesign, FrequencyBoundsAndIndexClamp)
{
    EXPECT_EQ (brellin::bandCoeffsHz (2, 48000.0, 20.0, 6.0, 0.0), brellin::bandCoeffsHz (2, 48000.0, 80.0, 6.0, 0.0));
    EXPECT_EQ (brellin::bandCoeffsHz (0, 48000.0, 1000.0, 6.0, 0.0), brellin::bandCoeffsHz (0, 48000.0, 330.0, 6.0, 0.0));
    // Band 5 at 15 kHz at a 32 kHz rate designs at 14.4 kHz.
    EXPECT_EQ (brellin::bandCoeffsHz (4, 32000.0, 15000.0, 6.0, 0.0), brellin::bandCoeffsHz (4, 32000.0, 14400.0, 6.0, 0.0));
    EXPECT_NEAR (magDb (brellin::bandCoeffsHz (4, 32000.0, 15000.0, 6.0, 0.0), 32000.0, 14400.0), 6.0, 1e-9);
    EXPECT_EQ (brellin::bandCoeffsHz (-3, 48000.0, 104.0, 6.0, 0.0), brellin::bandCoeffsHz (0, 48000.0, 104.0, 6.0, 0.0));
    EXPECT_EQ (brellin::bandCoeffsHz (9, 48000.0, 5200.0, 6.0, 0.0), brellin::bandCoeffsHz (5, 48000.0, 5200.0, 6.0, 0.0));
    EXPECT_DOUBLE_EQ (brellin::designOmega (48000.0, 5.0), 2.0 * kPi * 10.0 / 48000.0);
    EXPECT_DOUBLE_EQ (brellin::designOmega (48000.0, 30000.0), 0.9 * kPi);
}

TEST (PassFilterDesign, HighPass)
{
    EXPECT_DOUBLE_EQ (brellin::passZeta, 1.0 / (2.0 * 0.637));
    for (double sr : { 44100.0, 48000.0, 96000.0 })
        for (double hz : { 20.0, 75.0, 300.0 })
        {
            // The design's square roots cancel at low corners: a few parts in
            // 1e6 is its own rounding, far inside the 0.001 dB the path is held to.
            const auto c = brellin::highPassCoeffs (sr, hz);
            EXPECT_LT (magDb (c, sr, 0.0), -30.0); // (nearly) nothing at DC
            EXPECT_NEAR (magDb (c, sr, hz), 20.0 * std::log10 (0.637), 5e-4);
            EXPECT_NEAR (magDb (c, sr, 20000.0), 0.0, 0.01);
        }
    EXPECT_EQ (brellin::highPassCoeffs (48000.0, 5.0), brellin::highPassCoeffs (48000.0, 10.0));
}

TEST (PassFilterDesign, LowPass)
{
    // At 10 kHz and 48 kHz the low-pass is matched at its corner.
    {
        const auto c = brellin::lowPassCoeffs (48000.0, 10000.0);
        EXPECT_NEAR (magSq (c, 0.0), 1.0, 1e-12);
        EXPECT_NEAR (magSq (c, 2.0 * kPi * 10000.0 / 48000.0), 0.637 * 0.637, 1e-9);
    }
    // At 18 kHz it is matched at two thirds of its corner.
    {
        const auto c = brellin::lowPassCoeffs (48000.0, 18000.0);
        const double cm = 12000.0 / 18000.0;
        const double gm = 1.0 / ((1 - cm * cm) * (1 - cm * cm) + (cm / 0.637) * (cm / 0.637));
        EXPECT_NEAR (magSq (c, 2.0 * kPi * 12000.0 / 48000.0), gm, 1e-9);
        EXPECT_NEAR (magSq (c, 0.0), 1.0, 1e-12);
    }
    // The match point slides no lower than 0.55 of the corner.
    {
        const auto c = brellin::lowPassCoeffs (32000.0, 18000.0);
        const double w0 = 2.0 * kPi * std::min (18000.0, 0.45 * 32000.0) / 32000.0;
        const double cm = 0.55;
        const double gm = 1.0 / ((1 - cm * cm) * (1 - cm * cm) + (cm / 0.637) * (cm / 0.637));
        EXPECT_NEAR (magSq (c, cm * w0), gm, 1e-9);
    }
}
