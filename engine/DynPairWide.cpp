// Two bands' detectors and gain computers in one pass, in AVX2: the loop of
// Dyn::processMonoPair with the four detector sections (both bands' first
// and second) in the four lanes of one instruction, the second sections two
// samples behind the first; the level and gain computer of two samples of
// both bands in four lanes (the level's logarithm is most of the work, and
// it needs only each sample's energy); and the envelopes of both bands in
// two lanes, sample by sample, as before. Every lane does the scalar code's
// operations in its order and rounds where it rounds, so the results are
// those of two processMono calls to the bit. Only the code between the
// target pragmas, and what it forces inline (FourSections, the shared
// envelopes), is built for AVX2 ("avx2" alone, so nothing can be fused);
// Dyn calls in here only when the processor has it.
#include "Dyn.h"
#include "DynPairEnvelope.h"
#include "FastMath.h"
#include "FourSections.h"

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>

namespace brellin
{
 // GCC takes the target for the region from its own pragma, clang from an
 // attribute applied to every function in it (lambdas included).
 #if defined(__clang__)
  #pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx2")
 #endif
namespace
{
// vtc::fastmath::log10Pair in four lanes: the same operations on the same
// constants, lane for lane, for lanes that hold positive, finite, normal
// numbers.
[[gnu::always_inline]] inline __m256d log10Quad (__m256d x) noexcept
{
    const auto k = vtc::fastmath::log10PairTable();
    const auto c = [k] (int i) __attribute__ ((always_inline)) { return _mm256_broadcast_sd (&k[i][0]); };
    const __m256i bits = _mm256_castpd_si256 (x);
    const __m256i field = _mm256_srli_epi64 (bits, 52);
    const __m256d biased = _mm256_sub_pd (_mm256_castsi256_pd (_mm256_or_si256 (field, _mm256_castpd_si256 (c (2)))), c (2));
    const __m256d m1 = _mm256_castsi256_pd (_mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi64x (0x000fffffffffffffll)),
                                                             _mm256_castpd_si256 (c (6))));
    const __m256d big = _mm256_cmp_pd (m1, c (3), _CMP_GT_OQ);
    const __m256d m = _mm256_blendv_pd (m1, _mm256_mul_pd (m1, c (4)), big);
    const __m256d e = _mm256_add_pd (_mm256_sub_pd (biased, c (5)), _mm256_and_pd (big, c (6)));

    const __m256d s = _mm256_div_pd (_mm256_sub_pd (m, c (6)), _mm256_add_pd (m, c (6)));
    const __m256d s2 = _mm256_mul_pd (s, s);
    __m256d p = c (7);
 #pragma GCC unroll 10
    for (int i = 8; i <= 17; ++i)
        p = _mm256_add_pd (_mm256_mul_pd (p, s2), c (i));
    const __m256d twoS = _mm256_mul_pd (c (18), s);
    const __m256d lnM = _mm256_add_pd (twoS, _mm256_mul_pd (_mm256_mul_pd (twoS, s2), p));
    return _mm256_add_pd (_mm256_mul_pd (lnM, c (19)), _mm256_mul_pd (e, _mm256_broadcast_sd (&vtc::fastmath::log10Of2Pair[0])));
}
} // namespace

void Dyn::runPairWide (Dyn& a, Dyn& b, const float* mono, int numSamples) noexcept
{
    // Sections: lanes, low to high, a's first, b's first, a's second, b's second.
    detail::FourSections four (a.detector[0], b.detector[0], a.detector[1], b.detector[1]);

    // Energy and envelopes: lane 0 band a, lane 1 band b.
    detail::DynPairEnvelope env (a, b);

    // The gain computer, for two samples: lanes a, b of the first, then a, b
    // of the second.
    const auto quad = [&] (double Dyn::*field) noexcept { return _mm256_set_pd (b.*field, a.*field, b.*field, a.*field); };
    const __m256d below = quad (&Dyn::energyBelow), above = quad (&Dyn::energyAbove);
    const __m256d capped = _mm256_set_pd (-b.maxReductionDb, -a.maxReductionDb, -b.maxReductionDb, -a.maxReductionDb);
    const __m256d threshold = quad (&Dyn::thresholdDb), maxCut = quad (&Dyn::maxReductionDb);
    const __m256d ten = _mm256_set1_pd (10.0), fullScale = _mm256_set1_pd (3.0103), eight = _mm256_set1_pd (0.8);
    const __m256d signBit = _mm256_set1_pd (-0.0);

    // Step j runs the first sections on sample j and the second sections on
    // sample j - 2 (FourSections says why two). Steps 0 and 1: the first
    // sections alone.
    for (int j = 0; j < 2; ++j)
    {
        if (j < numSamples)
            four.stepFirst (_mm_set1_ps (mono[j]));
        else
            four.skip();
    }

    // The energy of sample i, out of the second sections at step i + 2 (in
    // the last two steps alone).
    const auto energyOf = [&] (int i) __attribute__ ((always_inline))
    {
        const __m128 y = i + 2 < numSamples ? four.step (_mm_movelh_ps (_mm_broadcast_ss (mono + i + 2), four.yOld)) : four.stepSecond();
        return env.addOutput (_mm_cvtps_pd (_mm_movehl_ps (y, y)));
    };

    // The gain computer's targets of two samples' energies: 0 below the
    // window, the cap above it, and in between the exact level decides.
    const auto targetsOf = [&] (__m256d e) __attribute__ ((always_inline))
    {
        const __m256d isBelow = _mm256_cmp_pd (e, below, _CMP_GT_OQ), isAbove = _mm256_cmp_pd (e, above, _CMP_GT_OQ);
        const __m256d target = _mm256_and_pd (isBelow, capped);
        const __m256d between = _mm256_andnot_pd (isAbove, isBelow);
        if (_mm256_movemask_pd (between) == 0)
            return target;
        __m256d cut;
        const auto k = vtc::fastmath::log10PairTable();
        const __m256d normal = _mm256_and_pd (_mm256_cmp_pd (e, _mm256_broadcast_sd (&k[0][0]), _CMP_GE_OQ),
                                              _mm256_cmp_pd (e, _mm256_broadcast_sd (&k[1][0]), _CMP_LE_OQ));
        if (_mm256_movemask_pd (normal) == 0xf)
        {
            // level > threshold ? -min (0.8 (level - threshold), cap) : 0
            const __m256d level = _mm256_add_pd (_mm256_mul_pd (ten, log10Quad (e)), fullScale);
            const __m256d over = _mm256_mul_pd (eight, _mm256_sub_pd (level, threshold));
            cut = _mm256_and_pd (_mm256_cmp_pd (level, threshold, _CMP_GT_OQ), _mm256_xor_pd (_mm256_min_pd (maxCut, over), signBit));
        }
        else
        {
            alignas (32) double lanes[4];
            _mm256_store_pd (lanes, e);
            cut = _mm256_set_pd (b.targetAt (lanes[3]), a.targetAt (lanes[2]), b.targetAt (lanes[1]), a.targetAt (lanes[0]));
        }
        return _mm256_blendv_pd (target, cut, between);
    };

    // Two samples at a time, then the odd one left, if any (its gain
    // computer runs in four lanes too, the upper two a copy).
    int i = 0;
    for (; i + 2 <= numSamples; i += 2)
    {
        const __m128d e0 = energyOf (i);
        const __m128d e1 = energyOf (i + 1);
        const __m256d t = targetsOf (_mm256_set_m128d (e1, e0));
        env.follow (_mm256_castpd256_pd128 (t));
        env.follow (_mm256_extractf128_pd (t, 1));
    }
    if (i < numSamples)
    {
        const __m128d e0 = energyOf (i);
        env.follow (_mm256_castpd256_pd128 (targetsOf (_mm256_set_m128d (e0, e0))));
    }

    env.storeTo (a, b);
    four.storeTo (a.detector[0], b.detector[0], a.detector[1], b.detector[1]);
}
 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif
} // namespace brellin
#else
namespace brellin
{
void Dyn::runPairWide (Dyn&, Dyn&, const float*, int) noexcept {}
} // namespace brellin
#endif
