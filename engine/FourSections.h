#pragma once

#include "engine/Biquad.h"

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>

// Four filter sections in the four lanes of AVX instructions, as two pairs
// in sequence: lanes 0 and 1 the first pair, lanes 2 and 3 the second pair,
// which is fed the first pair's outputs of two steps before (so the
// hand-over, two conversions between single and double precision, stays off
// the chain of dependent operations the sections' own recursions make). Each
// lane does vtc::Biquad::process's operations in their order, with no fused
// multiply-add, and rounds to single precision between the pairs. Used by
// the paired filter sections and the paired DYN detectors; every function
// is forced inline and built for AVX, so only AVX code calls it.
namespace brellin::detail
{
 #define VANTIC_FOUR_SECTIONS [[gnu::always_inline, gnu::target ("avx")]] inline

struct FourSections
{
    __m256d b0, b1, b2, a1, a2, s1, s2;
    __m128 yOld, yMid; // the outputs of the last step but one, and of the last step

    VANTIC_FOUR_SECTIONS FourSections (const vtc::Biquad& f0, const vtc::Biquad& f1, const vtc::Biquad& g0, const vtc::Biquad& g1) noexcept
        : b0 (_mm256_set_pd (g1.c.b0, g0.c.b0, f1.c.b0, f0.c.b0)),
          b1 (_mm256_set_pd (g1.c.b1, g0.c.b1, f1.c.b1, f0.c.b1)),
          b2 (_mm256_set_pd (g1.c.b2, g0.c.b2, f1.c.b2, f0.c.b2)),
          a1 (_mm256_set_pd (g1.c.a1, g0.c.a1, f1.c.a1, f0.c.a1)),
          a2 (_mm256_set_pd (g1.c.a2, g0.c.a2, f1.c.a2, f0.c.a2)),
          s1 (_mm256_set_pd (g1.s1, g0.s1, f1.s1, f0.s1)),
          s2 (_mm256_set_pd (g1.s2, g0.s2, f1.s2, f0.s2)),
          yOld (_mm_setzero_ps()),
          yMid (_mm_setzero_ps())
    {
    }

    // One step of all four lanes on x (four floats); returns the outputs
    // rounded to single precision and remembers them.
    VANTIC_FOUR_SECTIONS __m128 step (__m128 x4) noexcept
    {
        const __m256d x = _mm256_cvtps_pd (x4);
        const __m256d o = _mm256_add_pd (_mm256_mul_pd (b0, x), s1);
        s1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (b1, x), _mm256_mul_pd (a1, o)), s2);
        s2 = _mm256_sub_pd (_mm256_mul_pd (b2, x), _mm256_mul_pd (a2, o));
        return remember (_mm256_cvtpd_ps (o));
    }

    // A step of the first pair alone (the first two steps): the second
    // pair's lanes run too and their states are put back.
    VANTIC_FOUR_SECTIONS __m128 stepFirst (__m128 x4) noexcept
    {
        const __m256d held1 = s1, held2 = s2;
        const __m128 y = step (x4);
        s1 = _mm256_blend_pd (s1, held1, 0b1100);
        s2 = _mm256_blend_pd (s2, held2, 0b1100);
        return y;
    }

    // A step of the second pair alone (the last two steps), on the first
    // pair's outputs of two steps before; the first pair's states are put back.
    VANTIC_FOUR_SECTIONS __m128 stepSecond() noexcept
    {
        const __m256d held1 = s1, held2 = s2;
        const __m128 y = step (_mm_movelh_ps (_mm_setzero_ps(), yOld));
        s1 = _mm256_blend_pd (s1, held1, 0b0011);
        s2 = _mm256_blend_pd (s2, held2, 0b0011);
        return y;
    }

    // A step with nothing to run (when there is only one sample).
    VANTIC_FOUR_SECTIONS void skip() noexcept { remember (_mm_setzero_ps()); }

    VANTIC_FOUR_SECTIONS __m128 remember (__m128 y) noexcept
    {
        yOld = yMid;
        yMid = y;
        return y;
    }

    // The states back into the four sections.
    VANTIC_FOUR_SECTIONS void storeTo (vtc::Biquad& f0, vtc::Biquad& f1, vtc::Biquad& g0, vtc::Biquad& g1) const noexcept
    {
        storeLanes (_mm256_castpd256_pd128 (s1), f0.s1, f1.s1);
        storeLanes (_mm256_extractf128_pd (s1, 1), g0.s1, g1.s1);
        storeLanes (_mm256_castpd256_pd128 (s2), f0.s2, f1.s2);
        storeLanes (_mm256_extractf128_pd (s2, 1), g0.s2, g1.s2);
    }

    VANTIC_FOUR_SECTIONS static void storeLanes (__m128d v, double& low, double& high) noexcept
    {
        _mm_storel_pd (&low, v);
        _mm_storeh_pd (&high, v);
    }
};

 #undef VANTIC_FOUR_SECTIONS
} // namespace brellin::detail
#endif
