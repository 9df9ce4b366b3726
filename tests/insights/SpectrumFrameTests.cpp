#include "insights/SpectrumFrame.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

// The spectrum frame shared by the analysis thread and the reference loader.

namespace
{
struct FrameFixture
{
    vtc::SpectrumTransform transform;
    std::vector<float> ring = std::vector<float> (8192, 0.0f);
    std::vector<float> levels = std::vector<float> (4096, 0.0f);

    float run (int oldest = 0) { return vtc::spectrumFrame (ring, oldest, levels, transform); }

    // A sine of the given amplitude centred on FFT bin 'bin'.
    void sine (double bin, float amplitude)
    {
        for (int i = 0; i < 8192; ++i)
            ring[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * bin * i / 8192.0);
    }
};
} // namespace

TEST (SpectrumFrame, FullScaleBinCentredSineReadsZeroDb)
{
    for (const int bin : { 10, 100, 1000, 3000 })
    {
        FrameFixture f;
        f.sine (bin, 1.0f);
        const float rms = f.run();
        EXPECT_NEAR (f.levels[(size_t) bin], 0.0f, 0.01f) << "bin " << bin;
        // The Hann window's neighbours sit 6.02 dB down; two bins off almost
        // nothing is left.
        EXPECT_NEAR (f.levels[(size_t) bin - 1], -6.02f, 0.05f) << "bin " << bin;
        EXPECT_NEAR (f.levels[(size_t) bin + 1], -6.02f, 0.05f) << "bin " << bin;
        EXPECT_LT (f.levels[(size_t) bin + 3], -60.0f) << "bin " << bin;
        EXPECT_NEAR (rms, std::sqrt (0.5f), 1e-4f) << "bin " << bin;
    }
}

TEST (SpectrumFrame, LevelFollowsAmplitudeAndFloorsAtMinus140)
{
    struct Row { float amplitude; float expectedDb; };
    const Row rows[] = { { 0.5f, -6.0206f }, { 0.1f, -20.0f }, { 1.0e-3f, -60.0f } };
    for (const auto& r : rows)
    {
        FrameFixture f;
        f.sine (512, r.amplitude);
        f.run();
        EXPECT_NEAR (f.levels[512], r.expectedDb, 0.01f) << r.amplitude;
    }

    FrameFixture silent;
    EXPECT_EQ (silent.run(), 0.0f);
    for (const float l : silent.levels)
        ASSERT_EQ (l, -140.0f);
}

TEST (SpectrumFrame, RmsIsTakenBeforeWindowing)
{
    FrameFixture f;
    std::fill (f.ring.begin(), f.ring.end(), 0.25f);   // a constant: the window would halve its RMS
    EXPECT_NEAR (f.run(), 0.25f, 1e-6f);
}

TEST (SpectrumFrame, CopiesTheRingOldestFirst)
{
    // A click placed where the window is near its peak only when the ring is
    // read from its write position on.
    FrameFixture straight, wrapped;
    std::vector<float> signal (8192, 0.0f);
    for (int i = 0; i < 8192; ++i)
        signal[(size_t) i] = (i >= 4000 && i < 4200) ? 1.0f : 0.0f;

    straight.ring = signal;
    straight.run (0);

    const int oldest = 6000;   // ring[6000] is the oldest sample
    for (int i = 0; i < 8192; ++i)
        wrapped.ring[(size_t) ((oldest + i) % 8192)] = signal[(size_t) i];
    wrapped.run (oldest);

    for (int k = 0; k < 4096; ++k)
        ASSERT_FLOAT_EQ (wrapped.levels[(size_t) k], straight.levels[(size_t) k]) << "bin " << k;

    // The same ring read from position 0 gives a different frame.
    FrameFixture misread;
    misread.ring = wrapped.ring;
    misread.run (0);
    EXPECT_GT (std::abs (misread.levels[0] - straight.levels[0]), 1.0f);
}

TEST (SpectrumFrame, NonFiniteSampleGivesASilentFrame)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        FrameFixture f;
        f.sine (100, 1.0f);
        f.ring[4000] = bad;
        EXPECT_EQ (f.run(), 0.0f);
        for (const float l : f.levels)
            ASSERT_EQ (l, -140.0f);
    }
}

// The frame as JUCE's own FFT computes it (its portable engine here), with the
// magnitude of each bin taken by std::abs: the frames must match it to
// within float rounding.
namespace
{
std::vector<float> juceFrameMagnitudes (const std::vector<float>& ring)
{
    juce::dsp::FFT fft (13);
    juce::dsp::WindowingFunction<float> window (8192, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<float> work (16384, 0.0f);
    std::copy (ring.begin(), ring.end(), work.begin());
    window.multiplyWithWindowingTable (work.data(), 8192);
    fft.performFrequencyOnlyForwardTransform (work.data(), true);
    work.resize (4096);
    for (auto& v : work)
        v /= 2048.0f;
    return work;
}
} // namespace

TEST (SpectrumFrame, MatchesJuceTransformToFloatRounding)
{
    struct Case { const char* name; std::function<float (int)> sample; };
    std::mt19937 rng (3);
    std::normal_distribution<float> noise (0.0f, 0.3f);
    std::vector<float> noiseRing (8192);
    for (auto& v : noiseRing)
        v = noise (rng);
    const Case cases[] = {
        { "noise", [&] (int i) { return noiseRing[(size_t) i]; } },
        { "sine between bins", [] (int i) { return 0.8f * (float) std::sin (2.0 * 3.14159265358979 * 440.37 * i / 8192.0); } },
        { "quiet sine on a bin", [] (int i) { return 1.0e-4f * (float) std::sin (2.0 * 3.14159265358979 * 1000.0 * i / 8192.0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FrameFixture f;
        for (int i = 0; i < 8192; ++i)
            f.ring[(size_t) i] = c.sample (i);
        f.run();
        const auto reference = juceFrameMagnitudes (f.ring);
        const float peak = *std::max_element (reference.begin(), reference.end());
        for (int k = 0; k < 4096; ++k)
        {
            const float mine = std::pow (10.0f, f.levels[(size_t) k] / 20.0f);
            const float theirs = std::max (reference[(size_t) k], 1.0e-7f);   // the -140 dB floor
            // Every bin within float rounding of the largest (an FFT's error
            // is relative to the whole spectrum), and every bin within 40 dB
            // of the peak to 0.001 dB.
            ASSERT_NEAR (mine, theirs, 2.0e-6f * peak) << "bin " << k;
            if (theirs > 0.01f * peak)
            {
                ASSERT_NEAR (f.levels[(size_t) k], 20.0f * std::log10 (theirs), 0.001f) << "bin " << k;
            }
        }
    }
}

TEST (SpectrumFrame, LevelOfPowerAgreesWithTheLibraryLogarithm)
{
    // Powers over the whole float range a frame can meet, the floor edge and
    // the values that are not levels.
    std::mt19937 rng (5);
    std::uniform_real_distribution<double> exponent (-47.0, 127.9);
    std::vector<float> power;
    for (int i = 0; i < 100000; ++i)
        power.push_back ((float) std::exp2 (exponent (rng)));
    for (const float v : { 1.0e-14f, 1.0001e-14f, 0.5f, 1.0f, 1.4142135f, 1.4142137f, 0.70710677f, 3.4e38f })
        power.push_back (v);
    const float nonLevels[] = { 0.0f, -1.0f, 1.0e-30f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity() };
    for (const float v : nonLevels)
        power.push_back (v);

    std::vector<float> level (power.size());
    vtc::levelsOfPowers (power.data(), level.data(), (int) power.size());
    double worst = 0.0;
    for (size_t i = 0; i < power.size(); ++i)
    {
        const double p = power[i];
        const double expected = (p > 1.0e-14 && std::isfinite (p)) ? std::max (10.0 * std::log10 (p), -140.0) : -140.0;
        worst = std::max (worst, std::abs (level[i] - expected));
    }
    // Float rounding of a level up to 385 dB: a few units in the last place.
    EXPECT_LT (worst, 1.0e-4);
    for (size_t i = power.size() - std::size (nonLevels); i < power.size(); ++i)
        EXPECT_EQ (level[i], -140.0f);
}

TEST (SpectrumFrame, SignalFarBeyondFullScaleKeepsItsLevel)
{
    // Bin magnitudes whose float power would overflow still read their level.
    FrameFixture f;
    f.sine (100, 1.0e20f);
    f.run();
    EXPECT_NEAR (f.levels[100], 400.0f, 0.01f);
}

TEST (SpectrumFrame, PowersAreThePowersOfTheLevels)
{
    FrameFixture f;
    std::mt19937 rng (9);
    std::normal_distribution<float> noise (0.0f, 0.05f);
    for (int i = 0; i < 8192; ++i)
        f.ring[(size_t) i] = noise (rng) + 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 300.0 * i / 8192.0);
    f.ring[10] = 0.0f;
    std::vector<float> powers (4096, -1.0f);
    vtc::spectrumFrame (f.ring, 0, f.levels, f.transform, powers);
    for (int k = 0; k < 4096; ++k)
        ASSERT_NEAR (powers[(size_t) k], std::pow (10.0f, f.levels[(size_t) k] / 10.0f), 1.0e-5f * powers[(size_t) k]) << "bin " << k;

    // A silent frame: every power at the -140 dB floor.
    FrameFixture silent;
    vtc::spectrumFrame (silent.ring, 0, silent.levels, silent.transform, powers);
    for (const float p : powers)
        ASSERT_EQ (p, 1.0e-14f);
}
