#include "insights/SpectrumFrame.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

// The spectrum frame shared by the analysis thread and the reference loader.

namespace
{
struct FrameFixture
{
    juce::dsp::FFT fft { 13 };
    juce::dsp::WindowingFunction<float> window { 8192, juce::dsp::WindowingFunction<float>::hann, false };
    std::vector<float> ring = std::vector<float> (8192, 0.0f);
    std::vector<float> work = std::vector<float> (16384, 0.0f);
    std::vector<float> levels = std::vector<float> (4096, 0.0f);

    float run (int oldest = 0) { return vtc::spectrumFrame (ring, oldest, work, levels, fft, window); }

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
