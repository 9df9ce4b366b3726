// The paired sections in AVX. Only the code between the target pragmas is
// built for AVX (nothing from a shared header is), and the audio path calls
// in here only when the processor has it. The target is "avx" alone: without
// FMA in the target the compiler cannot fuse a multiply and an add.
#include "SectionPair.h"
#include "StereoSection.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace brellin
{
bool sectionPairsAvailable() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool available = __builtin_cpu_supports ("avx");
    return available;
#else
    return false;
#endif
}

#if defined(__x86_64__) || defined(__i386__)
 // GCC takes the target for the region from its own pragma, clang from an
 // attribute applied to every function in it (lambdas included).
 #if defined(__clang__)
  #pragma clang attribute push (__attribute__ ((target ("avx"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx")
 #endif
void runSectionPair (vtc::Biquad* first, vtc::Biquad* second, float (*frames)[2],
                                                      float (*out)[2], int n) noexcept
{
    // Lanes, low to high: first left, first right, second left, second right.
    const auto lanes = [&] (double vtc::Coeffs::*k) noexcept
    { return _mm256_set_pd (second[1].c.*k, second[0].c.*k, first[1].c.*k, first[0].c.*k); };
    const __m256d b0 = lanes (&vtc::Coeffs::b0), b1 = lanes (&vtc::Coeffs::b1), b2 = lanes (&vtc::Coeffs::b2);
    const __m256d a1 = lanes (&vtc::Coeffs::a1), a2 = lanes (&vtc::Coeffs::a2);
    __m256d s1 = _mm256_set_pd (second[1].s1, second[0].s1, first[1].s1, first[0].s1);
    __m256d s2 = _mm256_set_pd (second[1].s2, second[0].s2, first[1].s2, first[0].s2);

    // One step of all four lanes on x (four floats); returns the outputs
    // rounded to single precision.
    const auto step = [&] (__m128 x4) __attribute__ ((always_inline))
    {
        const __m256d x = _mm256_cvtps_pd (x4);
        const __m256d o = _mm256_add_pd (_mm256_mul_pd (b0, x), s1);
        s1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (b1, x), _mm256_mul_pd (a1, o)), s2);
        s2 = _mm256_sub_pd (_mm256_mul_pd (b2, x), _mm256_mul_pd (a2, o));
        return _mm256_cvtpd_ps (o);
    };
    const auto frame = [] (const float* f) __attribute__ ((always_inline))
    { return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (f))); };
    const auto storeLow = [] (float* f, __m128 y) __attribute__ ((always_inline))
    { _mm_storel_pi (reinterpret_cast<__m64*> (f), y); };
    const auto storeHigh = [] (float* f, __m128 y) __attribute__ ((always_inline))
    { _mm_storeh_pi (reinterpret_cast<__m64*> (f), y); };

    // Step j runs the first section on frame j and the second on frame j - 2,
    // so each step's input waits only on the step before last: the hand-over
    // from one section to the other (two conversions) stays off the path that
    // the sections' own recursions set. yOld and yMid are the outputs of
    // steps j - 2 and j - 1.
    const __m128 zero = _mm_setzero_ps();
    __m128 yOld = zero, yMid = zero, y = zero;

    // The whole run for `count` frames; inlined twice below, once with the
    // usual 16 as a constant (no loop left, no tests).
    const auto run = [&] (const int count) __attribute__ ((always_inline))
    {
        // Steps 0 and 1: the first section alone; the second's lanes run on
        // zeros and their states are put back.
 #pragma GCC unroll 2
        for (int j = 0; j < 2; ++j)
        {
            y = zero;
            if (j < count)
            {
                const __m256d held1 = s1, held2 = s2;
                y = step (frame (frames[j]));
                s1 = _mm256_blend_pd (s1, held1, 0b1100);
                s2 = _mm256_blend_pd (s2, held2, 0b1100);
                storeLow (frames[j], y);
            }
            yOld = yMid;
            yMid = y;
        }

        // Steps 2 to count - 1: both sections.
 #pragma GCC unroll 16
        for (int j = 2; j < count; ++j)
        {
            y = step (_mm_loadl_pi (_mm_movelh_ps (yOld, yOld), reinterpret_cast<const __m64*> (frames[j])));
            storeLow (frames[j], y);
            storeHigh (out[j - 2], y);
            yOld = yMid;
            yMid = y;
        }

        // The second section's last two frames (one when count is 1) alone;
        // the first's states put back.
 #pragma GCC unroll 2
        for (int j = std::max (count, 2); j < count + 2; ++j)
        {
            const __m256d kept1 = s1, kept2 = s2;
            y = step (_mm_movelh_ps (zero, yOld));
            s1 = _mm256_blend_pd (s1, kept1, 0b0011);
            s2 = _mm256_blend_pd (s2, kept2, 0b0011);
            storeHigh (out[j - 2], y);
            yOld = yMid;
            yMid = y;
        }
    };
    if (n == 16)
        run (16);
    else
        run (n);

    const auto storeLanes = [] (__m128d v, double& left, double& right) __attribute__ ((always_inline))
    {
        _mm_storel_pd (&left, v);
        _mm_storeh_pd (&right, v);
    };
    storeLanes (_mm256_castpd256_pd128 (s1), first[0].s1, first[1].s1);
    storeLanes (_mm256_extractf128_pd (s1, 1), second[0].s1, second[1].s1);
    storeLanes (_mm256_castpd256_pd128 (s2), first[0].s2, first[1].s2);
    storeLanes (_mm256_extractf128_pd (s2, 1), second[0].s2, second[1].s2);
}

void runSectionSingle (vtc::Biquad* slots, float (*frames)[2], int n) noexcept
{
    runSectionStereo (slots[0], slots[1], frames, n);
}
 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif
#else
void runSectionPair (vtc::Biquad*, vtc::Biquad*, float (*)[2], float (*)[2], int) noexcept {}
void runSectionSingle (vtc::Biquad*, float (*)[2], int) noexcept {}
#endif
} // namespace brellin
