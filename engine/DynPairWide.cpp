// Two bands' detectors and gain computers in one pass, in AVX: the loop of
// Dyn::processMonoPair with the four detector sections (both bands' first
// and second) in the four lanes of one instruction, the second sections one
// sample behind the first, and the level, gain computer and envelopes of
// both bands in two lanes as before. Every lane does the scalar code's
// operations in its order and rounds where it rounds, so the results are
// those of two processMono calls to the bit. Only the code between the
// target pragmas is built for AVX ("avx" alone, so nothing can be fused);
// Dyn calls in here only when the processor has it.
#include "Dyn.h"
#include "FastMath.h"

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>

namespace brellin
{
 #pragma GCC push_options
 #pragma GCC target("avx")
void Dyn::runPairWide (Dyn& a, Dyn& b, const float* mono, int numSamples) noexcept
{
    // Sections: lanes, low to high, a's first, b's first, a's second, b's second.
    const auto sections = [&] (double vtc::Coeffs::*k) noexcept
    { return _mm256_set_pd (b.detector[1].c.*k, a.detector[1].c.*k, b.detector[0].c.*k, a.detector[0].c.*k); };
    const __m256d c0 = sections (&vtc::Coeffs::b0), c1 = sections (&vtc::Coeffs::b1), c2 = sections (&vtc::Coeffs::b2);
    const __m256d p1 = sections (&vtc::Coeffs::a1), p2 = sections (&vtc::Coeffs::a2);
    __m256d s1 = _mm256_set_pd (b.detector[1].s1, a.detector[1].s1, b.detector[0].s1, a.detector[0].s1);
    __m256d s2 = _mm256_set_pd (b.detector[1].s2, a.detector[1].s2, b.detector[0].s2, a.detector[0].s2);

    // The rest: lane 0 band a, lane 1 band b.
    const auto pair = [&] (double Dyn::*field) noexcept { return _mm_set_pd (b.*field, a.*field); };
    const __m128d energyCoeff = pair (&Dyn::energyCoeff), fastAttack = pair (&Dyn::fastAttackCoeff),
                  slowAttack = pair (&Dyn::slowAttackCoeff), c10 = pair (&Dyn::follow10Coeff), c60 = pair (&Dyn::follow60Coeff);
    const __m128d below = pair (&Dyn::energyBelow), above = pair (&Dyn::energyAbove);
    const __m128d fastShare = pair (&Dyn::fastShare);
    const __m128d slowShare = _mm_sub_pd (_mm_set1_pd (1.0), fastShare);
    const __m128d release = pair (&Dyn::releasePerSample);
    const __m128d relFast = _mm_mul_pd (release, fastShare), relSlow = _mm_mul_pd (release, slowShare);
    const __m128d capped = _mm_set_pd (-b.maxReductionDb, -a.maxReductionDb);
    const __m128d tiny = _mm_set1_pd (1e-20);
    const __m128d ten = _mm_set1_pd (10.0), fullScale = _mm_set1_pd (3.0103), eight = _mm_set1_pd (0.8);
    const __m128d threshold = pair (&Dyn::thresholdDb), maxCut = pair (&Dyn::maxReductionDb);
    const __m128d signBit = _mm_set1_pd (-0.0);
    __m128d en = pair (&Dyn::energy), ef = pair (&Dyn::envFast), es = pair (&Dyn::envSlow);
    __m128d f10 = pair (&Dyn::follow10), f60 = pair (&Dyn::follow60);

    // TDF-II on all four lanes, as vtc::Biquad::process; x as four floats,
    // the outputs rounded to four floats.
    const auto step = [&] (__m128 x4) __attribute__ ((always_inline))
    {
        const __m256d x = _mm256_cvtps_pd (x4);
        const __m256d o = _mm256_add_pd (_mm256_mul_pd (c0, x), s1);
        s1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (c1, x), _mm256_mul_pd (p1, o)), s2);
        s2 = _mm256_sub_pd (_mm256_mul_pd (c2, x), _mm256_mul_pd (p2, o));
        return _mm256_cvtpd_ps (o);
    };
    const auto select = [] (__m128d mask, __m128d yes, __m128d no) __attribute__ ((always_inline))
    { return _mm_or_pd (_mm_and_pd (mask, yes), _mm_andnot_pd (mask, no)); };

    // Level, gain computer and envelopes of one sample from the second
    // sections' outputs (lanes 2 and 3 of y).
    const auto envelope = [&] (__m128 y) __attribute__ ((always_inline))
    {
        const __m128d y2 = _mm_cvtps_pd (_mm_movehl_ps (y, y));
        const __m128d v = _mm_mul_pd (y2, y2);
        en = _mm_add_pd (en, _mm_mul_pd (_mm_sub_pd (v, en), energyCoeff));
        const __m128d e = _mm_add_pd (en, tiny);

        const __m128d isBelow = _mm_cmpgt_pd (e, below), isAbove = _mm_cmpgt_pd (e, above);
        __m128d target = _mm_and_pd (isBelow, capped); // 0 below, the cap above
        const __m128d betweenMask = _mm_andnot_pd (isAbove, isBelow);
        if (_mm_movemask_pd (betweenMask) != 0)
        {
            __m128d cut;
            if (vtc::fastmath::isNormalPair (e))
            {
                // level > threshold ? -min (0.8 (level - threshold), cap) : 0
                const __m128d level = _mm_add_pd (_mm_mul_pd (ten, vtc::fastmath::log10Pair (e)), fullScale);
                const __m128d over = _mm_mul_pd (eight, _mm_sub_pd (level, threshold));
                cut = _mm_and_pd (_mm_cmpgt_pd (level, threshold), _mm_xor_pd (_mm_min_pd (maxCut, over), signBit));
            }
            else
            {
                alignas (16) double lanes[2];
                _mm_store_pd (lanes, e);
                cut = _mm_set_pd (b.targetAt (lanes[1]), a.targetAt (lanes[0]));
            }
            target = select (betweenMask, cut, target);
        }

        const __m128d t1 = _mm_mul_pd (target, fastShare);
        ef = select (_mm_cmpgt_pd (ef, t1), _mm_add_pd (ef, _mm_mul_pd (_mm_sub_pd (t1, ef), fastAttack)),
                     _mm_min_pd (t1, _mm_add_pd (ef, relFast))); // min (ef + rel, t1) as std::min picks
        const __m128d t2 = _mm_mul_pd (target, slowShare);
        es = select (_mm_cmpgt_pd (es, t2), _mm_add_pd (es, _mm_mul_pd (_mm_sub_pd (t2, es), slowAttack)),
                     _mm_min_pd (t2, _mm_add_pd (es, relSlow)));

        const __m128d total = _mm_add_pd (ef, es);
        f10 = _mm_add_pd (f10, _mm_mul_pd (_mm_sub_pd (total, f10), c10));
        f60 = _mm_add_pd (f60, _mm_mul_pd (_mm_sub_pd (total, f60), c60));
    };

    // Sample 0: the first sections alone; the second sections' lanes run as
    // well and their states are put back.
    const __m256d held1 = s1, held2 = s2;
    __m128 y = step (_mm_set1_ps (mono[0]));
    s1 = _mm256_blend_pd (s1, held1, 0b1100);
    s2 = _mm256_blend_pd (s2, held2, 0b1100);

    // Sample i through the first sections, i - 1 through the second.
    for (int i = 1; i < numSamples; ++i)
    {
        y = step (_mm_movelh_ps (_mm_broadcast_ss (mono + i), y));
        envelope (y);
    }

    // The last sample through the second sections; the first's states put back.
    const __m256d kept1 = s1, kept2 = s2;
    y = step (_mm_movelh_ps (_mm_setzero_ps(), y));
    s1 = _mm256_blend_pd (s1, kept1, 0b0011);
    s2 = _mm256_blend_pd (s2, kept2, 0b0011);
    envelope (y);

    alignas (16) double lo[2];
    const auto store = [&] (__m128d v, double Dyn::*field) noexcept
    {
        _mm_store_pd (lo, v);
        a.*field = lo[0];
        b.*field = lo[1];
    };
    store (en, &Dyn::energy);
    store (ef, &Dyn::envFast);
    store (es, &Dyn::envSlow);
    store (f10, &Dyn::follow10);
    store (f60, &Dyn::follow60);
    alignas (32) double lane1[4], lane2[4];
    _mm256_store_pd (lane1, s1);
    _mm256_store_pd (lane2, s2);
    a.detector[0].s1 = lane1[0];
    b.detector[0].s1 = lane1[1];
    a.detector[1].s1 = lane1[2];
    b.detector[1].s1 = lane1[3];
    a.detector[0].s2 = lane2[0];
    b.detector[0].s2 = lane2[1];
    a.detector[1].s2 = lane2[2];
    b.detector[1].s2 = lane2[3];
}
 #pragma GCC pop_options
} // namespace brellin
#else
namespace brellin
{
void Dyn::runPairWide (Dyn&, Dyn&, const float*, int) noexcept {}
} // namespace brellin
#endif
