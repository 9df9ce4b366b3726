#include "engine/PluginProcessor.h"

#include "engine/BandDesign.h"
#include "engine/FastMath.h"
#include "engine/ParameterIds.h"
#include "engine/SectionPair.h"
#include "engine/StereoSection.h"
#include "insights/AnalysisFifo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// The real-time path: prepareToPlay and updateFilters, the
// dynamic bands' per-sub-block set-up and processBlock
//. Everything on the audio thread is allocation-free and never
// waits: parameters are atomics, the HEAR hand-over is a try-lock, the FIFO is
// wait-free.

namespace
{
constexpr int subBlock = 16;

// Raw parameter value, or a fallback when the parameter is missing.
inline float rawOr (const std::atomic<float>* p, float fallback) noexcept
{
    return p != nullptr ? p->load (std::memory_order_relaxed) : fallback;
}

// Linear gain of a decibel value, 0 at or below -100 dB.
inline double gainOfDb (double db) noexcept
{
    return db <= -100.0 ? 0.0 : std::pow (10.0, db / 20.0);
}

// A target that is not finite leaves the smoother's target where it was.
inline void setTarget (vtc::Smoother& s, double v) noexcept
{
    if (std::isfinite (v))
        s.target = v;
}

inline float clean (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

// One linear fade step towards on (1) or off (0), 0..1. The last step lands
// exactly on its end even though the float sum of the steps drifts a little.
inline void fadeStep (float& fade, bool on, float step) noexcept
{
    if (on)
    {
        if (fade < 1.0f)
        {
            fade += step;
            if (fade >= 1.0f - 0.25f * step)
                fade = 1.0f;
        }
    }
    else if (fade > 0.0f)
    {
        fade -= step;
        if (fade <= 0.25f * step)
            fade = 0.0f;
    }
}

inline bool statesZero (const vtc::Biquad& f) noexcept
{
    return f.s1 == 0.0 && f.s2 == 0.0;
}

// b0 == 1 and b1, b2, a1, a2 == 0 (+0 or -0), tested on the bits: a few
// integer operations and one branch instead of five compares.
inline bool isIdentity (const vtc::Coeffs& c) noexcept
{
    const auto bits = [] (double x) noexcept { return std::bit_cast<std::uint64_t> (x); };
    return bits (c.b0) == 0x3ff0000000000000ull && ((bits (c.b1) | bits (c.b2) | bits (c.a1) | bits (c.a2)) << 1) == 0;
}

// A per-sample value over one sub-block (a fade), with what the stages need
// to know to take their shortcuts. A settled fade keeps one value for the
// whole sub-block and fills no array.
struct Ramp
{
    float v[subBlock];
    float value = 0.0f;      // the value on every sample when settled
    bool settled = true;
    bool allZero = true;     // every value 0: the stage is off for the whole sub-block
    bool allPositive = true; // every value > 0: the stage runs on every sample
    bool allOne = true;      // every value 1

    float at (int i) const noexcept { return settled ? value : v[i]; }

    // Steps `fade` once per sample towards `on`, recording each sample's value.
    void fill (float& fade, bool on, float step, int n) noexcept
    {
        if (fade == (on ? 1.0f : 0.0f))
        {
            settled = true;
            value = fade;
            allOne = allPositive = on;
            allZero = ! on;
            return;
        }
        settled = false;
        allZero = allPositive = allOne = true;
        for (int i = 0; i < n; ++i)
        {
            fadeStep (fade, on, step);
            v[i] = fade;
            allZero = allZero && fade == 0.0f;
            allPositive = allPositive && fade > 0.0f;
            allOne = allOne && fade == 1.0f;
        }
    }
};

// Working samples of one sub-block, interleaved: s[i][0] left, s[i][1] right.
using Frames = float[subBlock][2];

// The analysis feed's mono sample of each frame: (0 + left + right) * scale,
// or (0 + left) * scale with one channel, in that order (the 0 makes a -0 sum
// +0). SSE does four frames at a time with the same operations per lane.
inline void monoFeed (const Frames& f, float scale, int nCh, int n, float* out) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    if (nCh > 1)
    {
        const __m128 k = _mm_set1_ps (scale);
        for (; i + 4 <= n; i += 4)
        {
            const __m128 a = _mm_loadu_ps (&f[i][0]), b = _mm_loadu_ps (&f[i + 2][0]);
            const __m128 l = _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0)), r = _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1));
            _mm_storeu_ps (out + i, _mm_mul_ps (_mm_add_ps (_mm_add_ps (_mm_setzero_ps(), l), r), k));
        }
    }
#endif
    for (; i < n; ++i)
        out[i] = (nCh > 1 ? 0.0f + f[i][0] + f[i][1] : 0.0f + f[i][0]) * scale;
}

// ys = ys + w (t - ys) per frame, w one weight per frame (both channels).
// Float arithmetic in the order written; SSE does two frames at a time with
// the same operations per lane.
inline void crossfadeFrames (Frames& ys, const Frames& t, const float* w, int nCh, int n) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    if (nCh > 1)
        for (; i + 1 < n; i += 2)
        {
            const __m128 y = _mm_loadu_ps (&ys[i][0]);
            const __m128 d = _mm_sub_ps (_mm_loadu_ps (&t[i][0]), y);
            const __m128 wpair = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (w + i)));
            const __m128 ww = _mm_unpacklo_ps (wpair, wpair); // w[i], w[i], w[i+1], w[i+1]
            _mm_storeu_ps (&ys[i][0], _mm_add_ps (y, _mm_mul_ps (ww, d)));
        }
#endif
    for (; i < n; ++i)
        for (int ch = 0; ch < nCh; ++ch)
            ys[i][ch] = ys[i][ch] + w[i] * (t[i][ch] - ys[i][ch]);
}

#if defined(__SSE2__)
// Stereo input stage with a settled input gain, four frames at a time: x is
// the input with non-finite samples as 0, a = x g; x goes to xs, a to as and
// ys (interleaved), and peak takes the largest |a|. The same float operations
// per sample as the scalar stage, so the same results to the bit. Returns the
// number of frames done (a multiple of 4); the caller does the rest.
inline int inputStereo (const float* l, const float* r, float g, Frames& xs, Frames& as, Frames& ys, int n, float& peak) noexcept
{
    const __m128 big = _mm_set1_ps (std::numeric_limits<float>::max());
    const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 gain = _mm_set1_ps (g);
    __m128 top = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 xl = _mm_loadu_ps (l + i), xr = _mm_loadu_ps (r + i);
        // |x| <= FLT_MAX is false for infinities and NaN: those become 0.
        xl = _mm_and_ps (xl, _mm_cmple_ps (_mm_and_ps (xl, absMask), big));
        xr = _mm_and_ps (xr, _mm_cmple_ps (_mm_and_ps (xr, absMask), big));
        const __m128 al = _mm_mul_ps (xl, gain), ar = _mm_mul_ps (xr, gain);
        top = _mm_max_ps (top, _mm_max_ps (_mm_and_ps (al, absMask), _mm_and_ps (ar, absMask)));
        _mm_storeu_ps (&xs[i][0], _mm_unpacklo_ps (xl, xr));
        _mm_storeu_ps (&xs[i + 2][0], _mm_unpackhi_ps (xl, xr));
        const __m128 a0 = _mm_unpacklo_ps (al, ar), a1 = _mm_unpackhi_ps (al, ar);
        _mm_storeu_ps (&as[i][0], a0);
        _mm_storeu_ps (&as[i + 2][0], a1);
        _mm_storeu_ps (&ys[i][0], a0);
        _mm_storeu_ps (&ys[i + 2][0], a1);
    }
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, top);
    peak = std::max (peak, std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3])));
    return i;
}

// Stereo output stage with settled output gain and bypass mix and COMPARE
// off, four frames at a time: z = y g (non-finite as 0, reported through
// nonFinite), kept in pre for the analysis feed; out = z + m (x - z), or
// exactly z at m 0 and x at m 1, written to the two channels; peak takes the
// largest |out|. Same operations per sample as the scalar stage. Returns the
// number of frames done.
inline int outputStereo (const Frames& ys, const Frames& xs, float g, float m, Frames& pre, float* l, float* r, int n,
                         float& peak, bool& nonFinite) noexcept
{
    const __m128 big = _mm_set1_ps (std::numeric_limits<float>::max());
    const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 gain = _mm_set1_ps (g), mix = _mm_set1_ps (m);
    __m128 top = _mm_setzero_ps();
    __m128 allFinite = _mm_castsi128_ps (_mm_set1_epi32 (-1));
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 z0 = _mm_mul_ps (_mm_loadu_ps (&ys[i][0]), gain), z1 = _mm_mul_ps (_mm_loadu_ps (&ys[i + 2][0]), gain);
        const __m128 f0 = _mm_cmple_ps (_mm_and_ps (z0, absMask), big), f1 = _mm_cmple_ps (_mm_and_ps (z1, absMask), big);
        allFinite = _mm_and_ps (allFinite, _mm_and_ps (f0, f1));
        z0 = _mm_and_ps (z0, f0);
        z1 = _mm_and_ps (z1, f1);
        _mm_storeu_ps (&pre[i][0], z0);
        _mm_storeu_ps (&pre[i + 2][0], z1);
        __m128 o0, o1;
        if (m == 0.0f)
        {
            o0 = z0;
            o1 = z1;
        }
        else if (m == 1.0f)
        {
            o0 = _mm_loadu_ps (&xs[i][0]);
            o1 = _mm_loadu_ps (&xs[i + 2][0]);
        }
        else
        {
            o0 = _mm_add_ps (z0, _mm_mul_ps (mix, _mm_sub_ps (_mm_loadu_ps (&xs[i][0]), z0)));
            o1 = _mm_add_ps (z1, _mm_mul_ps (mix, _mm_sub_ps (_mm_loadu_ps (&xs[i + 2][0]), z1)));
        }
        top = _mm_max_ps (top, _mm_max_ps (_mm_and_ps (o0, absMask), _mm_and_ps (o1, absMask)));
        _mm_storeu_ps (l + i, _mm_shuffle_ps (o0, o1, _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (r + i, _mm_shuffle_ps (o0, o1, _MM_SHUFFLE (3, 1, 3, 1)));
    }
    if (_mm_movemask_ps (allFinite) != 0xf)
        nonFinite = true;
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, top);
    peak = std::max (peak, std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3])));
    return i;
}
#endif

// The filter stages  over one sub-block of
// one or two channels. ys holds the signal, tmp is scratch.
//
// With `pairs` (a stereo sub-block on a processor with AVX) a section that
// runs in place on ys is held back until the next section comes, and the two
// run together (runSectionPair): the same results, about half the work for
// the two. Every stage that reads or writes ys in any other way runs the
// held section first (flush), and so must the caller once the stages are done.
struct Chain
{
    Frames& ys;
    Frames& tmp;
    int nCh;
    int n;
    bool pairs = false;
    vtc::Biquad* pending = nullptr; // a section to run in place on ys, held back

    // slots[0] on the left channel and slots[1] on the right, over buf.
    void run (vtc::Biquad* slots, Frames& buf) const noexcept
    {
        if (pairs)
            brellin::runSectionSingle (slots, buf, n);
        else if (nCh > 1)
            brellin::runSectionStereo (slots[0], slots[1], buf, n);
        else
            brellin::runSection (slots[0], buf, 0, n);
    }

    // run (slots, ys), held back to pair with the next section when it can.
    void runInPlace (vtc::Biquad* slots) noexcept
    {
        if (! pairs)
        {
            run (slots, ys);
        }
        else if (pending != nullptr)
        {
            brellin::runSectionPair (pending, slots, ys, ys, n);
            pending = nullptr;
        }
        else
        {
            pending = slots;
        }
    }

    // copyToTmp(), then run (slots, tmp): ys as the held section leaves it,
    // tmp that through slots as well.
    void runOnCopy (vtc::Biquad* slots) noexcept
    {
        if (pending != nullptr)
        {
            brellin::runSectionPair (pending, slots, ys, tmp, n);
            pending = nullptr;
            return;
        }
        copyToTmp();
        run (slots, tmp);
    }

    // Runs the held section, if any.
    void flush() noexcept
    {
        if (pending != nullptr)
        {
            run (pending, ys);
            pending = nullptr;
        }
    }

    void copyToTmp() const noexcept
    {
        if (nCh > 1)
            std::copy (&ys[0][0], &ys[0][0] + 2 * n, &tmp[0][0]);
        else
            for (int i = 0; i < n; ++i)
                tmp[i][0] = ys[i][0];
    }

    // Clears both sections of a two-section stage on one channel (slots ch
    // and 2 + ch).
    static void clearPair (vtc::Biquad* slots, int ch) noexcept
    {
        slots[ch].clear();
        slots[2 + ch].clear();
    }

    // High-pass or low-pass: two sections (slots 0..1 section 1 left and
    // right, slots 2..3 section 2), faded with y = a + fade (h - a); off, both
    // sections' states are cleared on every sample.
    void passFilter (vtc::Biquad* slots, const Ramp& fade) noexcept
    {
        if (fade.allZero)
        {
            for (int ch = 0; ch < nCh; ++ch)
                clearPair (slots, ch);
            return;
        }
        if (fade.allPositive)
        {
            // Section 2 is the identity: with clear states it passes its input exactly.
            const bool secondIdle = isIdentity (slots[2].c) && statesZero (slots[2]) && (nCh < 2 || statesZero (slots[3]));
            if (fade.allOne)
            {
                // At fade 1, y = a + 1 (h - a) is h (to the last bit of the
                // float sum): the sections run in place.
                runInPlace (slots);
                if (! secondIdle)
                    runInPlace (slots + 2);
                return;
            }
            flush();
            copyToTmp();
            run (slots, tmp);
            if (! secondIdle)
                run (slots + 2, tmp);
            for (int i = 0; i < n; ++i)
            {
                const float f = fade.at (i);
                for (int ch = 0; ch < nCh; ++ch)
                    ys[i][ch] = ys[i][ch] + f * (tmp[i][ch] - ys[i][ch]);
            }
            return;
        }
        flush();
        for (int ch = 0; ch < nCh; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float f = fade.at (i);
                if (f > 0.0f)
                {
                    const float a = ys[i][ch];
                    const auto h1 = static_cast<float> (slots[ch].process (a));
                    const auto h = static_cast<float> (slots[2 + ch].process (h1));
                    ys[i][ch] = a + f * (h - a);
                }
                else
                {
                    clearPair (slots, ch);
                }
            }
    }

    // One band (main[ch]) and its dynamic section (dyn[ch], or null).
    void band (vtc::Biquad* main, vtc::Biquad* dyn, const Ramp& fade, float blendStart, float blendEnd) noexcept
    {
        if (fade.allZero)
        {
            for (int ch = 0; ch < nCh; ++ch)
                main[ch].clear();
            return;
        }

        // The dynamic section's blend ramps across the sub-block; its
        // crossfade weight is fade * blend.
        float weight[subBlock];
        if (dyn != nullptr)
        {
            int i = 0;
#if defined(__SSE2__)
            // Four samples at a time, the same float operations per sample.
            if (fade.settled)
            {
                const __m128 start = _mm_set1_ps (blendStart), delta = _mm_set1_ps (blendEnd - blendStart);
                const __m128 length = _mm_set1_ps (static_cast<float> (n)), f = _mm_set1_ps (fade.value);
                // i + 1 as a float, for each sample of the sub-block.
                alignas (16) static constexpr float counts[subBlock] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
                for (; i + 4 <= n; i += 4)
                {
                    const __m128 k = _mm_load_ps (counts + i);
                    _mm_storeu_ps (weight + i, _mm_mul_ps (f, _mm_add_ps (start, _mm_div_ps (_mm_mul_ps (delta, k), length))));
                }
            }
#endif
            for (; i < n; ++i)
            {
                const float blend = blendStart + (blendEnd - blendStart) * static_cast<float> (i + 1) / static_cast<float> (n);
                weight[i] = fade.at (i) * blend;
            }
        }

        if (fade.allPositive)
        {
            if (fade.allOne)
            {
                runInPlace (main);
            }
            else
            {
                flush();
                copyToTmp();
                run (main, tmp);
                for (int i = 0; i < n; ++i)
                {
                    const float f = fade.at (i);
                    for (int ch = 0; ch < nCh; ++ch)
                        ys[i][ch] = f == 1.0f ? tmp[i][ch] : ys[i][ch] + f * (tmp[i][ch] - ys[i][ch]);
                }
            }
            if (dyn != nullptr)
            {
                runOnCopy (dyn);
                crossfadeFrames (ys, tmp, weight, nCh, n);
            }
            return;
        }

        flush();
        for (int ch = 0; ch < nCh; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float f = fade.at (i);
                if (f > 0.0f)
                {
                    float y = ys[i][ch];
                    const auto v = static_cast<float> (main[ch].process (y));
                    y = f == 1.0f ? v : y + f * (v - y);
                    if (dyn != nullptr)
                    {
                        const auto d = static_cast<float> (dyn[ch].process (y));
                        y = y + weight[i] * (d - y);
                    }
                    ys[i][ch] = y;
                }
                else
                {
                    main[ch].clear();
                }
            }
    }

    // HEAR: two identical sections, the solo gain read at every sample, the
    // solo clipped to +-1 and crossfaded in; off, the solo states are cleared.
    void hear (vtc::Biquad* slots, const Ramp& fade, const std::atomic<float>& gain) noexcept
    {
        if (fade.allZero)
        {
            for (int ch = 0; ch < nCh; ++ch)
                clearPair (slots, ch);
            return;
        }
        flush();
        if (fade.allPositive)
        {
            copyToTmp();
            run (slots, tmp);
            run (slots + 2, tmp);
            for (int i = 0; i < n; ++i)
            {
                const float g = gain.load (std::memory_order_relaxed);
                const float f = fade.at (i);
                for (int ch = 0; ch < nCh; ++ch)
                {
                    const float s = std::clamp (tmp[i][ch] * g, -1.0f, 1.0f);
                    ys[i][ch] = ys[i][ch] + f * (s - ys[i][ch]);
                }
            }
            return;
        }
        for (int ch = 0; ch < nCh; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float f = fade.at (i);
                if (f > 0.0f)
                {
                    const float y = ys[i][ch];
                    auto s = static_cast<float> (slots[ch].process (y));
                    s = static_cast<float> (slots[2 + ch].process (s));
                    s = std::clamp (s * gain.load (std::memory_order_relaxed), -1.0f, 1.0f);
                    ys[i][ch] = y + f * (s - y);
                }
                else
                {
                    clearPair (slots, ch);
                }
            }
    }
};

// The block timer: records the block when it goes out of scope.
class DiagTimer
{
public:
    DiagTimer (VanticAudioProcessor& p, juce::int64 startTicks, int samples) noexcept
        : proc (p), start (startTicks), numSamples (samples)
    {
    }

    ~DiagTimer()
    {
        const auto now = juce::Time::getHighResolutionTicks();
        const double ticksPerUs = static_cast<double> (juce::Time::getHighResolutionTicksPerSecond()) / 1.0e6;
        const auto elapsedUs = static_cast<float> (static_cast<double> (now - start) / ticksPerUs);
        auto& st = proc.audioStats;

        if (elapsedUs > st.worstBlockUs.load (std::memory_order_relaxed))
            st.worstBlockUs.store (elapsedUs, std::memory_order_relaxed);
        st.blocks.fetch_add (1, std::memory_order_relaxed);
        st.blockSize.store (numSamples, std::memory_order_relaxed);

        const double sr = proc.sampleRate.load (std::memory_order_relaxed);
        if (numSamples > 0 && sr > 0.0)
        {
            const double budgetUs = static_cast<double> (numSamples) * 1.0e6 / sr;
            st.budgetUs.store (static_cast<float> (budgetUs), std::memory_order_relaxed);
            const bool late = elapsedUs > 0.5 * budgetUs;
            if (late)
                st.lateBlocks.fetch_add (1, std::memory_order_relaxed);

            const bool hadPrevious = proc.lastBlockStart != 0;
            const auto gapUs = hadPrevious ? static_cast<float> (static_cast<double> (start - proc.lastBlockStart) / ticksPerUs - budgetUs)
                                           : 0.0f;

            if (auto* t = proc.trace.get())
            {
                if (elapsedUs > t->worstBlockUs.load (std::memory_order_relaxed))
                    t->worstBlockUs.store (elapsedUs, std::memory_order_relaxed);
                if (hadPrevious && gapUs > t->worstLateStartUs.load (std::memory_order_relaxed))
                    t->worstLateStartUs.store (gapUs, std::memory_order_relaxed);
                if (late)
                    t->lateBlocks.fetch_add (1, std::memory_order_relaxed);
                t->blocks.fetch_add (1, std::memory_order_relaxed);
                t->noteAudioThread();
                t->lastBlockMs.store (juce::Time::getMillisecondCounterHiRes(), std::memory_order_relaxed);
                t->budgetMs.store (static_cast<float> (budgetUs / 1000.0), std::memory_order_relaxed);
            }

            if (hadPrevious && gapUs > st.worstHostGapUs.load (std::memory_order_relaxed))
                st.worstHostGapUs.store (gapUs, std::memory_order_relaxed);
        }
        proc.lastBlockStart = start;
    }

private:
    VanticAudioProcessor& proc;
    juce::int64 start;
    int numSamples;

    JUCE_DECLARE_NON_COPYABLE (DiagTimer)
};
} // namespace

//==============================================================================
void VanticAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    const double sr = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 48000.0;

    // 1. Trace mark.
    {
        char rate[32];
        std::snprintf (rate, sizeof (rate), "%g", newSampleRate);
        trace->mark ("prepareToPlay " + juce::String (rate) + " Hz, block " + juce::String (maximumExpectedSamplesPerBlock));
    }

    // 2. Rate.
    sampleRate.store (sr, std::memory_order_relaxed);

    // 3. Smoother time constants.
    for (auto& band : bandSmooth)
    {
        band[0].setTimeConstant (0.030, sr);
        band[1].setTimeConstant (0.025, sr);
        band[2].setTimeConstant (0.025, sr);
    }
    hpSmooth.setTimeConstant (0.030, sr);
    lpSmooth.setTimeConstant (0.030, sr);
    inputGain.setTimeConstant (0.020, sr);
    outputGain.setTimeConstant (0.020, sr);
    bypassMix.setTimeConstant (0.010, sr);
    matchGain.setTimeConstant (0.060, sr);

    // 4. Dynamic bands.
    for (int b = 0; b < 6; ++b)
    {
        dyn[b].prepare (sr);
        lastDetectorHz[b] = 0.0;
        lastSpeedX[b] = -1.0;
        dynGainDb[b].store (0.0f);
    }

    // 5. COMPARE.
    {
        const double m = gainOfDb (matchDb.load());
        matchGain.reset (std::isfinite (m) ? m : 1.0);
        compareFade = compareOn.load() ? 1.0f : 0.0f;
        matchResetRequest.store (true);
    }

    // 6. Filter states, dynamic blends, HEAR.
    for (int b = 0; b < 6; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            bandFilters[b][ch].clear();
            dynFilters[b][ch].clear();
        }
        dynBlend[b] = dynBlendStart[b] = 0.0f;
        dynActive[b] = false;
        bandOnSeen[b] = false;
    }
    for (int i = 0; i < 4; ++i)
    {
        hpFilters[i].clear();
        lpFilters[i].clear();
        soloFilters[i].clear();
    }
    hearFade = 0.0f;
    soloApplied = -1;

    // 7. Every smoother to its target, every filter designed.
    wideNow = useWide && brellin::sectionPairsAvailable();
    updateFilters (0, true);

    // 8. Bypass mix.
    bypassMix.reset ((bypassParam != nullptr && bypassParam->get()) ? 1.0 : 0.0);

    // 9. Input gain at its setting; output gain from unity.
    {
        const double g = gainOfDb (rawOr (rawParams[inputIdx], 0.0f));
        inputGain.reset (std::isfinite (g) ? g : 1.0);
        outputGain.reset (1.0);
    }

    // 10. Analyser bin map: 512 bands from 20 Hz in equal log steps over the
    // 8192-point FFT, and the bin of 20 kHz.
    for (int i = 0; i < 512; ++i)
    {
        const double bin = std::round (20.0 * std::pow (1000.0, i / 512.0) * 8192.0 / sr);
        analyserBins[(size_t) i].store ((int) std::clamp (bin, 1.0, 4095.0), std::memory_order_relaxed);
    }
    analyserTopBin.store ((int) std::clamp (std::round (163840000.0 / sr), 1.0, 4095.0), std::memory_order_relaxed);
}

//==============================================================================
// The follower and the DYN set-up are each built twice from one body: for
// AVX (three-operand instructions, so far fewer register copies) and for the
// baseline. Both builds do the same operations (no fused multiply-add in
// either), so they give the same results; wideNow (worked out once per
// block) picks one, as it does the paired sections (no load-time resolver,
// which the sanitizers' run-time libraries cannot run before they start).
void VanticAudioProcessor::updateFilters (int numSamples, bool force)
{
    if (wideNow)
        updateFiltersAvx (numSamples, force);
    else
        updateFiltersBaseline (numSamples, force);
}

[[gnu::target ("avx"), gnu::flatten]] void VanticAudioProcessor::updateFiltersAvx (int numSamples, bool force)
{
    updateFiltersBody (numSamples, force);
}

[[gnu::flatten]] void VanticAudioProcessor::updateFiltersBaseline (int numSamples, bool force)
{
    updateFiltersBody (numSamples, force);
}

void VanticAudioProcessor::runDynamicBands (const float* left, const float* right, int n)
{
    if (wideNow)
        runDynamicBandsAvx (left, right, n);
    else
        runDynamicBandsBaseline (left, right, n);
}

[[gnu::target ("avx")]] void VanticAudioProcessor::runDynamicBandsAvx (const float* left, const float* right, int n)
{
    runDynamicBandsBody (left, right, n);
}

void VanticAudioProcessor::runDynamicBandsBaseline (const float* left, const float* right, int n)
{
    runDynamicBandsBody (left, right, n);
}

[[gnu::always_inline]] inline void VanticAudioProcessor::updateFiltersBody (int numSamples, bool force)
{
    const double sr = sampleRate.load (std::memory_order_relaxed);

    // log2 of frequency parameter k (0..5 bands, 6 hp, 7 lp), worked out only
    // when the parameter moved; a value that is not a positive number gives
    // NaN, which leaves the smoother's target alone.
    const auto freqLog2 = [this] (int k, float hz) noexcept
    {
        // Compared on the bits: the same decision as hz != freqSeen[k] here
        // (a NaN, which == would always call new, gives NaN either way).
        if (std::bit_cast<std::uint32_t> (hz) != std::bit_cast<std::uint32_t> (freqSeen[k]) || freqSeen[k] == 0.0f)
        {
            freqSeen[k] = hz;
            freqSeenLog2[k] = hz > 0.0f ? std::log2 (static_cast<double> (hz)) : std::numeric_limits<double>::quiet_NaN();
        }
        return freqSeenLog2[k];
    };

    // The sections that need a new design this sub-block are collected first
    // and designed together below (index into `designs`, or -1).
    designs.clear();
    int mainDesign[6], dynDesign[6];
    double blendK = -1.0; // the blends' one-pole factor over this sub-block, worked out when first needed
    bool gainStillMoving[6] {};

    for (int b = 0; b < 6; ++b)
    {
        dynDesign[b] = -1;
        auto& fs = bandSmooth[b][0];
        auto& gs = bandSmooth[b][1];
        auto& ws = bandSmooth[b][2];

        const float hzRaw = rawOr (rawParams[(size_t) rawBand (b, bandFreq)], vantic::defaultHz[b]);
        const float gainRaw = rawOr (rawParams[(size_t) rawBand (b, bandGain)], 0.0f);
        const float widthRaw = rawOr (rawParams[(size_t) rawBand (b, bandWidth)], 0.0f);
        const bool onNow = rawOr (rawParams[(size_t) rawBand (b, bandOn)], 1.0f) > 0.5f;

        // A band at rest: its three smoothers settled on targets made from
        // these same parameter values, and its on state unchanged. Steps 1 to
        // 5 would change nothing, so they are skipped.
        const bool atRest = ! force && onNow == bandOnSeen[b] && ! fs.isMoving() && ! gs.isMoving() && ! ws.isMoving()
                            && hzRaw == freqSeen[b] && hzRaw != 0.0f && static_cast<double> (gainRaw) == gs.target
                            && static_cast<double> (widthRaw) == ws.target;

        bool fMoving = false, wMoving = false, gMoving = false, onChanged = false;
        if (! atRest)
        {
            // 1. Targets.
            setTarget (fs, freqLog2 (b, hzRaw));
            setTarget (gs, gainRaw);
            setTarget (ws, widthRaw);
            if (force)
            {
                fs.current = fs.target;
                gs.current = gs.target;
                ws.current = ws.target;
            }

            // 2. On state.
            onChanged = force || onNow != bandOnSeen[b];

            // 3. Moving is decided before the step.
            fMoving = fs.isMoving();
            wMoving = ws.isMoving();
            gMoving = gs.isMoving();
            fs.step (numSamples);
            ws.step (numSamples);
            gs.step (numSamples);

            // 4.
            bandOnSeen[b] = onNow;
        }

        // 5. Main section (designed below with the others).
        double bandHz = -1.0; // 2^frequency, worked out once when a design needs it
        mainDesign[b] = -1;
        if (onChanged || fMoving || wMoving || gMoving)
        {
            bandHz = std::exp2 (fs.current);
            mainDesign[b] = designs.addBand (b, bandHz, gs.current, ws.current);
            gainStillMoving[b] = gs.isMoving();
        }

        // 6. Dynamic section.
        const auto* dynParam = rawParams[(size_t) rawBand (b, bandDyn)];
        float blendTarget = 0.0f;
        if (dynParam != nullptr && dynParam->load (std::memory_order_relaxed) > 0.5f && onNow)
        {
            if (force || ! dynActive[b] || fMoving || wMoving)
            {
                if (bandHz < 0.0)
                    bandHz = std::exp2 (fs.current);
                dynDesign[b] = designs.addBand (b, bandHz, -9.0, ws.current);
            }
            dynActive[b] = true;
            blendTarget = static_cast<float> (brellin::dynBlendTarget (dynGainDb[b].load (std::memory_order_relaxed)));
        }
        else
        {
            if (dynActive[b])
            {
                dynFilters[b][0].clear();
                dynFilters[b][1].clear();
            }
            dynActive[b] = false;
        }

        // 7. Blend: a 1.5 ms one-pole over the sub-block.
        dynBlendStart[b] = dynBlend[b];
        if (force || ! std::isfinite (dynBlend[b]))
        {
            dynBlend[b] = blendTarget;
        }
        else if (dynBlend[b] != blendTarget)
        {
            if (blendK < 0.0)
                blendK = vtc::fastmath::exp (-static_cast<double> (std::max (numSamples, 1)) / (0.0015 * sr));
            dynBlend[b] = static_cast<float> (blendTarget + (dynBlend[b] - blendTarget) * blendK);
            if (std::abs (dynBlend[b] - blendTarget) < 1e-4f)
                dynBlend[b] = blendTarget;
        }
    }

    // 8, 9. Pass filters.
    const auto followPass = [&] (vtc::Smoother& s, int hzIdx, float fallbackHz, bool highPass)
    {
        setTarget (s, freqLog2 (hzIdx == hpFreq ? 6 : 7, rawOr (rawParams[(size_t) hzIdx], fallbackHz)));
        if (force)
            s.current = s.target;
        const bool moving = s.isMoving();
        s.step (numSamples);
        if (! (force || moving))
            return -1;
        const double f = vtc::fastmath::exp2 (s.current);
        return highPass ? designs.addHighPass (f) : designs.addLowPass (f);
    };
    const int hpDesign = followPass (hpSmooth, hpFreq, 75.0f, true);
    const int lpDesign = followPass (lpSmooth, lpFreq, 18000.0f, false);

    if (designs.size() == 0)
        return;
    designs.run (sr);

    for (int b = 0; b < 6; ++b)
    {
        if (mainDesign[b] >= 0)
        {
            const auto& c = designs.result (mainDesign[b]);
            // A gain gliding through 0 dB can land inside the design's
            // identity window (|gain| < 1e-4 dB) for a single short sub-block.
            // Run as the identity there, the section would shift its states
            // (s1 <- s2, s2 <- 0), and the next near-0 dB design, whose poles
            // sit close to z = 1 at low frequencies and high rates, would
            // start from states that are not its own and kick. So the
            // identity is taken only once the gain has settled; while it
            // still moves, the section keeps its last design for that
            // sub-block.
            if (! (gainStillMoving[b] && isIdentity (c)))
            {
                bandFilters[b][0].c = c;
                bandFilters[b][1].c = c;
            }
        }
        if (dynDesign[b] >= 0)
        {
            dynFilters[b][0].c = designs.result (dynDesign[b]);
            dynFilters[b][1].c = designs.result (dynDesign[b]);
        }
    }
    const auto setPass = [this] (int index, vtc::Biquad* slots)
    {
        if (index < 0)
            return;
        slots[0].c = designs.result (index);
        slots[1].c = designs.result (index);
        slots[2].c = vtc::Coeffs {};
        slots[3].c = vtc::Coeffs {};
    };
    setPass (hpDesign, hpFilters);
    setPass (lpDesign, lpFilters);
}

//==============================================================================
// Per sub-block: detector input, tuning, speed, threshold, the
// gain computer and learning of every band that is dynamic or learning.
[[gnu::always_inline]] inline void VanticAudioProcessor::runDynamicBandsBody (const float* left, const float* right, int n)
{
    // The bands that run this sub-block, in order, and whether each is learning.
    int running[6];
    bool learning[6];
    int numRunning = 0;
    float mono[subBlock];

    for (int b = 0; b < 6; ++b)
    {
        const auto* dynParam = rawParams[(size_t) rawBand (b, bandDyn)];
        const bool dynOn = dynParam != nullptr && dynParam->load (std::memory_order_relaxed) > 0.5f
                           && rawOr (rawParams[(size_t) rawBand (b, bandOn)], 1.0f) > 0.5f;
        const bool learn = learnRequest[b].load (std::memory_order_acquire);

        if (! dynOn && ! learn)
        {
            if (dynGainDb[b].load (std::memory_order_relaxed) != 0.0f)
            {
                dyn[b].reset();
                dynGainDb[b].store (0.0f);
            }
            continue;
        }

        // The detectors listen to the input after the input gain, before any
        // filter; a non-finite input sample is taken as 0, as in the path.
        // Every detector takes the same mono sample, worked out once here.
        if (numRunning == 0)
        {
            const auto g = static_cast<float> (inputGain.current);
            int i = 0;
#if defined(__SSE2__)
            // Four samples at a time with the same operations as monoOf.
            const __m128 big = _mm_set1_ps (std::numeric_limits<float>::max());
            const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            const __m128 gain = _mm_set1_ps (g);
            const __m128d half = _mm_set1_pd (0.5);
            for (; i + 4 <= n; i += 4)
            {
                __m128 l = _mm_loadu_ps (left + i), r = _mm_loadu_ps (right + i);
                l = _mm_mul_ps (_mm_and_ps (l, _mm_cmple_ps (_mm_and_ps (l, absMask), big)), gain);
                r = _mm_mul_ps (_mm_and_ps (r, _mm_cmple_ps (_mm_and_ps (r, absMask), big)), gain);
                _mm_storeu_ps (dynScratch[0] + i, l);
                _mm_storeu_ps (dynScratch[1] + i, r);
                const __m128d lo = _mm_mul_pd (_mm_add_pd (_mm_cvtps_pd (l), _mm_cvtps_pd (r)), half);
                const __m128d hi = _mm_mul_pd (_mm_add_pd (_mm_cvtps_pd (_mm_movehl_ps (l, l)), _mm_cvtps_pd (_mm_movehl_ps (r, r))), half);
                const __m128 m = _mm_movelh_ps (_mm_cvtpd_ps (lo), _mm_cvtpd_ps (hi));
                _mm_storeu_ps (mono + i, _mm_and_ps (m, _mm_cmple_ps (_mm_and_ps (m, absMask), big)));
            }
#endif
            for (; i < n; ++i)
            {
                dynScratch[0][i] = clean (left[i]) * g;
                dynScratch[1][i] = clean (right[i]) * g;
                mono[i] = brellin::Dyn::monoOf (dynScratch[0][i], dynScratch[1][i]);
            }
        }

        auto& d = dyn[b];

        const double f = rawOr (rawParams[(size_t) rawBand (b, bandFreq)], vantic::defaultHz[b]);
        if (std::isfinite (f) && std::abs (f - lastDetectorHz[b]) > 0.01 * f)
        {
            lastDetectorHz[b] = f;
            d.tune (b, f);
        }

        const double x = 1.0 - rawOr (rawParams[(size_t) rawBand (0, bandDspeed)], 0.5f);
        if (x != lastSpeedX[b])
        {
            lastSpeedX[b] = x;
            d.applySpeed (x);
        }

        const double thr = brellin::dynThresholdDb (rawOr (rawParams[(size_t) rawBand (b, bandDthr)], -40.0f),
                                                    rawOr (rawParams[(size_t) rawBand (b, bandDsens)], 0.5f));
        if (std::isfinite (thr))
            d.thresholdDb = thr;
        d.maxReductionDb = 9.0;
        d.active = dynOn;
        if (learn)
            d.startLearning();

        learning[numRunning] = learn;
        running[numRunning++] = b;
    }

    // The detectors, two at a time where two run (each band's detector is
    // independent of the others, so the order changes nothing).
    int k = 0;
    for (; k + 1 < numRunning; k += 2)
        brellin::Dyn::processMonoPair (dyn[running[k]], dyn[running[k + 1]], mono, n, useWide);
    if (k < numRunning)
        dyn[running[k]].processMono (mono, n);

    for (int r = 0; r < numRunning; ++r)
    {
        const int b = running[r];
        auto& d = dyn[b];
        if (learning[r])
        {
            double level = 0.0;
            if (d.finishLearning (level))
            {
                learnedThreshold[b].exchange (static_cast<float> (level));
                learnRequest[b].store (false);
            }
        }
        dynGainDb[b].store (d.active ? static_cast<float> (d.reductionDb) : 0.0f);
    }
}

//==============================================================================
void VanticAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // 1, 12. Flush-to-zero and denormals-are-zero for the block; restored last.
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    wideNow = useWide && brellin::sectionPairsAvailable();

    // 2, 11. The block timer records the block when it goes out of scope.
    DiagTimer timer (*this, juce::Time::getHighResolutionTicks(), numSamples);

    // 3. Channels.
    const int nIn = std::min (buffer.getNumChannels(), getTotalNumInputChannels());
    const int nCh = std::min (nIn, 2);
    if (! buffer.hasBeenCleared())
        for (int ch = std::max (nCh, 0); ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, numSamples);
    if (nIn <= 0 || numSamples <= 0)
        return;

    const double sr = sampleRate.load (std::memory_order_relaxed);

    // 4. Block targets.
    {
        const bool bypassOn = bypassParam != nullptr && bypassParam->get();
        bypassMix.target = bypassOn ? 1.0 : 0.0;
        const double inDb = rawOr (rawParams[inputIdx], 0.0f);
        setTarget (inputGain, gainOfDb (inDb));
        const double outDb = rawOr (rawParams[outputIdx], 0.0f) - (rawOr (rawParams[linkIdx], 1.0f) > 0.5f ? inDb : 0.0);
        setTarget (outputGain, gainOfDb (outDb));
        setTarget (matchGain, gainOfDb (matchDb.load (std::memory_order_relaxed)));
    }
    const bool hpOnNow = rawOr (rawParams[hpOn], 0.0f) > 0.5f;
    const bool lpOnNow = rawOr (rawParams[lpOn], 0.0f) > 0.5f;
    const bool hearNow = hearOn.load (std::memory_order_relaxed);
    const bool compareNow = compareOn.load (std::memory_order_relaxed);

    // 5. HEAR hand-over: one try, never a wait.
    {
        const int version = soloVersion.load (std::memory_order_acquire);
        if (version != soloApplied && soloLock.tryEnter())
        {
            const auto c = soloCoeffs;
            for (auto& slot : soloFilters)
                slot.c = c;
            soloApplied = soloVersion.load (std::memory_order_relaxed);
            soloLock.exit();
        }
    }

    // 6. Feed the analysis?
    bool feed = displayOn.load (std::memory_order_relaxed) || listenState.load (std::memory_order_relaxed) == 1;
    for (int b = 0; b < 6 && ! feed; ++b)
    {
        const auto* dynParam = rawParams[(size_t) rawBand (b, bandDyn)];
        feed = dynParam != nullptr && dynParam->load (std::memory_order_relaxed) > 0.5f
               && rawOr (rawParams[(size_t) rawBand (b, bandOn)], 1.0f) > 0.5f;
    }
    const vtc::FifoView fifo { fifoSize, &fifoRead, &fifoWrite, fifoPre.data(), fifoPost.data() };
    feed = feed && fifoPre.size() >= (size_t) fifoSize && fifoPost.size() >= (size_t) fifoSize;

    // 7. Channel pointers.
    float* const left = buffer.getWritePointer (0);
    float* const right = nIn >= 2 ? buffer.getWritePointer (1) : left;
    float* const chans[2] = { left, right };

    const auto bandStep = static_cast<float> (1.0 / (0.01 * sr));
    const auto slowStep = static_cast<float> (1.0 / (0.02 * sr));
    const float invCh = 1.0f / static_cast<float> (nCh);

    float inPeak = 0.0f, outPeak = 0.0f;

    // Per sub-block working storage (on the stack: the audio thread allocates
    // nothing). The chain runs stage by stage over the sub-block's samples,
    // which is the same arithmetic as sample by sample: each stage's state
    // depends only on its own input sequence, and the per-sample gains and
    // fades are worked out first, in the order the path applies them.
    Frames xs, as, ys, tmp;
    float gin[subBlock], gout[subBlock], mixv[subBlock], gmatch[subBlock];
    float preSum[subBlock], postSum[subBlock];
    Ramp bandRamp[6], hpRamp, lpRamp, hearRamp, compareRamp;

    // 8. Sub-blocks of 16 samples.
    for (int start = 0; start < numSamples; start += subBlock)
    {
        const int n = std::min (subBlock, numSamples - start);

        // 8.1, 8.2.
        runDynamicBands (left + start, right + start, n);
        updateFilters (n, false);

        // 8.3.
        const auto wr = feed ? fifo.beginWrite (n) : vtc::FifoView::Write {};

        // 8.4, the per-sample state first: gains, then fades, sample by sample.
        const bool gainsMoving = inputGain.isMoving() || outputGain.isMoving() || bypassMix.isMoving() || matchGain.isMoving();
        if (gainsMoving)
        {
            for (int i = 0; i < n; ++i)
            {
                inputGain.step();
                outputGain.step();
                bypassMix.step();
                matchGain.step();
                gin[i] = static_cast<float> (inputGain.current);
                gout[i] = static_cast<float> (outputGain.current);
                mixv[i] = static_cast<float> (bypassMix.current);
                gmatch[i] = static_cast<float> (matchGain.current);
            }
        }

        for (int b = 0; b < 6; ++b)
            bandRamp[b].fill (bandFade[b], bandOnSeen[b], bandStep, n);
        hpRamp.fill (hpFade, hpOnNow, bandStep, n);
        lpRamp.fill (lpFade, lpOnNow, bandStep, n);
        hearRamp.fill (hearFade, hearNow, slowStep, n);
        compareRamp.fill (compareFade, compareNow, slowStep, n);

        // 8.4.1, 8.4.2: input, non-finite samples as 0, input gain.
        const auto inputStage = [&] (auto movingTag)
        {
            constexpr bool moving = decltype (movingTag)::value;
            const auto g = static_cast<float> (inputGain.current);
            int first = 0;
#if defined(__SSE2__)
            if (! moving && nCh == 2)
                first = inputStereo (chans[0] + start, chans[1] + start, g, xs, as, ys, n, inPeak);
#endif
            for (int ch = 0; ch < nCh; ++ch)
            {
                const float* in = chans[ch] + start;
                for (int i = first; i < n; ++i)
                {
                    const float x = clean (in[i]);
                    const float a = x * (moving ? gin[i] : g);
                    xs[i][ch] = x;
                    as[i][ch] = a;
                    ys[i][ch] = a;
                    inPeak = std::max (inPeak, std::abs (a));
                }
            }
        };
        if (gainsMoving)
            inputStage (std::true_type {});
        else
            inputStage (std::false_type {});
        if (feed)
            monoFeed (as, invCh, nCh, n, preSum);

        Chain chain { ys, tmp, nCh, n, wideNow && nCh == 2 };

        // 8.4.3 High-pass.
        chain.passFilter (hpFilters, hpRamp);

        // 8.4.4 Bands, each followed by its dynamic section.
        for (int b = 0; b < 6; ++b)
        {
            // A band whose section is the identity with clear states, and that
            // has no dynamic section, passes every sample unchanged: skipped.
            if (! dynActive[b] && isIdentity (bandFilters[b][0].c) && statesZero (bandFilters[b][0])
                && statesZero (bandFilters[b][1]))
                continue;
            chain.band (bandFilters[b], dynActive[b] ? dynFilters[b] : nullptr, bandRamp[b], dynBlendStart[b], dynBlend[b]);
        }

        // 8.4.5 Low-pass.
        chain.passFilter (lpFilters, lpRamp);

        // 8.4.6 HEAR.
        chain.hear (soloFilters, hearRamp, soloGain);
        chain.flush();

        // 8.4.7 to 8.4.9: output gain, COMPARE, bypass.
        bool nonFinite = false;
        const auto outputStage = [&] (auto movingTag, auto compareTag)
        {
            constexpr bool moving = decltype (movingTag)::value;
            constexpr bool compare = decltype (compareTag)::value;
            const auto g = static_cast<float> (outputGain.current);
            const auto m = static_cast<float> (bypassMix.current);
            const auto gm = static_cast<float> (matchGain.current);
            int first = 0;
#if defined(__SSE2__)
            if (! moving && ! compare && nCh == 2)
                first = outputStereo (ys, xs, g, m, tmp, chans[0] + start, chans[1] + start, n, outPeak, nonFinite);
#endif
            for (int ch = 0; ch < nCh; ++ch)
            {
                float* out = chans[ch] + start;
                for (int i = first; i < n; ++i)
                {
                    float z = ys[i][ch] * (moving ? gout[i] : g);
                    if (! std::isfinite (z))
                    {
                        z = 0.0f;
                        nonFinite = true;
                    }
                    tmp[i][ch] = z; // the output before COMPARE and bypass, for the analysis feed

                    if constexpr (compare)
                    {
                        const float cf = compareRamp.at (i);
                        if (cf > 0.0f)
                            z = z + cf * (as[i][ch] * (moving ? gmatch[i] : gm) - z);
                    }

                    const float x = xs[i][ch];
                    const float mix = moving ? mixv[i] : m;
                    const float o = mix == 1.0f ? x : (mix == 0.0f ? z : z + mix * (x - z));
                    out[i] = o;
                    outPeak = std::max (outPeak, std::abs (o));
                }
            }
        };
        if (gainsMoving)
        {
            if (compareRamp.allZero)
                outputStage (std::true_type {}, std::false_type {});
            else
                outputStage (std::true_type {}, std::true_type {});
        }
        else
        {
            if (compareRamp.allZero)
                outputStage (std::false_type {}, std::false_type {});
            else
                outputStage (std::false_type {}, std::true_type {});
        }

        if (feed)
        {
            monoFeed (tmp, invCh, nCh, n, postSum);
            fifo.putAll (wr, preSum, postSum);
            // 8.5.
            fifo.endWrite (wr);
        }

        // 8.6. A non-finite output clears every filter state and the blends.
        if (nonFinite)
        {
            for (int b = 0; b < 6; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                {
                    bandFilters[b][ch].clear();
                    dynFilters[b][ch].clear();
                }
                dynBlend[b] = dynBlendStart[b] = 0.0f;
                dynActive[b] = false;
            }
            for (int k = 0; k < 4; ++k)
            {
                hpFilters[k].clear();
                lpFilters[k].clear();
                soloFilters[k].clear();
            }
        }
    }

    // 9. Tiny states to zero.
    for (int b = 0; b < 6; ++b)
        for (int ch = 0; ch < 2; ++ch)
        {
            bandFilters[b][ch].flushTiny();
            dynFilters[b][ch].flushTiny();
        }

    // 10. Meters.
    if (inPeak > inputPeak.load (std::memory_order_relaxed))
        inputPeak.store (inPeak, std::memory_order_relaxed);
    if (outPeak > outputPeak.load (std::memory_order_relaxed))
        outputPeak.store (outPeak, std::memory_order_relaxed);
}
