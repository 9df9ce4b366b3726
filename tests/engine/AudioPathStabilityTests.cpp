// Stability of the audio path: every cut the bands can be set to is a stable
// filter, and the processor stays finite and bounded on full-scale noise at
// settings where a high-shelf cut used to run away.
#include "AudioPathHarness.h"
#include "engine/BandDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>

using namespace pathtest;

namespace
{
// Largest pole radius of a section: the roots of z^2 + a1 z + a2.
double poleRadius (const vtc::Coeffs& c)
{
    const auto d = std::sqrt (std::complex<double> (c.a1 * c.a1 - 4.0 * c.a2));
    return std::max (std::abs ((-c.a1 + d) * 0.5), std::abs ((-c.a1 - d) * 0.5));
}

std::complex<double> response (const vtc::Coeffs& c, double w)
{
    const auto z1 = std::polar (1.0, -w);
    return (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1);
}

// +36 dBFS: the ceiling for any input up to full scale.
constexpr float outputCeiling = 63.0957f;
} // namespace

// Band 6 cut by 18.4 dB at 12 kHz with the narrowest trim: the shelf's corner
// sits at the design ceiling and the matched boost has both zeros outside the
// unit circle. The cut must still be stable, with exactly the reciprocal
// magnitude of the boost.
TEST (AudioPathStability, HighShelfCutAtTheTopOfTheBandIsStableAndTheBoostsReciprocal)
{
    for (double sr : { 44100.0, 48000.0 })
    {
        const auto cut = brellin::bandCoeffsHz (5, sr, 12000.0, -18.4, -1.0);
        const auto boost = brellin::bandCoeffsHz (5, sr, 12000.0, 18.4, -1.0);
        EXPECT_LT (poleRadius (cut), 1.0) << sr;
        for (double hz = 20.0; hz < 0.5 * sr; hz *= 1.25)
        {
            const double w = 2.0 * kPi * hz / sr;
            EXPECT_NEAR (std::abs (response (cut, w)) * std::abs (response (boost, w)), 1.0, 1e-9) << sr << " Hz " << hz;
        }
    }
}

// Every cut (main sections and the dynamic sections' -9 dB alike) of every
// band, frequency, width and rate is a stable section.
TEST (AudioPathStability, EveryCutDesignIsStable)
{
    for (double sr : { 8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int band = 0; band < 6; ++band)
            for (double lf = std::log2 (20.0); lf < std::log2 (20000.0); lf += 0.05)
                for (double gain = -20.0; gain < 0.0; gain += 0.2)
                    for (double width = -1.0; width <= 1.0001; width += 0.1)
                    {
                        const auto c = brellin::bandCoeffsHz (band, sr, std::exp2 (lf), gain, width);
                        const double r = poleRadius (c);
                        ASSERT_TRUE (std::isfinite (r) && r < 1.0)
                            << "rate " << sr << " band " << band + 1 << " Hz " << std::exp2 (lf) << " gain " << gain
                            << " width " << width << " radius " << r;
                    }
}

// The host check's failing settings, held still and played without bypass:
// full-scale noise at 44.1 kHz, mono, stays finite and under +36 dBFS.
TEST (AudioPathStability, FullScaleNoiseThroughCutHighShelfStaysBounded)
{
    VanticAudioProcessor p;
    ASSERT_TRUE (p.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));

    setBand (p, 0, "freq", 73.0f);
    setBand (p, 0, "gain", 17.8f);
    setBand (p, 0, "width", (float) std::log2 (1.12));
    setBand (p, 1, "freq", 35.0f);
    setBand (p, 1, "gain", -1.7f);
    setBand (p, 1, "width", (float) std::log2 (1.18));
    setBand (p, 2, "freq", 264.0f);
    setBand (p, 2, "gain", 0.4f);
    setBand (p, 2, "width", -1.0f);
    setBand (p, 3, "on", 0.0f);
    setBand (p, 4, "on", 0.0f);
    setBand (p, 5, "freq", 12000.0f);
    setBand (p, 5, "gain", -18.4f);
    setBand (p, 5, "width", -1.0f);
    setBand (p, 5, "on", 1.0f);
    for (int b : { 0, 2, 5 })
        setBand (p, b, "dyn", 1.0f);
    setBand (p, 0, "dthr", -100.0f);
    setBand (p, 2, "dthr", -99.9f);
    setBand (p, 5, "dthr", -33.9f);
    for (int b : { 0, 1, 2 })
        setBand (p, b, "dsens", 0.0f);
    setBand (p, 5, "dsens", 0.25f);
    setBand (p, 0, "dspeed", 0.9f);
    setParam (p, "hp_on", 0.0f);
    setParam (p, "lp_on", 1.0f);
    setParam (p, "lp_freq", 2000.0f);
    setParam (p, "input", 18.0f);
    setParam (p, "output", 15.2f);
    setParam (p, "link", 1.0f);
    setBypass (p, false);

    p.prepareToPlay (44100.0, 64);

    std::mt19937 rng (20261217u);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<std::vector<float>> chans (1, std::vector<float> (44100));
    for (auto& s : chans[0])
        s = dist (rng);
    render (p, chans, 64);

    for (size_t i = 0; i < chans[0].size(); ++i)
    {
        const float v = chans[0][i];
        ASSERT_TRUE (std::isfinite (v) && std::abs (v) < outputCeiling) << "sample " << i << " is " << v;
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (std::isfinite (p.bandFilters[5][ch].s1) && std::abs (p.bandFilters[5][ch].s1) < 1.0e3);
        EXPECT_TRUE (std::isfinite (p.bandFilters[5][ch].s2) && std::abs (p.bandFilters[5][ch].s2) < 1.0e3);
    }
}

// A narrow bell at 35 Hz rings with a 35 Hz tone at +20 dB, then its gain is
// switched once to -17 dB, in one-sample blocks at 192 kHz: the smoothed gain
// passes 0 dB while the band still rings, and each sample redesigns it. The
// passage must not kick the band's poles (close to z = 1 here) into a
// transient: either setting alone holds the tone's 0.3 within about 3.7.
// Once the gain settles at 0 dB the band is the identity again, with clear
// states, so the path skips it as before.
TEST (AudioPathStability, GainPassingZeroDbInOneSampleBlocksDoesNotKick)
{
    constexpr double sr = 192000.0;
    for (const auto& [from, to] : { std::pair { 20.0f, -17.0f }, { 20.0f, -12.0f }, { -17.0f, 20.0f } })
    {
        SCOPED_TRACE (juce::String (from) + " dB to " + juce::String (to) + " dB");
        VanticAudioProcessor p;
        setBand (p, 1, "freq", 35.0f);
        setBand (p, 1, "width", -1.0f);
        setBand (p, 1, "gain", from);
        p.prepareToPlay (sr, 1);

        auto ring = sine ((int) (0.25 * sr), sr, 35.0, 0.3);
        renderStereo (p, ring, 1);

        setBand (p, 1, "gain", to);
        auto after = sine ((int) (0.4 * sr), sr, 35.0, 0.3, 2.0 * kPi * 35.0 * 0.25);
        const auto out = renderStereo (p, after, 1);
        float peak = 0.0f;
        size_t peakAt = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (! (std::abs (out[i]) <= peak))
                peak = std::abs (out[i]), peakAt = i;
        EXPECT_LT (peak, 4.5f) << "at sample " << peakAt << " after the switch";

        // Back to 0 dB: settled, the identity with clear states.
        setBand (p, 1, "gain", 0.0f);
        renderStereo (p, silence ((int) (0.5 * sr)), 1);
        EXPECT_EQ (p.bandFilters[1][0].c, vtc::Coeffs {});
        EXPECT_EQ (p.bandFilters[1][0].s1, 0.0);
        EXPECT_EQ (p.bandFilters[1][0].s2, 0.0);
    }
}
