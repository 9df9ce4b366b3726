// The paired sections in AVX. Only the code between the target pragmas, and
// what it forces inline (FourSections, the stereo section), is built for
// AVX, and the audio path calls in here only when the processor has it. The
// target is "avx" alone: without FMA in the target the compiler cannot fuse
// a multiply and an add.
#include "SectionPair.h"
#include "CpuFeatures.h"
#include "FourSections.h"
#include "StereoSection.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace brellin
{
bool sectionPairsAvailable() noexcept
{
    return cpuHasAvx();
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
void runSectionPair (vtc::Biquad* first, vtc::Biquad* second, float (*frames)[2], float (*out)[2], int n) noexcept
{
    // Lanes, low to high: first left, first right, second left, second right.
    detail::FourSections four (first[0], first[1], second[0], second[1]);
    const auto frame = [] (const float* f) __attribute__ ((always_inline))
    { return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (f))); };
    const auto storeLow = [] (float* f, __m128 y) __attribute__ ((always_inline))
    { _mm_storel_pi (reinterpret_cast<__m64*> (f), y); };
    const auto storeHigh = [] (float* f, __m128 y) __attribute__ ((always_inline))
    { _mm_storeh_pi (reinterpret_cast<__m64*> (f), y); };

    // Step j runs the first section on frame j and the second on frame j - 2
    // (FourSections says why two). The whole run for `count` frames, inlined
    // twice below, once with the usual 16 as a constant (no loop left, no
    // tests).
    const auto run = [&] (const int count) __attribute__ ((always_inline))
    {
        // Steps 0 and 1: the first section alone (the second's lanes on zeros).
 #pragma GCC unroll 2
        for (int j = 0; j < 2; ++j)
        {
            if (j < count)
                storeLow (frames[j], four.stepFirst (frame (frames[j])));
            else
                four.skip();
        }

        // Steps 2 to count - 1: both sections.
 #pragma GCC unroll 16
        for (int j = 2; j < count; ++j)
        {
            const __m128 y = four.step (_mm_loadl_pi (_mm_movelh_ps (four.yOld, four.yOld), reinterpret_cast<const __m64*> (frames[j])));
            storeLow (frames[j], y);
            storeHigh (out[j - 2], y);
        }

        // The second section's last two frames (one when count is 1) alone.
 #pragma GCC unroll 2
        for (int j = std::max (count, 2); j < count + 2; ++j)
            storeHigh (out[j - 2], four.stepSecond());
    };
    if (n == 16)
        run (16);
    else
        run (n);

    four.storeTo (first[0], first[1], second[0], second[1]);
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
