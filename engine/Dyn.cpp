#include "Dyn.h"
#include "FastMath.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace brellin
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

double onePoleCoeff (double ms, double sampleRate) noexcept
{
    return 1.0 - std::exp (-1.0 / (ms * 0.001 * sampleRate));
}
} // namespace

void Dyn::reset() noexcept
{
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
    applySpeed (speedX);
}

void Dyn::applySpeed (double x) noexcept
{
    speedX = std::isfinite (x) ? std::clamp (x, 0.0, 1.0) : 0.5;
    fastShare = 1.0 - (1.0 - fastShareSlowest) * speedX;
    emphasisMaxDb = (1.0 - speedX) * 1.3;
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
    const double w = f < 10.0 ? twoPi * 10.0 / sampleRate
                              : twoPi * std::min (f, 0.49 * sampleRate) / sampleRate;
    const double c = std::cos (w);
    const double s = std::sin (w);

    if (detectorMode == 0)
    {
        const double alpha = s / 1.3333333333333333;
        const double n = 1.0 + alpha;
        const vtc::Coeffs bp { alpha / n, 0.0, -alpha / n, -2.0 * c / n, (1.0 - alpha) / n };
        detector[0].c = bp;
        detector[1].c = bp;
        return;
    }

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
    detector[1].c = vtc::Coeffs {};
}

double Dyn::process (const float* left, const float* right, int numSamples) noexcept
{
    double total = envFast + envSlow;
    const double slowShare = 1.0 - fastShare;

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
    constexpr double energyLearn = 0.99 * 4.9999e-9; // 10^((-80 - 3.0103) / 10) = 5.0000e-9, less 1 %

    // The running state is worked on in locals (registers) and stored back.
    vtc::Biquad d0 = detector[0], d1 = detector[1];
    double en = energy, ef = envFast, es = envSlow, f10 = follow10, f60 = follow60;
    const double relFast = releasePerSample * fastShare, relSlow = releasePerSample * slowShare;

    for (int i = 0; i < numSamples; ++i)
    {
        float mono = static_cast<float> ((static_cast<double> (left[i]) + static_cast<double> (right[i])) * 0.5);
        if (! std::isfinite (mono)) // the caller cleans its input; this keeps the detector sound on its own
            mono = 0.0f;
        const float y1 = static_cast<float> (d0.process (mono));
        const float y2 = static_cast<float> (d1.process (y1));
        const double v = static_cast<double> (y2) * static_cast<double> (y2);

        en += (v - en) * energyCoeff;
        const double e = en + 1e-20;

        double level = 0.0;
        bool haveLevel = false;
        if (learning && e > energyLearn)
        {
            level = 10.0 * vtc::fastmath::log10 (e) + 3.0103;
            haveLevel = true;
            if (level > -80.0)
            {
                const double nearest = std::floor (2.0 * (level + 100.0) + 0.5); // halves away from zero (positive here)
                const int bin = static_cast<int> (std::min (nearest, static_cast<double> (histogramBins - 1)));
                ++histogram[bin];
            }
        }

        double target = 0.0;
        if (active && e > energyBelow)
        {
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

        total = ef + es;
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
        const double emph = std::clamp (emphasis * (follow10 - follow60), -emphasisMaxDb, 0.0);
        reductionDb = std::max (total + emph, -(maxReductionDb + emphasisMaxDb));
    }

    detector[0].flushTiny();
    detector[1].flushTiny();
    return reductionDb;
}

void Dyn::startLearning() noexcept
{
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
    if (static_cast<double> (total) < std::floor (3.0 * sampleRate))
        return false;
    learning = false;
    levelDb = std::clamp (percentileLevelDb(), -100.0, 0.0);
    return true;
}

double dynBlendTarget (double reductionDb) noexcept
{
    if (! std::isfinite (reductionDb))
        return 0.0;
    return std::clamp (reductionDb / -9.0, 0.0, 1.2);
}
} // namespace brellin
