// The inline exponential, trigonometric and logarithm functions of the
// coefficient designs and detectors, against the C library in extended
// precision over the ranges the designs use and beyond.
#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{
// A case pairs the fast function with its extended-precision reference over one range. The
// reference takes and returns long double, so its own rounding hardly counts against bounds that
// lie close to the spacing of doubles.
struct ErrorRow
{
    const char* name;
    std::function<double (double)> fast;
    std::function<long double (long double)> exact;
    double lo, hi;
    bool relative;  // relative error, else absolute
    double bound;
};

// The worst error over the end points, an even grid and random arguments.
double worstError (const ErrorRow& r)
{
    // The fixed seed repeats the same arguments on each run, so a failure can be reproduced.
    std::mt19937_64 rng (11);
    std::uniform_real_distribution<double> pick (r.lo, r.hi);
    double worst = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        // Steps 0 to 2000 form the grid with both end points: for -40 to 40 the spacing is 0.04
        // and step 1000 lands on 0. The remaining 197999 steps are random draws.
        const double x = i <= 2000 ? r.lo + (r.hi - r.lo) * i / 2000.0 : pick (rng);
        const long double e = r.exact ((long double) x);
        // The fast result is widened before subtracting, so the difference is not rounded to
        // double.
        const long double d = std::fabs ((long double) r.fast (x) - e);
        worst = std::max (worst, (double) (r.relative ? d / std::fabs (e) : d));
    }
    return worst;
}
} // namespace

TEST (FastMath, WorstErrorAgainstTheLibraryIsWithinItsBound)
{
    namespace fm = vtc::fastmath;
    // Rows marked relative use functions that never reach zero, since the error is divided by the
    // reference value. The sine, cosine and logarithm cross zero inside their ranges and are held
    // to an absolute bound instead.
    const ErrorRow rows[] = {
        { "exp, gains and decays", [] (double x) { return fm::exp (x); }, [] (long double x) { return expl (x); }, -40.0, 40.0, true, 3e-16 },
        { "exp, whole guarded range", [] (double x) { return fm::exp (x); }, [] (long double x) { return expl (x); }, -700.0, 700.0, true, 3e-16 },
        { "exp2, frequencies and widths", [] (double x) { return fm::exp2 (x); }, [] (long double x) { return exp2l (x); }, -30.0, 30.0, true, 3e-16 },
        { "exp2, whole guarded range", [] (double x) { return fm::exp2 (x); }, [] (long double x) { return exp2l (x); }, -1000.0, 1000.0, true, 3e-16 },
        { "sin, design angles", [] (double x) { return fm::sin (x); }, [] (long double x) { return sinl (x); }, -12.6, 12.6, false, 3e-16 },
        { "cos, design angles", [] (double x) { return fm::cos (x); }, [] (long double x) { return cosl (x); }, -12.6, 12.6, false, 4e-16 },
        { "sin, large arguments", [] (double x) { return fm::sin (x); }, [] (long double x) { return sinl (x); }, -1.0e5, 1.0e5, false, 4e-16 },
        { "cosh, shelf poles", [] (double x) { return fm::cosh (x); }, [] (long double x) { return coshl (x); }, 0.0, 10.0, true, 4e-16 },
        { "log10, detector energies", [] (double x) { return fm::log10 (x); }, [] (long double x) { return log10l (x); }, 1.0e-20, 10.0, false, 6e-16 },
        { "log10, around 1", [] (double x) { return fm::log10 (x); }, [] (long double x) { return log10l (x); }, 0.5, 2.0, false, 1e-16 },
    };
    for (const auto& r : rows)
        EXPECT_LE (worstError (r), r.bound) << r.name;
}

TEST (FastMath, EdgesAndOutOfRangeArgumentsBehaveLikeTheLibrary)
{
    namespace fm = vtc::fastmath;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ (fm::exp (0.0), 1.0);
    EXPECT_EQ (fm::exp2 (0.0), 1.0);
    EXPECT_EQ (fm::exp2 (10.0), 1024.0);
    EXPECT_EQ (fm::exp2 (-3.0), 0.125);
    EXPECT_EQ (fm::sin (0.0), 0.0);
    EXPECT_EQ (fm::cos (0.0), 1.0);
    EXPECT_EQ (fm::log10 (1.0), 0.0);
    // The expected value is the library's own result, not a literal 3.
    EXPECT_EQ (fm::log10 (1000.0), std::log10 (1000.0));

    // Beyond the guards the library answers.
    const auto same = [] (double a, double b) { return std::isnan (b) ? std::isnan (a) : a == b; };
    // NaN never equals itself, so same() asks for NaN on both sides. exp (800) is infinity and exp
    // (-800) is zero, whereas exp2 of both is an ordinary double that must still match exactly.
    for (const double x : { nan, inf, -inf, 800.0, -800.0, 1.0e7 })
    {
        SCOPED_TRACE (x);
        EXPECT_TRUE (same (fm::exp (x), std::exp (x)));
        EXPECT_TRUE (same (fm::exp2 (x), std::exp2 (x)));
        EXPECT_TRUE (same (fm::cosh (x), std::cosh (x)));
    }
    for (const double x : { nan, inf, -inf, 1.0e7, -3.0e9 })
    {
        SCOPED_TRACE (x);
        EXPECT_TRUE (same (fm::sin (x), std::sin (x)));
        EXPECT_TRUE (same (fm::cos (x), std::cos (x)));
    }
    // The library gives minus infinity for 0 and NaN for -1; 1.0e-310 is subnormal.
    for (const double x : { 0.0, -1.0, nan, inf, 1.0e-310 })
    {
        SCOPED_TRACE (x);
        const double l = fm::log10 (x), e = std::log10 (x);
        EXPECT_TRUE (std::isnan (e) ? std::isnan (l) : l == e);
    }
}

#if defined(__SSE2__)
// The two-lane log10 of the dynamic detectors gives each lane exactly the
// scalar function's value, over the whole normal range, at the powers of
// two and on both sides of the sqrt(2) split of the mantissa.
TEST (FastMath, PairedLog10IsTheScalarOneInEachLane)
{
    // The first two values are the smallest normal and the largest finite double.
    std::vector<double> xs = { 2.2250738585072014e-308, 1.7976931348623157e308, 1e-20, 1.0, 2.0, 0.5, 10.0, 1e-12 };
    const double root2 = std::bit_cast<double> (0x3ff6a09e667f3bcdull);
    for (int e = -1000; e <= 1000; e += 37)
        for (double m : { 1.0, std::nextafter (root2, 0.0), root2, std::nextafter (root2, 2.0), std::nextafter (2.0, 0.0) })
            xs.push_back (std::ldexp (m, e));
    std::mt19937_64 rng (5);
    // Exponents within 1020 keep each power inside the normal range, which isNormalPair()
    // requires.
    std::uniform_real_distribution<double> exponent (-1020.0, 1020.0);
    for (int i = 0; i < 100000; ++i)
        xs.push_back (std::pow (2.0, exponent (rng)));

    // Pairs overlap by one, so each value but the first and last is tried in both lanes.
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        // _mm_set_pd takes the high lane first; xs[i] therefore sits in the low lane and is stored
        // to out[0].
        const __m128d x = _mm_set_pd (xs[i + 1], xs[i]);
        ASSERT_TRUE (vtc::fastmath::isNormalPair (x));
        // _mm_store_pd needs an address aligned to 16 bytes.
        alignas (16) double out[2];
        _mm_store_pd (out, vtc::fastmath::log10Pair (x));
        ASSERT_EQ (out[0], vtc::fastmath::log10 (xs[i])) << xs[i];
        ASSERT_EQ (out[1], vtc::fastmath::log10 (xs[i + 1])) << xs[i + 1];
    }
    // One bad lane is enough to reject the pair, even with 1.0 in the other.
    for (double bad : { 0.0, -1.0, 1e-310, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
        EXPECT_FALSE (vtc::fastmath::isNormalPair (_mm_set_pd (1.0, bad))) << bad;
}
#endif
