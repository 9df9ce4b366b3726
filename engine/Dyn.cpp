#include "Dyn.h"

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

    for (int i = 0; i < numSamples; ++i)
    {
        float mono = static_cast<float> ((static_cast<double> (left[i]) + static_cast<double> (right[i])) * 0.5);
        if (! std::isfinite (mono)) // the caller cleans its input; this keeps the detector sound on its own
            mono = 0.0f;
        const float y1 = static_cast<float> (detector[0].process (mono));
        const float y2 = static_cast<float> (detector[1].process (y1));
        const double v = static_cast<double> (y2) * static_cast<double> (y2);

        energy += (v - energy) * energyCoeff;
        const double level = 10.0 * std::log10 (energy + 1e-20) + 3.0103;

        if (learning && level > -80.0)
        {
            const double nearest = std::floor (2.0 * (level + 100.0) + 0.5); // halves away from zero (positive here)
            const int bin = static_cast<int> (std::min (nearest, static_cast<double> (histogramBins - 1)));
            ++histogram[bin];
        }

        const double target = (active && level > thresholdDb) ? -std::min (0.8 * (level - thresholdDb), maxReductionDb) : 0.0;

        const double t1 = target * fastShare;
        if (envFast > t1)
            envFast += (t1 - envFast) * fastAttackCoeff;
        else
            envFast = std::min (envFast + releasePerSample * fastShare, t1);

        const double t2 = target * slowShare;
        if (envSlow > t2)
            envSlow += (t2 - envSlow) * slowAttackCoeff;
        else
            envSlow = std::min (envSlow + releasePerSample * slowShare, t2);

        total = envFast + envSlow;
        follow10 += (total - follow10) * follow10Coeff;
        follow60 += (total - follow60) * follow60Coeff;
    }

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
