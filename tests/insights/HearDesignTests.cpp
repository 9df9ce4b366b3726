/*
 * Checks that Insights::designSolo turns a verdict's kind, frequency and Q, plus a sample rate,
 * into the expected second-order filter. Each test builds a verdict, passes it to designSolo and
 * judges the coefficients in one of three ways: against formulas worked out here, by their gain at
 * chosen frequencies, or by whether the filter is stable. The formulas are held separately from
 * the design, so a change to its constants, limits or choice of filter shows up as a failed row.
 */
#include "insights/HearDesign.h"

#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <limits>

// The filter HEAR plays for a verdict.

namespace
{
constexpr double twoPi = 6.283185307179586;

vtc::Verdict verdict (int kind, float hz, float q = 1.0f)
{
    vtc::Verdict v;
    v.valid = true;
    v.infoOnly = false;
    v.kind = kind;
    v.hz = hz;
    v.q = q;
    return v;
}

// Evaluates the transfer function on the unit circle, where z1 is one sample of delay and z2 two.
// The leading 1.0 in the denominator is a0, so the coefficients must already be divided by it.
std::complex<double> response (const vtc::Coeffs& c, double hz, double rate)
{
    const auto z1 = std::polar (1.0, -twoPi * hz / rate);
    const auto z2 = z1 * z1;
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

// The design's own forms, written out for a table of expectations.
vtc::Coeffs bandPass (double f, double q, double rate)
{
    const double w = twoPi * f / rate, alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha;
    return { alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha) / a0 };
}

vtc::Coeffs pass (bool low, double f, double rate)
{
    // 1.4142 stands for 2 x Q at Q 0.7071, which gives a Butterworth corner. The rounded constant
    // matters: the full square root of 2 would shift the coefficients by far more than the 1e-12
    // that expectCoeffs allows.
    const double w = twoPi * f / rate, alpha = std::sin (w) / 1.4142, a0 = 1.0 + alpha, c = std::cos (w);
    if (low)
        return { (1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
    return { (1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
}

void expectCoeffs (const vtc::Coeffs& got, const vtc::Coeffs& want, const std::string& what)
{
    EXPECT_NEAR (got.b0, want.b0, 1e-12) << what;
    EXPECT_NEAR (got.b1, want.b1, 1e-12) << what;
    EXPECT_NEAR (got.b2, want.b2, 1e-12) << what;
    EXPECT_NEAR (got.a1, want.a1, 1e-12) << what;
    EXPECT_NEAR (got.a2, want.a2, 1e-12) << what;
}

// The two bounds on a1 and a2 hold exactly when both poles lie inside the unit circle. They say
// nothing about b0 to b2, which therefore need their own finite check.
bool stable (const vtc::Coeffs& c)
{
    return std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2) && std::isfinite (c.a1)
        && std::isfinite (c.a2) && std::abs (c.a2) < 1.0 && std::abs (c.a1) < 1.0 + c.a2;
}
} // namespace

TEST (HearDesign, FilterByKindCornerAndQ)
{
    struct Row { int kind; float hz; float q; double rate; vtc::Coeffs want; const char* what; };
    // The bell rows follow 0.65 x q held between 0.5 and 3: q 8 gives 5.2 and plays 3, q 0.5 gives
    // 0.325 and plays 0.5. For kind 3 the factor 1.5 comes before the frequency limits: 15000 Hz
    // becomes 22500 and is then lowered to 0.49 x 44100 = 21609.
    const Row rows[] = {
        { 0, 1000.0f, 1.0f, 48000.0, bandPass (1000.0, 0.65, 48000.0), "bell q 1 plays Q 0.65" },
        { 0, 1000.0f, 8.0f, 48000.0, bandPass (1000.0, 3.0, 48000.0), "bell q 8 plays Q 3" },
        { 0, 1000.0f, 0.5f, 48000.0, bandPass (1000.0, 0.5, 48000.0), "bell q 0.5 plays Q 0.5" },
        { 7, 2500.0f, 2.0f, 48000.0, bandPass (2500.0, 1.3, 48000.0), "kind 7 plays the band-pass" },
        { -1, 2500.0f, 2.0f, 48000.0, bandPass (2500.0, 1.3, 48000.0), "kind -1 plays the band-pass" },
        { 1, 120.0f, 1.0f, 48000.0, pass (true, 120.0, 48000.0), "low shelf plays a low-pass at its corner" },
        { 2, 8000.0f, 1.0f, 48000.0, pass (false, 8000.0, 48000.0), "high shelf plays a high-pass" },
        { 3, 80.0f, 1.0f, 48000.0, pass (true, 120.0, 48000.0), "high-pass plays a low-pass at 1.5 x" },
        { 4, 12000.0f, 1.0f, 48000.0, pass (false, 12000.0, 48000.0), "low-pass plays a high-pass" },
        { 0, 5.0f, 1.0f, 48000.0, bandPass (10.0, 0.65, 48000.0), "5 Hz bell plays at 10 Hz" },
        { 2, 5.0f, 1.0f, 48000.0, pass (false, 10.0, 48000.0), "5 Hz high shelf plays at 10 Hz" },
        { 3, 5.0f, 1.0f, 48000.0, pass (true, 10.0, 48000.0), "5 Hz high-pass: 7.5 Hz is raised to 10" },
        { 3, 7.0f, 1.0f, 48000.0, pass (true, 10.5, 48000.0), "7 Hz high-pass plays at 10.5 Hz" },
        { 2, 30000.0f, 1.0f, 44100.0, pass (false, 21609.0, 44100.0), "30 kHz high shelf at 44.1 kHz: 0.49 x rate" },
        { 3, 15000.0f, 1.0f, 44100.0, pass (true, 21609.0, 44100.0), "15 kHz high-pass at 44.1 kHz: 21609 Hz" },
    };
    for (const auto& r : rows)
        expectCoeffs (vtc::Insights::designSolo (verdict (r.kind, r.hz, r.q), r.rate), r.want, r.what);
}

TEST (HearDesign, BandPassPassesZeroDbAtItsCentre)
{
    // Q 0.3 and 6 land on the lower and upper Q limits, so the centre gain is checked there as
    // well as in between.
    for (const float hz : { 60.0f, 1000.0f, 9000.0f })
        for (const float q : { 0.3f, 1.0f, 6.0f })
        {
            const auto c = vtc::Insights::designSolo (verdict (0, hz, q), 48000.0);
            EXPECT_NEAR (std::abs (response (c, hz, 48000.0)), 1.0, 1e-9) << hz << " q " << q;
        }
}

TEST (HearDesign, PassFiltersKeepTheSideTheyIsolate)
{
    const double rate = 48000.0;
    const auto low = vtc::Insights::designSolo (verdict (1, 200.0f), rate);
    EXPECT_NEAR (std::abs (response (low, 1.0, rate)), 1.0, 1e-3);
    // 4000 Hz is 20 times the corner; a second-order slope leaves roughly 1/400 of the level
    // there, well under the bound.
    EXPECT_LT (std::abs (response (low, 4000.0, rate)), 0.01);

    const auto high = vtc::Insights::designSolo (verdict (4, 5000.0f), rate);
    // Just below half the sample rate, where a high-pass reaches its full gain.
    EXPECT_NEAR (std::abs (response (high, 23999.0, rate)), 1.0, 1e-3);
    EXPECT_LT (std::abs (response (high, 200.0, rate)), 0.01);
}

TEST (HearDesign, ReadsOnlyKindFrequencyAndQ)
{
    auto a = verdict (0, 700.0f, 2.0f);
    auto b = a;
    b.valid = false;
    b.infoOnly = true;
    b.gainDb = -9.0f;
    b.shelf = true;
    b.shelfHz = 3000.0f;
    // The comparison is exact, with no tolerance, so even a tiny influence of the other fields
    // would fail.
    EXPECT_EQ (vtc::Insights::designSolo (a, 48000.0), vtc::Insights::designSolo (b, 48000.0));
}

TEST (HearDesign, NonFiniteInputsGiveAStableFilter)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const int kind : { 0, 1, 2, 3, 4 })
    {
        for (const float hz : { nan, inf, -inf, -100.0f, 0.0f })
            EXPECT_TRUE (stable (vtc::Insights::designSolo (verdict (kind, hz), 48000.0))) << kind << " hz " << hz;
        for (const float q : { nan, inf, -inf, 0.0f, -3.0f })
            EXPECT_TRUE (stable (vtc::Insights::designSolo (verdict (kind, 1000.0f, q), 48000.0))) << kind << " q " << q;
        for (const double rate : { 0.0, -44100.0, (double) nan, (double) inf })
            EXPECT_TRUE (stable (vtc::Insights::designSolo (verdict (kind, 1000.0f), rate))) << kind << " rate " << rate;
    }

    // A q that is not a number plays the band-pass at Q 0.05.
    expectCoeffs (vtc::Insights::designSolo (verdict (0, 1000.0f, nan), 48000.0), bandPass (1000.0, 0.05, 48000.0), "nan q");
    // A frequency that is not a number plays at 1000 Hz; one too high at 0.49 x rate.
    expectCoeffs (vtc::Insights::designSolo (verdict (0, nan), 48000.0), bandPass (1000.0, 0.65, 48000.0), "nan hz");
    expectCoeffs (vtc::Insights::designSolo (verdict (2, inf), 48000.0), pass (false, 23520.0, 48000.0), "inf hz");
}
