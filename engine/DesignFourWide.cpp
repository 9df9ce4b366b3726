// The four-lane section designs of DesignBatch, in AVX2. Every function here
// mirrors one of the scalar designs (BandDesign.cpp) or inline maths
// (FastMath.h) operation for operation, so that each lane's result equals the
// scalar result to the bit:
//   - the same operations in the same order (a * b / c is (a * b) / c), the
//     same constants, no fused multiply-add (the target is "avx2" alone);
//   - each scalar branch becomes a selection between both sides, worked out
//     the same way, and std::min, std::max and std::clamp become min and max
//     instructions with their operands in the order that gives the same lane
//     for equal values and NaN;
//   - arguments outside the inline maths' ranges go to the scalar functions
//     lane by lane, as the scalar maths hands them to the C library.
// Only the functions carry the target, so nothing in a shared header is
// built for AVX2; DesignBatch calls in here only when the processor has it.
#include "DesignBatch.h"

#include "BandDesign.h"
#include "FastMath.h"

#include <bit>
#include <cstdint>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>

 #define VANTIC_WIDE __attribute__ ((target ("avx2")))
 #define VANTIC_WIDE_INLINE __attribute__ ((target ("avx2"), always_inline)) inline

namespace brellin::detail
{
// A constant in all four lanes, read from memory as the operand of the
// instruction that uses it. The arrays are deliberately neither const nor
// local to this file: GCC would otherwise fold them into constants of its
// own and load each into a register with a broadcast first, one more
// instruction per use in a function that uses about a hundred.
template <std::uint64_t bits>
struct WideConstant
{
    alignas (32) static inline double lanes[4] = { std::bit_cast<double> (bits), std::bit_cast<double> (bits),
                                                   std::bit_cast<double> (bits), std::bit_cast<double> (bits) };
};
template <std::int64_t x>
struct WideIntConstant
{
    alignas (32) static inline std::int64_t lanes[4] = { x, x, x, x };
};

namespace
{
using V = __m256d;

VANTIC_WIDE_INLINE V set (double x) { return _mm256_set1_pd (x); }
template <std::uint64_t bits>
VANTIC_WIDE_INLINE V wideBits()
{
    return _mm256_load_pd (WideConstant<bits>::lanes);
}
// The constant x (a constant expression), keyed by its bits.
 #define WIDE_CONST(x) wideBits<std::bit_cast<std::uint64_t> (static_cast<double> (x))>()
template <std::int64_t x>
VANTIC_WIDE_INLINE __m256i wideInt()
{
    return _mm256_load_si256 (reinterpret_cast<const __m256i*> (WideIntConstant<x>::lanes));
}
VANTIC_WIDE_INLINE V select (V mask, V yes, V no) { return _mm256_blendv_pd (no, yes, mask); }
VANTIC_WIDE_INLINE V lt (V a, V b) { return _mm256_cmp_pd (a, b, _CMP_LT_OQ); }
VANTIC_WIDE_INLINE V le (V a, V b) { return _mm256_cmp_pd (a, b, _CMP_LE_OQ); }
VANTIC_WIDE_INLINE V gt (V a, V b) { return _mm256_cmp_pd (a, b, _CMP_GT_OQ); }
VANTIC_WIDE_INLINE V eq (V a, V b) { return _mm256_cmp_pd (a, b, _CMP_EQ_OQ); }
// The sign bit alone in each lane (-0.0, kept as its bits).
VANTIC_WIDE_INLINE V signBit() { return _mm256_castsi256_pd (wideInt<std::numeric_limits<std::int64_t>::min()>()); }
VANTIC_WIDE_INLINE V absOf (V a) { return _mm256_andnot_pd (signBit(), a); }
VANTIC_WIDE_INLINE bool all (V mask) { return _mm256_movemask_pd (mask) == 15; }

// std::min (a, b) is b < a ? b : a; minpd (x, y) is x < y ? x : y.
VANTIC_WIDE_INLINE V minOf (V a, V b) { return _mm256_min_pd (b, a); }
// std::max (a, b) is a < b ? b : a; maxpd (x, y) is x > y ? x : y.
VANTIC_WIDE_INLINE V maxOf (V a, V b) { return _mm256_max_pd (b, a); }
// std::clamp (v, lo, hi): v < lo ? lo : (hi < v ? hi : v).
VANTIC_WIDE_INLINE V clampOf (V v, V lo, V hi) { return _mm256_max_pd (lo, _mm256_min_pd (hi, v)); }

// A lane-by-lane scalar function of four lanes.
template <double (*f) (double) noexcept>
VANTIC_WIDE V laneByLane (V x)
{
    alignas (32) double v[4];
    _mm256_store_pd (v, x);
    for (auto& d : v)
        d = f (d);
    return _mm256_load_pd (v);
}

VANTIC_WIDE_INLINE V expm1Small (V r)
{
    V p = WIDE_CONST (1.0 / 720.0);
    p = p * r + WIDE_CONST (1.0 / 120.0);
    p = p * r + WIDE_CONST (1.0 / 24.0);
    p = p * r + WIDE_CONST (1.0 / 6.0);
    p = p * r + WIDE_CONST (0.5);
    return r + r * r * p;
}

VANTIC_WIDE_INLINE V scaled (V shifted, V r)
{
    const __m256i k = _mm256_sub_epi64 (_mm256_castpd_si256 (shifted), _mm256_castpd_si256 (WIDE_CONST (vtc::fastmath::detail::roundShifter)));
    const V t = _mm256_i64gather_pd (vtc::fastmath::detail::twoToJ32, _mm256_and_si256 (k, wideInt<31>()), 8);
    // (k >> 5) + 1023 for k in -32768..32767, with a logical shift: k + 32768
    // is not negative and a multiple of 32 away from k.
    const __m256i m = _mm256_sub_epi64 (_mm256_srli_epi64 (_mm256_add_epi64 (k, wideInt<32768>()), 5), wideInt<1>());
    return (t + t * expm1Small (r)) * _mm256_castsi256_pd (_mm256_slli_epi64 (m, 52));
}

VANTIC_WIDE_INLINE V expOf (V x)
{
    if (! all (le (absOf (x), WIDE_CONST (700.0))))
        return laneByLane<vtc::fastmath::exp> (x);
    constexpr double invLn2x32 = 46.166241308446828384;
    const V rs = WIDE_CONST (vtc::fastmath::detail::roundShifter);
    const V t = x * WIDE_CONST (invLn2x32) + rs;
    const V k = t - rs;
    const V r = (x - k * WIDE_CONST (vtc::fastmath::detail::ln2Hi / 32.0)) - k * WIDE_CONST (vtc::fastmath::detail::ln2Lo / 32.0);
    return scaled (t, r);
}

VANTIC_WIDE_INLINE V exp2Of (V x)
{
    if (! all (le (absOf (x), WIDE_CONST (1000.0))))
        return laneByLane<vtc::fastmath::exp2> (x);
    const V rs = WIDE_CONST (vtc::fastmath::detail::roundShifter);
    const V t = x * WIDE_CONST (32.0) + rs;
    const V k = t - rs;
    const V f = x - k * WIDE_CONST (1.0 / 32.0);
    return scaled (t, f * WIDE_CONST (vtc::fastmath::detail::ln2Hi) + f * WIDE_CONST (vtc::fastmath::detail::ln2Lo));
}

// x = n pi + r; sign holds the sign bit to put on the result (n odd).
VANTIC_WIDE_INLINE V reducePi (V x, V& sign)
{
    namespace d = vtc::fastmath::detail;
    const V rs = WIDE_CONST (d::roundShifter);
    const V t = x * WIDE_CONST (d::invPi) + rs;
    const V n = t - rs;
    sign = _mm256_castsi256_pd (_mm256_slli_epi64 (_mm256_castpd_si256 (t), 63));
    return (x - n * WIDE_CONST (d::piHi)) - n * WIDE_CONST (d::piLo);
}

VANTIC_WIDE_INLINE V sinOf (V x)
{
    if (! all (le (absOf (x), WIDE_CONST (1.0e6))))
        return laneByLane<vtc::fastmath::sin> (x);
    V sign;
    const V r = reducePi (x, sign);
    const V r2 = r * r;
    V p = WIDE_CONST (-1.0 / 51090942171709440000.0);
    p = p * r2 + WIDE_CONST (1.0 / 121645100408832000.0);
    p = p * r2 - WIDE_CONST (1.0 / 355687428096000.0);
    p = p * r2 + WIDE_CONST (1.0 / 1307674368000.0);
    p = p * r2 - WIDE_CONST (1.0 / 6227020800.0);
    p = p * r2 + WIDE_CONST (1.0 / 39916800.0);
    p = p * r2 - WIDE_CONST (1.0 / 362880.0);
    p = p * r2 + WIDE_CONST (1.0 / 5040.0);
    p = p * r2 - WIDE_CONST (1.0 / 120.0);
    p = p * r2 + WIDE_CONST (1.0 / 6.0);
    return _mm256_xor_pd (r - r * r2 * p, sign);
}

VANTIC_WIDE_INLINE V cosOf (V x)
{
    if (! all (le (absOf (x), WIDE_CONST (1.0e6))))
        return laneByLane<vtc::fastmath::cos> (x);
    V sign;
    const V r = reducePi (x, sign);
    const V r2 = r * r;
    V p = WIDE_CONST (-1.0 / 1124000727777607680000.0);
    p = p * r2 + WIDE_CONST (1.0 / 2432902008176640000.0);
    p = p * r2 - WIDE_CONST (1.0 / 6402373705728000.0);
    p = p * r2 + WIDE_CONST (1.0 / 20922789888000.0);
    p = p * r2 - WIDE_CONST (1.0 / 87178291200.0);
    p = p * r2 + WIDE_CONST (1.0 / 479001600.0);
    p = p * r2 - WIDE_CONST (1.0 / 3628800.0);
    p = p * r2 + WIDE_CONST (1.0 / 40320.0);
    p = p * r2 - WIDE_CONST (1.0 / 720.0);
    p = p * r2 + WIDE_CONST (1.0 / 24.0);
    p = p * r2 - WIDE_CONST (0.5);
    return _mm256_xor_pd (WIDE_CONST (1.0) + r2 * p, sign);
}

VANTIC_WIDE_INLINE V coshOf (V x)
{
    if (! all (le (absOf (x), WIDE_CONST (700.0))))
        return laneByLane<vtc::fastmath::cosh> (x);
    const V e = expOf (absOf (x));
    return WIDE_CONST (0.5) * (e + WIDE_CONST (1.0) / e);
}

// designOmega.
VANTIC_WIDE_INLINE V omegaOf (double sampleRate, V hz)
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    const V sr = set (sampleRate);
    const V low = WIDE_CONST (twoPi * 10.0) / sr;
    const V high = WIDE_CONST (twoPi) * minOf (hz, set (0.45 * sampleRate)) / sr;
    return select (lt (hz, WIDE_CONST (10.0)), low, high);
}

// widthFactor.
VANTIC_WIDE_INLINE V widthFactorOf (V width)
{
    return select (lt (width, WIDE_CONST (-1.0)), WIDE_CONST (0.5), exp2Of (minOf (width, WIDE_CONST (1.0))));
}

struct Matched
{
    V b0, b1, b2, a1, a2;
};

// matchedDesign.
VANTIC_WIDE_INLINE Matched matchedOf (V w0, V zeta, V p, V wm, V g0, V gN, V gm)
{
    const V wp = p * w0;
    const V one = WIDE_CONST (1.0);
    const V zero = _mm256_setzero_pd();
    const V underdamped = le (zeta, one);
    // Each side gets 0 in the lanes that take the other, so that neither
    // sees the other side's NaN square root.
    const V cosArg = select (underdamped, _mm256_sqrt_pd (one - zeta * zeta) * wp, zero);
    V c = cosOf (cosArg);
    if (! all (underdamped))
        c = select (underdamped, c, coshOf (select (underdamped, zero, _mm256_sqrt_pd (zeta * zeta - one) * wp)));

    const V decay = expOf (_mm256_xor_pd (zeta, signBit()) * wp);
    const V a1 = WIDE_CONST (-2.0) * decay * c;
    const V a2 = decay * decay;

    const V A0 = (one + a1 + a2) * (one + a1 + a2);
    const V A1 = (one - a1 + a2) * (one - a1 + a2);
    const V A2 = WIDE_CONST (-4.0) * a2;

    const V s = sinOf (wm * WIDE_CONST (0.5));
    const V phi1 = s * s;
    const V phi0 = one - phi1;
    const V phi2 = WIDE_CONST (4.0) * phi0 * phi1;

    const V B0 = A0 * g0;
    const V B1 = A1 * gN;
    const V B2 = ((A0 * phi0 + A1 * phi1 + A2 * phi2) * gm - B0 * phi0 - B1 * phi1) / phi2;

    const V r0 = _mm256_sqrt_pd (maxOf (B0, zero));
    const V r1 = _mm256_sqrt_pd (maxOf (B1, zero));
    const V W = WIDE_CONST (0.5) * (r0 + r1);

    Matched m;
    m.b0 = WIDE_CONST (0.5) * (W + _mm256_sqrt_pd (maxOf (W * W + B2, zero)));
    m.b1 = WIDE_CONST (0.5) * (r0 - r1);
    m.b2 = _mm256_xor_pd (B2, signBit()) / (WIDE_CONST (4.0) * maxOf (m.b0, WIDE_CONST (1e-30)));
    m.a1 = a1;
    m.a2 = a2;
    return m;
}
} // namespace

VANTIC_WIDE void designFourWide (const DesignBatch::Lanes& lanes, double sampleRate, DesignBatch::Results& out) noexcept
{
    constexpr double pi = 3.1415926535897932384626433832795;
    const V one = WIDE_CONST (1.0);
    const V zero = _mm256_setzero_pd();

    const V kind = _mm256_load_pd (lanes.kind);
    const V isBell = eq (kind, WIDE_CONST (double { DesignBatch::bell }));
    const V isLowShelf = eq (kind, WIDE_CONST (double { DesignBatch::lowShelf }));
    const V isHighShelf = eq (kind, WIDE_CONST (double { DesignBatch::highShelf }));
    const V isShelf = _mm256_or_pd (isLowShelf, isHighShelf);
    const V isBand = _mm256_or_pd (isBell, isShelf);
    const V isLowPass = eq (kind, WIDE_CONST (double { DesignBatch::lowPass }));

    const V f = _mm256_load_pd (lanes.hz);
    const V gainDb = _mm256_load_pd (lanes.gainDb);
    const V width = _mm256_load_pd (lanes.width);

    // bandCoeffsHz's shared start.
    const V absGain = absOf (gainDb);
    const V A = expOf (absGain * WIDE_CONST (2.302585092994045684 / 40.0));
    const V A2 = A * A;
    const V wf = widthFactorOf (width);

    // The bell's bandwidth and Q (bellBandwidth, qFromBandwidth).
    const V m = clampOf (absGain / _mm256_load_pd (lanes.travelDb), zero, one);
    const V bwZero = _mm256_load_pd (lanes.bwZero);
    V bw = (bwZero + (_mm256_load_pd (lanes.bwFull) - bwZero) * m) * (WIDE_CONST (2.238) - WIDE_CONST (0.172) * m - WIDE_CONST (0.506) * m * m);
    bw = select (lt (gainDb, zero), bw * (one - WIDE_CONST (0.4) * m * m), bw);
    bw = maxOf (bw * wf, WIDE_CONST (0.05));
    const V t = exp2Of (WIDE_CONST (0.5) * bw);
    const V Q = one / (t - one / t);

    // The shelves' corner (shelfCornerOf).
    const V g = clampOf ((absGain - WIDE_CONST (6.6)) / WIDE_CONST (17.8 - 6.6), zero, one);
    const V cornerHz = select (isLowShelf, f * (WIDE_CONST (1.49) - WIDE_CONST (0.49) * g) * wf, f * (WIDE_CONST (0.55) + WIDE_CONST (0.45) * g) / wf);
    const V q = select (isLowShelf, WIDE_CONST (0.48) - WIDE_CONST (0.05) * g, WIDE_CONST (0.43) - WIDE_CONST (0.04) * g);

    // Design frequency: the shelves at their corner, the rest at their own.
    const V w0 = omegaOf (sampleRate, select (isShelf, cornerHz, f));
    const V W = WIDE_CONST (pi) / w0;
    const V W2 = W * W;

    // Bell.
    const V d = (one - W2) * (one - W2);
    const V num = A * W / Q;
    const V den = W / (A * Q);
    const V bellZeta = one / (WIDE_CONST (2.0) * A * Q);
    const V bellGN = (d + num * num) / (d + den * den);
    const V bellGm = A2 * A2;

    // Shelves.
    const V damp = A * W2 / (q * q);
    const V sqrtA = _mm256_sqrt_pd (A);
    const V shelfZeta = one / (WIDE_CONST (2.0) * q);
    const V lowGN = A2 * ((A - W2) * (A - W2) + damp) / ((one - A * W2) * (one - A * W2) + damp);
    const V highGN = A2 * ((one - A * W2) * (one - A * W2) + damp) / ((A - W2) * (A - W2) + damp);

    // Pass filters.
    const V passD = (one - W2) * (one - W2) + (W / WIDE_CONST (passQ)) * (W / WIDE_CONST (passQ));
    const V c = clampOf (set (0.25 * sampleRate) / maxOf (f, one), WIDE_CONST (0.55), one);
    const V dm = (one - c * c) * (one - c * c) + (c / WIDE_CONST (passQ)) * (c / WIDE_CONST (passQ));
    const V highPassGN = W2 * W2 / passD;

    // The matched design's arguments of each kind.
    const V zeta = select (isBell, bellZeta, select (isShelf, shelfZeta, WIDE_CONST (passZeta)));
    const V p = select (isLowShelf, one / sqrtA, select (isHighShelf, sqrtA, one));
    const V wm = select (isLowPass, c * w0, w0);
    const V g0 = select (isLowShelf, A2 * A2, select (eq (kind, WIDE_CONST (double { DesignBatch::highPass })), zero, one));
    const V gN = select (isBell, bellGN,
                         select (isLowShelf, lowGN, select (isHighShelf, highGN, select (isLowPass, one / passD, highPassGN))));
    const V gm = select (isBell, bellGm, select (isShelf, A2, select (isLowPass, one / dm, WIDE_CONST (passQ * passQ))));

    const Matched boost = matchedOf (w0, zeta, p, wm, g0, gN, gm);

    // A band's cut: the boost's reciprocal, with the mirrored numerator where
    // both its zeros lie outside the unit circle.
    const V swapped = gt (boost.b2, boost.b0);
    const V n0 = select (swapped, boost.b2, boost.b0);
    const V n2 = select (swapped, boost.b0, boost.b2);
    const V inv = one / n0;
    const V cut = _mm256_and_pd (isBand, _mm256_cmp_pd (gainDb, zero, _CMP_NGE_UQ));
    // A band at (or within 1e-4 dB of) 0 dB, or with a NaN gain: the identity.
    const V identity = _mm256_and_pd (isBand, _mm256_cmp_pd (absGain, WIDE_CONST (1e-4), _CMP_NGE_UQ));

    const V b0 = select (identity, one, select (cut, inv, boost.b0));
    const V b1 = select (identity, zero, select (cut, boost.a1 * inv, boost.b1));
    const V b2 = select (identity, zero, select (cut, boost.a2 * inv, boost.b2));
    const V a1 = select (identity, zero, select (cut, boost.b1 * inv, boost.a1));
    const V a2 = select (identity, zero, select (cut, n2 * inv, boost.a2));

    _mm256_store_pd (out.b0, b0);
    _mm256_store_pd (out.b1, b1);
    _mm256_store_pd (out.b2, b2);
    _mm256_store_pd (out.a1, a1);
    _mm256_store_pd (out.a2, a2);
}

VANTIC_WIDE void designPassWide (const DesignBatch::Lanes& lanes, double sampleRate, DesignBatch::Results& out) noexcept
{
    // designFourWide's pass-filter lanes: the same operations on the same
    // values, without the band figures (which the pass lanes throw away).
    constexpr double pi = 3.1415926535897932384626433832795;
    const V one = WIDE_CONST (1.0);
    const V zero = _mm256_setzero_pd();

    const V isLowPass = eq (_mm256_load_pd (lanes.kind), WIDE_CONST (double { DesignBatch::lowPass }));
    const V f = _mm256_load_pd (lanes.hz);
    const V w0 = omegaOf (sampleRate, f);
    const V W = WIDE_CONST (pi) / w0;
    const V W2 = W * W;

    const V passD = (one - W2) * (one - W2) + (W / WIDE_CONST (passQ)) * (W / WIDE_CONST (passQ));
    const V c = clampOf (set (0.25 * sampleRate) / maxOf (f, one), WIDE_CONST (0.55), one);
    const V dm = (one - c * c) * (one - c * c) + (c / WIDE_CONST (passQ)) * (c / WIDE_CONST (passQ));
    const V highPassGN = W2 * W2 / passD;

    const V wm = select (isLowPass, c * w0, w0);
    const V g0 = select (isLowPass, one, zero);
    const V gN = select (isLowPass, one / passD, highPassGN);
    const V gm = select (isLowPass, one / dm, WIDE_CONST (passQ * passQ));
    const Matched m = matchedOf (w0, WIDE_CONST (passZeta), one, wm, g0, gN, gm);

    _mm256_store_pd (out.b0, m.b0);
    _mm256_store_pd (out.b1, m.b1);
    _mm256_store_pd (out.b2, m.b2);
    _mm256_store_pd (out.a1, m.a1);
    _mm256_store_pd (out.a2, m.a2);
}
} // namespace brellin::detail

#else

namespace brellin::detail
{
// No four-lane code on this processor family; DesignBatch never calls this.
void designFourWide (const DesignBatch::Lanes&, double, DesignBatch::Results&) noexcept {}
void designPassWide (const DesignBatch::Lanes&, double, DesignBatch::Results&) noexcept {}
} // namespace brellin::detail

#endif
