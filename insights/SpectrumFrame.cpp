#include "insights/SpectrumFrame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace vtc
{
namespace
{
// 10 log10(2): 10 log10(p) = tenLog10Of2 * log2(p).
constexpr float tenLog10Of2 = 3.0102999566398120f;
// -140 dB as a power.
constexpr float floorPower = 1.0e-14f;

inline float levelOf (float p) noexcept
{
    if (! (p > floorPower))
        return floorDb;
    if (p <= std::numeric_limits<float>::max())
        return std::max (tenLog10Of2 * std::log2 (p), floorDb);
    return floorDb; // not a number
}

#if defined(__SSE2__)
// log2 of four normal, positive floats: x = m 2^e with m in [sqrt(1/2),
// sqrt(2)), log2 m = 2 atanh(t) / ln 2 with t = (m - 1) / (m + 1), |t| < 0.172,
// by its series to t^11 (remainder below 1e-11 relative); the rest is float
// rounding (checked against the library's log2 by a table test).
inline __m128 log2Normal (__m128 x) noexcept
{
    const __m128i bits = _mm_castps_si128 (x);
    // tmp = bits - bits(sqrt(1/2)): its top bits are the exponent e of a
    // mantissa moved into [sqrt(1/2), sqrt(2)).
    const __m128i tmp = _mm_sub_epi32 (bits, _mm_set1_epi32 (0x3f3504f3));
    const __m128i e = _mm_srai_epi32 (tmp, 23);
    const __m128 m = _mm_castsi128_ps (_mm_sub_epi32 (bits, _mm_and_si128 (tmp, _mm_set1_epi32 (static_cast<int> (0xff800000u)))));
    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 t = _mm_div_ps (_mm_sub_ps (m, one), _mm_add_ps (m, one));
    const __m128 t2 = _mm_mul_ps (t, t);
    __m128 p = _mm_set1_ps (1.0f / 11.0f);
    p = _mm_add_ps (_mm_mul_ps (p, t2), _mm_set1_ps (1.0f / 9.0f));
    p = _mm_add_ps (_mm_mul_ps (p, t2), _mm_set1_ps (1.0f / 7.0f));
    p = _mm_add_ps (_mm_mul_ps (p, t2), _mm_set1_ps (1.0f / 5.0f));
    p = _mm_add_ps (_mm_mul_ps (p, t2), _mm_set1_ps (1.0f / 3.0f));
    const __m128 atanhT = _mm_add_ps (t, _mm_mul_ps (_mm_mul_ps (t, t2), p));
    constexpr float twoOverLn2 = 2.8853900817779268f;
    return _mm_add_ps (_mm_cvtepi32_ps (e), _mm_mul_ps (atanhT, _mm_set1_ps (twoOverLn2)));
}
#endif
} // namespace

void levelsOfPowers (const float* power, float* levelsDb, int n) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    const __m128 low = _mm_set1_ps (floorPower), high = _mm_set1_ps (std::numeric_limits<float>::max());
    const __m128 scale = _mm_set1_ps (tenLog10Of2), bottom = _mm_set1_ps (floorDb);
    for (; k + 4 <= n; k += 4)
    {
        const __m128 p = _mm_loadu_ps (power + k);
        const __m128 inRange = _mm_and_ps (_mm_cmpgt_ps (p, low), _mm_cmple_ps (p, high));
        if (_mm_movemask_ps (inRange) != 0xf)
        {
            for (int j = k; j < k + 4; ++j)
                levelsDb[j] = levelOf (power[j]);
            continue;
        }
        _mm_storeu_ps (levelsDb + k, _mm_max_ps (_mm_mul_ps (log2Normal (p), scale), bottom));
    }
#endif
    for (; k < n; ++k)
        levelsDb[k] = levelOf (power[k]);
}

float spectrumFrame (std::span<const float> ring,
                     int oldest,
                     std::span<float> levelsDb,
                     SpectrumTransform& transform,
                     std::span<float> powers) noexcept
{
    const auto silent = [&]
    {
        std::fill (levelsDb.begin(), levelsDb.begin() + (std::ptrdiff_t) std::min (levelsDb.size(), (size_t) frameBins), floorDb);
        std::fill (powers.begin(), powers.begin() + (std::ptrdiff_t) std::min (powers.size(), (size_t) frameBins), floorPower);
        return 0.0f;
    };

    if (ring.size() < (size_t) frameSize || levelsDb.size() < (size_t) frameBins
        || (! powers.empty() && powers.size() < (size_t) frameBins))
    {
        jassertfalse;
        return silent();
    }

    // Oldest first: ring[oldest..8191] then ring[0..oldest-1].
    float* const work = transform.input();
    oldest = ((oldest % frameSize) + frameSize) % frameSize;
    const auto tail = (size_t) (frameSize - oldest);
    std::copy_n (ring.data() + oldest, tail, work);
    std::copy_n (ring.data(), (size_t) oldest, work + tail);

    double sumSquares = 0.0;
    {
        // Four running sums (the lanes of two SSE registers), added at the end.
        int i = 0;
#if defined(__SSE2__)
        __m128d s0 = _mm_setzero_pd(), s1 = _mm_setzero_pd();
        for (; i + 4 <= frameSize; i += 4)
        {
            const __m128 v = _mm_loadu_ps (work + i);
            const __m128d lo = _mm_cvtps_pd (v), hi = _mm_cvtps_pd (_mm_movehl_ps (v, v));
            s0 = _mm_add_pd (s0, _mm_mul_pd (lo, lo));
            s1 = _mm_add_pd (s1, _mm_mul_pd (hi, hi));
        }
        alignas (16) double lanes[4];
        _mm_store_pd (lanes, s0);
        _mm_store_pd (lanes + 2, s1);
        sumSquares = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#endif
        for (; i < frameSize; ++i)
            sumSquares += (double) work[i] * (double) work[i];
    }

    if (! std::isfinite (sumSquares))
        return silent();

    const auto rms = (float) std::sqrt (sumSquares / frameSize);

    transform.window();
    transform.execute();

    // Half the frame length for the one-sided spectrum, halved again for the
    // window's mean of 0.5. Each bin's power of the scaled magnitude, and its
    // level.
    constexpr float scale = 1.0f / (float) (frameSize / 4);
    const float* x = transform.output();
    float* const out = levelsDb.data();
    float* const pw = powers.empty() ? nullptr : powers.data();
    bool overflow = false;
    int k = 0;
#if defined(__SSE2__)
    {
        const __m128 sc = _mm_set1_ps (scale), low = _mm_set1_ps (floorPower);
        const __m128 high = _mm_set1_ps (std::numeric_limits<float>::max());
        __m128 over = _mm_setzero_ps();
        for (; k + 4 <= frameBins; k += 4)
        {
            const __m128 a = _mm_mul_ps (_mm_loadu_ps (x + 2 * k), sc);       // re0 im0 re1 im1
            const __m128 b = _mm_mul_ps (_mm_loadu_ps (x + 2 * k + 4), sc);   // re2 im2 re3 im3
            const __m128 re = _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
            const __m128 im = _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1));
            const __m128 p = _mm_add_ps (_mm_mul_ps (re, re), _mm_mul_ps (im, im));
            if (pw != nullptr)
                _mm_storeu_ps (pw + k, _mm_max_ps (p, low));   // a NaN power gives the floor
            _mm_storeu_ps (out + k, p);
            over = _mm_or_ps (over, _mm_cmpgt_ps (p, high));
        }
        overflow = _mm_movemask_ps (over) != 0;
    }
#endif
    for (; k < frameBins; ++k)
    {
        const auto at = 2 * (size_t) k;
        const float re = x[at] * scale, im = x[at + 1] * scale;
        const float p = re * re + im * im;
        if (pw != nullptr)
            pw[k] = p > floorPower ? p : floorPower;   // NaN too
        out[k] = p;
        overflow = overflow || std::isinf (p);
    }
    levelsOfPowers (out, out, frameBins);

    // A magnitude too large for a float power (a signal far beyond full
    // scale) has its level worked out in double.
    if (overflow)
        for (int j = 0; j < frameBins; ++j)
            if (out[j] == floorDb)
            {
                const double re = (double) x[2 * j] * scale, im = (double) x[2 * j + 1] * scale;
                const double p = re * re + im * im;
                if (p > 1.0e-14 && std::isfinite (p))
                    out[j] = (float) std::max (10.0 * std::log10 (p), (double) floorDb);
            }
    return rms;
}
} // namespace vtc
