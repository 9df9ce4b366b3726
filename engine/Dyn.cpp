/*
 * Turns one band's audio into a gain reduction in dB. Samples are averaged to mono, run through
 * two biquads in series and smoothed into an energy, whose level above a threshold sets a target
 * that two envelopes follow. Call tune after each prepare, because the filter coefficients depend
 * on the sample rate and prepare does not recompute them. The scalar and paired paths work on the
 * same member state and both end in finish, which stores the result. Learning counts levels inside
 * the scalar loop, and a percentile is read from them later.
 */
#include "Dyn.h"
#include "CpuFeatures.h"
#include "DynPairEnvelope.h"
#include "FastMath.h"

#include <algorithm>
#include <iterator>
#include <cmath>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace brellin
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// Share of the remaining distance covered per sample, so that about 63 % is covered after ms
// milliseconds. For 1 ms at 48000 Hz this is 1 - exp(-1/48), about 0.0206.
double onePoleCoeff (double ms, double sampleRate) noexcept
{
    return 1.0 - std::exp (-1.0 / (ms * 0.001 * sampleRate));
}
} // namespace

void Dyn::reset() noexcept
{
    // Reads as about -117 dB, far under the -80 dB floor for learning.
    energy = 1e-12;
    detector[0].clear();
    detector[1].clear();
    envFast = envSlow = 0.0;
    follow10 = follow60 = 0.0;
    reductionDb = 0.0;
}

void Dyn::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
    // Needs the new sampleRate already stored, since every time constant and the release step are
    // derived from it.
    applySpeed (speedX);
}

void Dyn::applySpeed (double x) noexcept
{
    // A NaN would pass through clamp and spoil every coefficient below, so non-finite input falls
    // back to the middle setting.
    speedX = std::isfinite (x) ? std::clamp (x, 0.0, 1.0) : 0.5;
    // Runs from 1 at speed 0 down to fastShareSlowest (0.75) at speed 1; 0.5 gives 0.875.
    fastShare = 1.0 - (1.0 - fastShareSlowest) * speedX;
    emphasisMaxDb = (1.0 - speedX) * 1.3;
    // The release is linear in dB: 24 dB per second at speed 0, about 11.2 at 0.5 and 5.2 at 1,
    // divided down to one sample.
    releasePerSample = 24.0 * std::pow (0.21666666666666667, speedX) / sampleRate;
    fastAttackCoeff = onePoleCoeff (attackFastMs, sampleRate);
    slowAttackCoeff = onePoleCoeff (attackSlowMs, sampleRate);
    energyCoeff = onePoleCoeff (energyMs, sampleRate);
    follow10Coeff = onePoleCoeff (10.0, sampleRate);
    follow60Coeff = onePoleCoeff (60.0, sampleRate);
}

void Dyn::tune (int band, double f) noexcept
{
    detectorMode = band <= 0 ? 1 : (band >= 5 ? 2 : 0);
    // Keeping f between 10 Hz and 0.49 of the rate (23520 Hz at 48000) holds w strictly between 0
    // and pi, so s and alpha stay positive.
    const double w = f < 10.0 ? twoPi * 10.0 / sampleRate
                              : twoPi * std::min (f, 0.49 * sampleRate) / sampleRate;
    const double c = std::cos (w);
    const double s = std::sin (w);

    if (detectorMode == 0)
    {
        // alpha is sin(w) / (2Q), here with Q = 2/3. The gain at f is 1, and running the same
        // section twice steepens both skirts.
        const double alpha = s / 1.3333333333333333;
        const double n = 1.0 + alpha;
        const vtc::Coeffs bp { alpha / n, 0.0, -alpha / n, -2.0 * c / n, (1.0 - alpha) / n };
        detector[0].c = bp;
        detector[1].c = bp;
        return;
    }

    // Q is about 0.7071 here, a Butterworth response, for both the low-pass and the high-pass.
    const double alpha = s / 1.4142;
    const double n = 1.0 + alpha;
    vtc::Coeffs k;
    if (detectorMode == 1)
    {
        k.b0 = k.b2 = (1.0 - c) / 2.0 / n;
        k.b1 = (1.0 - c) / n;
    }
    else
    {
        k.b0 = k.b2 = (1.0 + c) / 2.0 / n;
        k.b1 = -(1.0 + c) / n;
    }
    k.a1 = -2.0 * c / n;
    k.a2 = (1.0 - alpha) / n;
    detector[0].c = k;
    // The second section still runs in these modes, so it goes back to default coefficients;
    // otherwise a band-pass left from an earlier tuning would stay in the chain.
    detector[1].c = vtc::Coeffs {};
}

// Recomputes the two powers only when the threshold or cap has changed, so both fields may be
// written directly between calls. With a threshold of -20 dB and a cap of 15 dB, the window runs
// from about 0.00495 to 0.379. Each sample loop relies on this having run first.
void Dyn::updateBounds() noexcept
{
    // The level P = 10 log10(energy + 1e-20) + 3.0103 is only needed where it
    // can change the result: while learning above about -80 dB, and between
    // the threshold and the point where the cut reaches its cap
    // (maxReductionDb / 0.8 dB above it). Outside that window the target is
    // known from the energy alone (0 below, -maxReductionDb above). The
    // bounds carry a 1 % margin in energy (0.04 dB), so every decision near a
    // boundary is still taken on the exact level.
    if (thresholdDb != boundsThresholdDb || maxReductionDb != boundsMaxReductionDb)
    {
        boundsThresholdDb = thresholdDb;
        boundsMaxReductionDb = maxReductionDb;
        energyBelow = 0.99 * std::pow (10.0, (thresholdDb - 3.0103) / 10.0);
        energyAbove = 1.01 * std::pow (10.0, (thresholdDb + maxReductionDb / 0.8 - 3.0103) / 10.0);
    }
}

double Dyn::targetAt (double e) const noexcept
{
    // Between the two energy bounds: the exact level decides.
    const double level = 10.0 * vtc::fastmath::log10 (e) + 3.0103;
    // With a threshold of -20 and a cap of 15, a level of -10 gives -8 dB, and the cap is reached
    // at -1.25.
    return level > thresholdDb ? -std::min (0.8 * (level - thresholdDb), maxReductionDb) : 0.0;
}

void Dyn::runSamples (const float* mono, int numSamples) noexcept
{
    updateBounds();
    constexpr double energyLearn = 0.99 * 4.9999e-9; // 10^((-80 - 3.0103) / 10) = 5.0000e-9, less 1 %

    // The running state is worked on in locals (registers) and stored back.
    vtc::Biquad d0 = detector[0], d1 = detector[1];
    double en = energy, ef = envFast, es = envSlow, f10 = follow10, f60 = follow60;
    const double slowShare = 1.0 - fastShare;
    const double relFast = releasePerSample * fastShare, relSlow = releasePerSample * slowShare;

    for (int i = 0; i < numSamples; ++i)
    {
        // Each section's output is rounded to single precision. The paired loops round at the same
        // places, which their bit-identical results depend on.
        const float y1 = static_cast<float> (d0.process (mono[i]));
        const float y2 = static_cast<float> (d1.process (y1));
        const double v = static_cast<double> (y2) * static_cast<double> (y2);

        en += (v - en) * energyCoeff;
        const double e = en + 1e-20;

        double level = 0.0;
        bool haveLevel = false;
        // The energy test skips the logarithm for quiet samples; the exact comparison with -80 dB
        // follows below. Learning does not depend on active.
        if (learning && e > energyLearn)
        {
            level = 10.0 * vtc::fastmath::log10 (e) + 3.0103;
            haveLevel = true;
            if (level > -80.0)
            {
                const double nearest = std::floor (2.0 * (level + 100.0) + 0.5); // halves away from zero (positive here)
                // Bins are 0.5 dB wide starting at -100 dB: a level of -20.3 gives floor(159.9) =
                // 159, which reads back as -20.5. Limiting before the cast puts levels above 20 dB
                // in the last bin and keeps the index in range.
                const int bin = static_cast<int> (std::min (nearest, static_cast<double> (histogramBins - 1)));
                ++histogram[bin];
            }
        }

        // An inactive band keeps a target of 0, so its envelopes release instead of freezing.
        double target = 0.0;
        if (active && e > energyBelow)
        {
            // When learning has already computed the level, the exact formula below is used; it
            // reaches the same cap.
            if (e > energyAbove && ! haveLevel)
            {
                target = -maxReductionDb;
            }
            else
            {
                if (! haveLevel)
                    level = 10.0 * vtc::fastmath::log10 (e) + 3.0103;
                if (level > thresholdDb)
                    target = -std::min (0.8 * (level - thresholdDb), maxReductionDb);
            }
        }

        // Envelopes are negative dB, so being above the target means more cut is needed: that is
        // the exponential attack. Otherwise the envelope rises by a fixed step and stops at the
        // target. A target of -8 at a fast share of 0.875 splits into -7 and -1.
        const double t1 = target * fastShare;
        if (ef > t1)
            ef += (t1 - ef) * fastAttackCoeff;
        else
            ef = std::min (ef + relFast, t1);

        const double t2 = target * slowShare;
        if (es > t2)
            es += (t2 - es) * slowAttackCoeff;
        else
            es = std::min (es + relSlow, t2);

        // The 10 ms follower leads the 60 ms one while the cut deepens; finish turns their
        // difference into extra cut.
        const double total = ef + es;
        f10 += (total - f10) * follow10Coeff;
        f60 += (total - f60) * follow60Coeff;
    }

    detector[0] = d0;
    detector[1] = d1;
    energy = en;
    envFast = ef;
    envSlow = es;
    follow10 = f10;
    follow60 = f60;
}

double Dyn::finish (int numSamples) noexcept
{
    // The last sample's total (or the one before the call when there was none).
    double total = envFast + envSlow;

    // A state that went non-finite (an overflowing input) would otherwise hold
    // the detector at NaN for good: start it again from rest.
    if (! std::isfinite (energy + envFast + envSlow + follow10 + follow60 + detector[0].s1 + detector[0].s2
                         + detector[1].s1 + detector[1].s2))
    {
        reset();
        total = 0.0;
    }

    if (numSamples > 0)
    {
        // Only a deepening cut is emphasised: followers at -6 and -4 give 0.4 * -2 = -0.8, limited
        // to -0.65 at speed 0.5. During release the difference is positive and clamps to 0. With
        // no samples, the previous reduction is kept.
        const double emph = std::clamp (emphasis * (follow10 - follow60), -emphasisMaxDb, 0.0);
        reductionDb = std::max (total + emph, -(maxReductionDb + emphasisMaxDb));
    }

    detector[0].flushTiny();
    detector[1].flushTiny();
    return reductionDb;
}

double Dyn::process (const float* left, const float* right, int numSamples) noexcept
{
    float mono[64];
    // Blocks of 64 keep the mono buffer on the stack. The state carries over between them, and
    // finish runs once for the whole call, so the emphasis is taken at its end.
    for (int done = 0; done < numSamples; done += 64)
    {
        const int n = std::min (64, numSamples - done);
        for (int i = 0; i < n; ++i)
            mono[i] = monoOf (left[done + i], right[done + i]);
        runSamples (mono, n);
    }
    return finish (numSamples);
}

double Dyn::processMono (const float* mono, int numSamples) noexcept
{
    if (numSamples > 0)
        runSamples (mono, numSamples);
    return finish (numSamples);
}

void Dyn::processMonoPair (Dyn& a, Dyn& b, const float* mono, int numSamples, bool wide) noexcept
{
#if defined(__SSE2__)
    // The paired loops neither fill the histogram nor hold an inactive band's target at 0, so
    // those cases take the scalar path.
    if (a.learning || b.learning || ! a.active || ! b.active || numSamples <= 0)
#endif
    {
        a.processMono (mono, numSamples);
        b.processMono (mono, numSamples);
        return;
    }
#if defined(__SSE2__)
    // The paired loops bypass runSamples, which would otherwise refresh the bounds.
    a.updateBounds();
    b.updateBounds();
    if (wide && cpuHasAvx2())
    {
        runPairWide (a, b, mono, numSamples);
        a.finish (numSamples);
        b.finish (numSamples);
        return;
    }

    // Lane 0 is band a, lane 1 band b: every operation of runSamples, in the
    // same order, one instruction for both; the rare samples between the
    // energy bounds take their level lane by lane.
    const auto pair = [&] (double Dyn::*field) noexcept { return _mm_set_pd (b.*field, a.*field); };
    // _mm_set_pd takes the high lane first, hence b before a.
    const auto pairC = [&] (int k, double vtc::Coeffs::*field) noexcept
    { return _mm_set_pd (b.detector[k].c.*field, a.detector[k].c.*field); };

    const __m128d b00 = pairC (0, &vtc::Coeffs::b0), b10 = pairC (0, &vtc::Coeffs::b1), b20 = pairC (0, &vtc::Coeffs::b2);
    const __m128d a10 = pairC (0, &vtc::Coeffs::a1), a20 = pairC (0, &vtc::Coeffs::a2);
    const __m128d b01 = pairC (1, &vtc::Coeffs::b0), b11 = pairC (1, &vtc::Coeffs::b1), b21 = pairC (1, &vtc::Coeffs::b2);
    const __m128d a11 = pairC (1, &vtc::Coeffs::a1), a21 = pairC (1, &vtc::Coeffs::a2);
    __m128d s10 = _mm_set_pd (b.detector[0].s1, a.detector[0].s1), s20 = _mm_set_pd (b.detector[0].s2, a.detector[0].s2);
    __m128d s11 = _mm_set_pd (b.detector[1].s1, a.detector[1].s1), s21 = _mm_set_pd (b.detector[1].s2, a.detector[1].s2);

    detail::DynPairEnvelope env (a, b);
    const __m128d below = pair (&Dyn::energyBelow), above = pair (&Dyn::energyAbove);
    const __m128d capped = _mm_set_pd (-b.maxReductionDb, -a.maxReductionDb);
    // Loop constants read from memory each time: GCC would otherwise rebuild
    // each from a scalar inside the loop when it runs out of registers.
    struct alignas (16) Constants
    {
        double ten[2] = { 10.0, 10.0 }, fullScale[2] = { 3.0103, 3.0103 }, eight[2] = { 0.8, 0.8 };
    };
    static constexpr Constants constants {};
    const Constants* table = &constants;
    // The empty asm claims to modify the pointer, so the compiler cannot see through it and fold
    // the constants.
    asm ("" : "+r"(table));
    const __m128d ten = _mm_load_pd (table->ten), fullScale = _mm_load_pd (table->fullScale), eight = _mm_load_pd (table->eight);
    const __m128d threshold = pair (&Dyn::thresholdDb), maxCut = pair (&Dyn::maxReductionDb);
    const __m128d signBit = _mm_set1_pd (-0.0);

    // These helpers are forced inline and have no noexcept: GCC and clang
    // disagree on where it goes beside the attribute.
    // TDF-II section on both lanes, as vtc::Biquad::process.
    const auto section = [] (__m128d x, __m128d c0, __m128d c1, __m128d c2, __m128d p1, __m128d p2, __m128d& s1,
                             __m128d& s2) __attribute__ ((always_inline))
    {
        const __m128d o = _mm_add_pd (_mm_mul_pd (c0, x), s1);
        // s1 needs the old s2, so it must be updated before s2 is overwritten.
        s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c1, x), _mm_mul_pd (p1, o)), s2);
        s2 = _mm_sub_pd (_mm_mul_pd (c2, x), _mm_mul_pd (p2, o));
        return o;
    };
    // Rounds to single precision and back, matching the float casts in runSamples.
    const auto toFloat = [] (__m128d v) __attribute__ ((always_inline)) { return _mm_cvtps_pd (_mm_cvtpd_ps (v)); };

    const auto tick = [&] (int i) __attribute__ ((always_inline))
    {
        const __m128d x = _mm_set1_pd (static_cast<double> (mono[i]));
        const __m128d y1 = toFloat (section (x, b00, b10, b20, a10, a20, s10, s20));
        const __m128d y2 = toFloat (section (y1, b01, b11, b21, a11, a21, s11, s21));
        const __m128d e = env.addOutput (y2);

        // Despite its name, isBelow is set where the energy exceeds the lower bound. A NaN energy
        // compares false in both masks and gives a target of 0, as in the scalar loop.
        const __m128d isBelow = _mm_cmpgt_pd (e, below), isAbove = _mm_cmpgt_pd (e, above);
        __m128d target = _mm_and_pd (isBelow, capped); // 0 below, the cap above
        const int between = _mm_movemask_pd (_mm_andnot_pd (isAbove, isBelow));
        if (between != 0)
        {
            const __m128d betweenMask = _mm_andnot_pd (isAbove, isBelow);
            __m128d cut;
            // One lane may be in the window while the other holds an extreme value, so the paired
            // logarithm runs only if both lanes pass this check.
            if (vtc::fastmath::isNormalPair (e))
            {
                // level > threshold ? -min (0.8 (level - threshold), cap) : 0
                const __m128d level = _mm_add_pd (_mm_mul_pd (ten, vtc::fastmath::log10Pair (e)), fullScale);
                const __m128d over = _mm_mul_pd (eight, _mm_sub_pd (level, threshold));
                // The operand order makes _mm_min_pd choose as std::min does in the scalar code,
                // and flipping the sign bit negates the cut.
                cut = _mm_and_pd (_mm_cmpgt_pd (level, threshold), _mm_xor_pd (_mm_min_pd (maxCut, over), signBit));
            }
            else
            {
                alignas (16) double lanes[2];
                _mm_store_pd (lanes, e);
                cut = _mm_set_pd (b.targetAt (lanes[1]), a.targetAt (lanes[0]));
            }
            // cut was computed for both lanes; a lane outside the window keeps its 0 or cap.
            target = detail::DynPairEnvelope::select (betweenMask, cut, target);
        }
        env.follow (target);
    };

    for (int i = 0; i < numSamples; ++i)
        tick (i);

    // The state must be back in both bands before finish, which reads it from the members.
    env.storeTo (a, b);
    detail::DynPairEnvelope::store (s10, a.detector[0].s1, b.detector[0].s1);
    detail::DynPairEnvelope::store (s20, a.detector[0].s2, b.detector[0].s2);
    detail::DynPairEnvelope::store (s11, a.detector[1].s1, b.detector[1].s1);
    detail::DynPairEnvelope::store (s21, a.detector[1].s2, b.detector[1].s2);
    a.finish (numSamples);
    b.finish (numSamples);
#endif
}

void Dyn::startLearning() noexcept
{
    // A repeated call keeps the counts gathered so far.
    if (learning)
        return;
    std::fill (std::begin (histogram), std::end (histogram), int64_t { 0 });
    learning = true;
}

int64_t Dyn::histogramTotal() const noexcept
{
    int64_t total = 0;
    for (auto c : histogram)
        total += c;
    return total;
}

// An empty histogram has a goal of 0, which the first bin already meets, so the result is -100 dB.
double Dyn::percentileLevelDb() const noexcept
{
    const int64_t total = histogramTotal();
    const double goal = 0.9 * static_cast<double> (total);
    int k = histogramBins;
    int64_t running = 0;
    for (int i = 0; i < histogramBins; ++i)
    {
        running += histogram[i];
        if (static_cast<double> (running) >= goal)
        {
            k = i;
            break;
        }
    }
    return k * 0.5 - 100.0;
}

bool Dyn::finishLearning (double& levelDb) noexcept
{
    if (! learning)
        return false;
    const int64_t total = histogramTotal();
    // Only samples above -80 dB are counted, so silence does not advance this: at 48000 Hz it
    // takes 144000 louder samples. Until then learning continues and levelDb is left untouched.
    if (static_cast<double> (total) < std::floor (3.0 * sampleRate))
        return false;
    learning = false;
    // Bins above 200 read as more than 0 dB, hence the upper limit.
    levelDb = std::clamp (percentileLevelDb(), -100.0, 0.0);
    return true;
}

double dynBlendTarget (double reductionDb) noexcept
{
    if (! std::isfinite (reductionDb))
        return 0.0;
    // A reduction of -4.5 dB gives 0.5; from -10.8 dB down the result stays at 1.2, and positive
    // input gives 0.
    return std::clamp (reductionDb / -9.0, 0.0, 1.2);
}
} // namespace brellin
