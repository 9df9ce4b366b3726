#pragma once

#include "engine/Biquad.h"

#include <cmath>
#include <cstdint>

// One band's dynamic detector and gain computer. Runs on the
// audio thread once per 16-sample sub-block; allocation-free and lock-free.
namespace brellin
{
struct Dyn
{
    // Constants.
    double attackFastMs = 1.0;
    double energyMs = 4.0;
    double emphasis = 0.4;
    double fastShareSlowest = 0.75;
    double attackSlowMs = 50.0;

    double sampleRate = 48000.0;

    // Speed-dependent values (recomputed by applySpeed).
    double speedX = 0.5;
    double fastShare = 0.875;
    double emphasisMaxDb = 0.65;
    double releasePerSample = 0.0;
    double fastAttackCoeff = 0.0;
    double slowAttackCoeff = 0.0;
    double energyCoeff = 0.0;
    double follow10Coeff = 0.0;
    double follow60Coeff = 0.0;

    double thresholdDb = -20.0;
    double maxReductionDb = 15.0;

    // Running state.
    double energy = 1e-12;
    double envFast = 0.0;
    double envSlow = 0.0;
    double follow10 = 0.0;
    double follow60 = 0.0;
    double reductionDb = 0.0;

    bool active = true;
    bool learning = false;
    int32_t detectorMode = 0; // 0 band-pass (bands 2..5), 1 low-pass (band 1), 2 high-pass (band 6)
    vtc::Biquad detector[2];

    static constexpr int histogramBins = 241;
    int64_t histogram[histogramBins] = {};

    // Energy bounds of the window in which process() needs the level in dB,
    // remembered for the threshold and cap they were made for.
    double boundsThresholdDb = 1.0e300;
    double boundsMaxReductionDb = 1.0e300;
    double energyBelow = 0.0;
    double energyAbove = 0.0;

    Dyn() noexcept { applySpeed (speedX); }

    // Running state to rest: energy 1e-12; detector states, envelopes,
    // followers and the reduction 0. Coefficients, histogram and the learning
    // flag are kept.
    void reset() noexcept;

    // prepareToPlay: store the rate, reset the running
    // state, clamp the speed to 0..1 and recompute every coefficient.
    void prepare (double newSampleRate) noexcept;

    // speedX = clamp(x, 0, 1); recompute the speed-dependent values and the
    // five time-constant coefficients.
    void applySpeed (double x) noexcept;

    // Detector tuning for band index 0..5 at frequency f Hz.
    // The detector states are kept.
    void tune (int band, double f) noexcept;

    // Runs the detector and gain computer over numSamples samples; returns the
    // reduction in dB (<= 0), also stored in reductionDb.
    double process (const float* left, const float* right, int numSamples) noexcept;

    // The detector's input sample: (left + right) / 2 rounded to single
    // precision, a non-finite result taken as 0.
    static float monoOf (float left, float right) noexcept
    {
        const auto mono = static_cast<float> ((static_cast<double> (left) + static_cast<double> (right)) * 0.5);
        return std::isfinite (mono) ? mono : 0.0f; // the caller cleans its input; this keeps the detector sound on its own
    }

    // process() from the detector's input samples (monoOf of each left and
    // right pair), for bands that share one input: the same result.
    double processMono (const float* mono, int numSamples) noexcept;

    // processMono on a and b from the same input, both bands in one pass
    // (two lanes of each instruction when both are active and neither is
    // learning; with `wide`, on a processor with AVX2, their four detector
    // sections share four lanes, and so do two samples' gain computers): the
    // same results to the bit as two processMono calls.
    static void processMonoPair (Dyn& a, Dyn& b, const float* mono, int numSamples, bool wide = true) noexcept;

    // Learning. startLearning clears the histogram and
    // sets the flag when not already learning. finishLearning: when the
    // histogram holds at least floor(3 sampleRate) counts, learning stops and
    // the 90th-percentile level in dB, clamped to -100..0, is written to
    // levelDb and true returned; otherwise false.
    void startLearning() noexcept;
    bool finishLearning (double& levelDb) noexcept;

    // The first bin whose running count reaches 0.9 of the total (241 if none)
    // as a level: k * 0.5 - 100 dB, not clamped.
    double percentileLevelDb() const noexcept;
    int64_t histogramTotal() const noexcept;

private:
    void updateBounds() noexcept;
    void runSamples (const float* mono, int numSamples) noexcept;
    // processMonoPair's loop in AVX2 (DynPairWide.cpp), when the processor
    // has it; bounds already updated.
    static void runPairWide (Dyn& a, Dyn& b, const float* mono, int numSamples) noexcept;
    double finish (int numSamples) noexcept;
    // The gain computer's target for an energy e between the two bounds.
    double targetAt (double e) const noexcept;
};

// Gain-computer threshold of a band: dthr + (0.5 - dsens) * 12 dB.
inline double dynThresholdDb (double dthr, double dsens) noexcept { return dthr + (0.5 - dsens) * 12.0; }

// The dynamic section's blend target from a reduction: clamp(dB / -9, 0, 1.2).
double dynBlendTarget (double reductionDb) noexcept;
} // namespace brellin
