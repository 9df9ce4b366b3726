#pragma once

#include "engine/Biquad.h"

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// One filter section over a sub-block of interleaved frames (y[i][0] left,
// y[i][1] right), in place. Forced inline, so that each caller builds it
// for its own instruction set: the audio path for the baseline, the AVX
// code (runSectionSingle) in AVX's three-operand form.
namespace brellin
{
// One section over n samples of channel ch in place: transposed direct form
// II in double, states in registers; the arithmetic of vtc::Biquad::process.
[[gnu::always_inline]] inline void runSection (vtc::Biquad& f, float (*y)[2], int ch, int n) noexcept
{
    const vtc::Coeffs c = f.c;
    double s1 = f.s1, s2 = f.s2;
    for (int i = 0; i < n; ++i)
    {
        const double x = y[i][ch];
        const double o = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * o + s2;
        s2 = c.b2 * x - c.a2 * o;
        y[i][ch] = static_cast<float> (o);
    }
    f.s1 = s1;
    f.s2 = s2;
}

// The same for both channels at once (left with fl, right with fr). With SSE2
// the two channels share each instruction, one per lane: the operations,
// their order and their rounding are those of the scalar section, so the
// result is the same to the bit.
[[gnu::always_inline]] inline void runSectionStereo (vtc::Biquad& fl, vtc::Biquad& fr, float (*y)[2], int n) noexcept
{
#if defined(__SSE2__)
    const __m128d b0 = _mm_set_pd (fr.c.b0, fl.c.b0), b1 = _mm_set_pd (fr.c.b1, fl.c.b1), b2 = _mm_set_pd (fr.c.b2, fl.c.b2);
    const __m128d a1 = _mm_set_pd (fr.c.a1, fl.c.a1), a2 = _mm_set_pd (fr.c.a2, fl.c.a2);
    __m128d s1 = _mm_set_pd (fr.s1, fl.s1), s2 = _mm_set_pd (fr.s2, fl.s2);
    const auto tick = [&] (int i) __attribute__ ((always_inline))
    {
        auto* frame = reinterpret_cast<__m128i*> (y[i]);
        const __m128d x = _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (frame)));
        const __m128d o = _mm_add_pd (_mm_mul_pd (b0, x), s1);
        s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, x), _mm_mul_pd (a1, o)), s2);
        s2 = _mm_sub_pd (_mm_mul_pd (b2, x), _mm_mul_pd (a2, o));
        _mm_storel_epi64 (frame, _mm_castps_si128 (_mm_cvtpd_ps (o)));
    };
    if (n == 16)
    {
        // A whole sub-block unrolled: no loop counter, and the states change
        // registers from sample to sample instead of being copied back.
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            tick (i);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            tick (i);
    }
    fl.s1 = _mm_cvtsd_f64 (s1);
    fr.s1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (s1, s1));
    fl.s2 = _mm_cvtsd_f64 (s2);
    fr.s2 = _mm_cvtsd_f64 (_mm_unpackhi_pd (s2, s2));
#else
    runSection (fl, y, 0, n);
    runSection (fr, y, 1, n);
#endif
}
} // namespace brellin
