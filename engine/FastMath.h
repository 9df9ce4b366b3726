#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// Inline exp, exp2, sin, cos, cosh and log10 for the audio thread's
// coefficient designs and dynamic detectors, which call them tens of times
// per 16-sample sub-block while settings move. Each is a range reduction and
// a fixed polynomial (exp and exp2 with a 32-entry table of 2^(j/32)), with no
// branch on the data but the range guards, and no call. Worst error against
// the exact values over the ranges the designs use (checked by table tests):
// exp, exp2 and cosh 3e-16 relative, sin and cos 4e-16 absolute for
// |x| <= 4 pi, log10 5e-16 absolute; that is one or two units in the last
// place, far below what the 0.001 dB response tables can see.
//
// A NaN argument gives NaN. Arguments beyond the guards (|x| > 700 for exp
// and cosh, |x| > 1000 for exp2, |x| > 1e6 for sin and cos, x not a positive
// normal number for log10) go to the C library, so every result stays that
// of a correct function.
namespace vtc::fastmath
{
namespace detail
{
inline constexpr double ln2Hi = 6.93147180369123816490e-01; // ln 2, high part (exact in 32 bits)
inline constexpr double ln2Lo = 1.90821492927058770002e-10; // ln 2 - ln2Hi
inline constexpr double roundShifter = 0x1.8p52; // adding and taking it away rounds to an integer

// 2^(j/32) for j = 0..31, each the double nearest the exact value.
inline constexpr double twoToJ32[32] = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0,
    0x1.172b83c7d517bp+0, 0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0,
    0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0, 0x1.3dea64c123422p+0, 0x1.44e086061892dp+0,
    0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0, 0x1.6247eb03a5585p+0,
    0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0,
    0x1.ae89f995ad3adp+0, 0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0,
    0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0, 0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
};

// e^r - 1 for |r| <= ln2 / 64: Taylor series to r^6 (remainder below 4e-18).
inline double expm1Small (double r) noexcept
{
    double p = 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    return r + r * r * p;
}

// 2^(k/32) e^r, with t = roundShifter + k for an integer k in -32000..32000.
inline double scaled (double shifted, double r) noexcept
{
    const auto k = static_cast<std::int64_t> (std::bit_cast<std::uint64_t> (shifted) - std::bit_cast<std::uint64_t> (roundShifter));
    const double t = twoToJ32[k & 31];
    const auto m = static_cast<std::uint64_t> ((k >> 5) + 1023);
    return (t + t * expm1Small (r)) * std::bit_cast<double> (m << 52);
}

// sin r for |r| <= pi/2: odd Taylor series to r^21 (remainder below 3e-16).
inline double sinSmall (double r) noexcept
{
    const double r2 = r * r;
    double p = -1.0 / 51090942171709440000.0;   // -1/21!
    p = p * r2 + 1.0 / 121645100408832000.0;    // 1/19!
    p = p * r2 - 1.0 / 355687428096000.0;
    p = p * r2 + 1.0 / 1307674368000.0;
    p = p * r2 - 1.0 / 6227020800.0;
    p = p * r2 + 1.0 / 39916800.0;
    p = p * r2 - 1.0 / 362880.0;
    p = p * r2 + 1.0 / 5040.0;
    p = p * r2 - 1.0 / 120.0;
    p = p * r2 + 1.0 / 6.0;
    return r - r * r2 * p;
}

// cos r for |r| <= pi/2: even Taylor series to r^22 (remainder below 2e-17).
inline double cosSmall (double r) noexcept
{
    const double r2 = r * r;
    double p = -1.0 / 1124000727777607680000.0; // -1/22!
    p = p * r2 + 1.0 / 2432902008176640000.0;   // 1/20!
    p = p * r2 - 1.0 / 6402373705728000.0;
    p = p * r2 + 1.0 / 20922789888000.0;
    p = p * r2 - 1.0 / 87178291200.0;
    p = p * r2 + 1.0 / 479001600.0;
    p = p * r2 - 1.0 / 3628800.0;
    p = p * r2 + 1.0 / 40320.0;
    p = p * r2 - 1.0 / 720.0;
    p = p * r2 + 1.0 / 24.0;
    p = p * r2 - 0.5;
    return 1.0 + r2 * p;
}

// pi in two parts: piHi has 33 significant bits, so n piHi is exact for
// |n| < 2^20, and piHi + piLo is pi to about 1e-27.
inline constexpr double piHi = 3.14159265346825122834e+00;
inline constexpr double piLo = 1.21542010130123844986e-10;
inline constexpr double invPi = 3.18309886183790691216e-01;

// x = n pi + r with |r| <= pi/2 (a little more at the rounding edge); returns
// r and sets odd when n is odd.
inline double reducePi (double x, bool& odd) noexcept
{
    const double t = x * invPi + roundShifter;
    const double n = t - roundShifter;
    odd = (std::bit_cast<std::uint64_t> (t) & 1u) != 0;
    return (x - n * piHi) - n * piLo;
}
} // namespace detail

// e^x.
inline double exp (double x) noexcept
{
    if (! (std::abs (x) <= 700.0))
        return std::exp (x);
    // x = k ln2 / 32 + r; ln2 / 32 in two parts (the first exact in 38 bits).
    constexpr double invLn2x32 = 46.166241308446828384; // 32 / ln 2
    const double t = x * invLn2x32 + detail::roundShifter;
    const double k = t - detail::roundShifter;
    const double r = (x - k * (detail::ln2Hi / 32.0)) - k * (detail::ln2Lo / 32.0);
    return detail::scaled (t, r);
}

// 2^x.
inline double exp2 (double x) noexcept
{
    if (! (std::abs (x) <= 1000.0))
        return std::exp2 (x);
    const double t = x * 32.0 + detail::roundShifter;
    const double k = t - detail::roundShifter;
    // x - k / 32 is exact; its product with ln 2 in two parts keeps the last bit.
    const double f = x - k * (1.0 / 32.0);
    return detail::scaled (t, f * detail::ln2Hi + f * detail::ln2Lo);
}

inline double sin (double x) noexcept
{
    if (! (std::abs (x) <= 1.0e6))
        return std::sin (x);
    bool odd = false;
    const double s = detail::sinSmall (detail::reducePi (x, odd));
    return odd ? -s : s;
}

inline double cos (double x) noexcept
{
    if (! (std::abs (x) <= 1.0e6))
        return std::cos (x);
    bool odd = false;
    const double c = detail::cosSmall (detail::reducePi (x, odd));
    return odd ? -c : c;
}

inline double cosh (double x) noexcept
{
    if (! (std::abs (x) <= 700.0))
        return std::cosh (x);
    const double e = exp (std::abs (x));
    return 0.5 * (e + 1.0 / e);
}

// log10 x for a positive, finite, normal x.
inline double log10 (double x) noexcept
{
    if (! (x >= 2.2250738585072014e-308 && x <= 1.7976931348623157e308))
        return std::log10 (x);
    // x = m 2^k with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    const auto bits = std::bit_cast<std::uint64_t> (x);
    auto k = static_cast<int> ((bits >> 52) & 0x7ff) - 1023;
    auto mBits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull; // m in [1, 2)
    if (mBits > 0x3ff6a09e667f3bcdull)                                   // m > sqrt(2): take m / 2
    {
        mBits -= 0x0010000000000000ull;
        ++k;
    }
    const double m = std::bit_cast<double> (mBits);
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double p = 1.0 / 23.0;
    p = p * s2 + 1.0 / 21.0;
    p = p * s2 + 1.0 / 19.0;
    p = p * s2 + 1.0 / 17.0;
    p = p * s2 + 1.0 / 15.0;
    p = p * s2 + 1.0 / 13.0;
    p = p * s2 + 1.0 / 11.0;
    p = p * s2 + 1.0 / 9.0;
    p = p * s2 + 1.0 / 7.0;
    p = p * s2 + 1.0 / 5.0;
    p = p * s2 + 1.0 / 3.0;
    const double lnM = 2.0 * s + 2.0 * s * s2 * p;
    constexpr double log10e = 4.34294481903251827651e-01;
    constexpr double log10of2 = 3.01029995663981195214e-01;
    return lnM * log10e + static_cast<double> (k) * log10of2;
}
#if defined(__SSE2__)
// The constants of isNormalPair and log10Pair, each in both lanes.
struct alignas (16) Log10PairConstants
{
    double v[20][2];
};
inline constexpr double log10PairConstant (int i) noexcept
{
    constexpr double c[20] = { 2.2250738585072014e-308, 1.7976931348623157e308, 0x1p52, 0.0 /* sqrt 2, below */, 0.5, 1023.0, 1.0,
                               1.0 / 23.0, 1.0 / 21.0, 1.0 / 19.0, 1.0 / 17.0, 1.0 / 15.0, 1.0 / 13.0, 1.0 / 11.0,
                               1.0 / 9.0, 1.0 / 7.0, 1.0 / 5.0, 1.0 / 3.0, 2.0, 4.34294481903251827651e-01 };
    return i == 3 ? std::bit_cast<double> (0x3ff6a09e667f3bcdull) : c[i];
}
inline constexpr Log10PairConstants log10PairConstants = [] {
    Log10PairConstants k {};
    for (int i = 0; i < 20; ++i)
        k.v[i][0] = k.v[i][1] = log10PairConstant (i);
    return k;
}();
alignas (16) inline constexpr double log10Of2Pair[2] = { 3.01029995663981195214e-01, 3.01029995663981195214e-01 };

// The table's address, hidden from the optimiser: each constant is then
// used straight from memory (one instruction) instead of being built from a
// scalar in two inside the callers' loops.
inline const double (*log10PairTable() noexcept)[2]
{
    const double (*k)[2] = log10PairConstants.v;
    asm ("" : "+r"(k));
    return k;
}

// log10 of both lanes, each lane the same to the bit as log10 above, for
// lanes that hold positive, finite, normal numbers (the caller checks with
// isNormalPair and takes log10 lane by lane otherwise).
inline bool isNormalPair (__m128d x) noexcept
{
    const auto k = log10PairTable();
    const __m128d ok = _mm_and_pd (_mm_cmpge_pd (x, _mm_load_pd (k[0])), _mm_cmple_pd (x, _mm_load_pd (k[1])));
    return _mm_movemask_pd (ok) == 3;
}

inline __m128d log10Pair (__m128d x) noexcept
{
    const auto k = log10PairTable();
    const auto c = [k] (int i) noexcept { return _mm_load_pd (k[i]); };
    const __m128i bits = _mm_castpd_si128 (x);
    // The biased exponent as a double: its 11 bits put in the mantissa of 2^52.
    const __m128i field = _mm_srli_epi64 (bits, 52);
    const __m128d biased = _mm_sub_pd (_mm_castsi128_pd (_mm_or_si128 (field, _mm_castpd_si128 (c (2)))), c (2));
    // m in [1, 2); above sqrt(2) it is halved and the exponent counted up.
    const __m128d m1 = _mm_castsi128_pd (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi64x (0x000fffffffffffffll)),
                                                       _mm_castpd_si128 (c (6))));
    const __m128d big = _mm_cmpgt_pd (m1, c (3));
    const __m128d m = _mm_or_pd (_mm_and_pd (big, _mm_mul_pd (m1, c (4))), _mm_andnot_pd (big, m1));
    const __m128d e = _mm_add_pd (_mm_sub_pd (biased, c (5)), _mm_and_pd (big, c (6)));

    const __m128d s = _mm_div_pd (_mm_sub_pd (m, c (6)), _mm_add_pd (m, c (6)));
    const __m128d s2 = _mm_mul_pd (s, s);
    __m128d p = c (7);
#pragma GCC unroll 10
    for (int i = 8; i <= 17; ++i)
        p = _mm_add_pd (_mm_mul_pd (p, s2), c (i));
    const __m128d twoS = _mm_mul_pd (c (18), s);
    const __m128d lnM = _mm_add_pd (twoS, _mm_mul_pd (_mm_mul_pd (twoS, s2), p));
    return _mm_add_pd (_mm_mul_pd (lnM, c (19)), _mm_mul_pd (e, _mm_load_pd (log10Of2Pair)));
}
#endif
} // namespace vtc::fastmath
