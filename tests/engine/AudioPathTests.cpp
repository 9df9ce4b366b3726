// Smoothing, fades and the audio path through the processor: switch fades, link, bypass,
// COMPARE, HEAR, non-finite input, channel counts, sub-blocks, the FIFO feed,
// meters, the block timer and prepareToPlay's own figures.
#include "AudioPathHarness.h"
#include "engine/BandDesign.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

using namespace pathtest;

namespace
{
using VP = VanticAudioProcessor;

std::vector<float> constant (int n, float v) { return std::vector<float> ((size_t) n, v); }

std::vector<float> noise (int n, unsigned seed, float amp = 0.5f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amp, amp);
    std::vector<float> v ((size_t) n);
    for (auto& s : v)
        s = dist (rng);
    return v;
}
} // namespace

// A band switched off at 48 kHz fades out linearly over 480 samples; after
// that the signal passes unchanged and the band's states are cleared.
TEST (AudioPathFades, BandSwitchedOffFadesLinearlyOver10ms)
{
    VP p;
    setBand (p, 0, "gain", 12.0f); // low shelf: DC gain 10^(12/20)
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, constant (48000, 0.1f), 512); // fades settled, shelf at steady state

    const float v = 0.1f * (float) std::pow (10.0, 12.0 / 20.0);
    setBand (p, 0, "on", 0.0f);
    const auto out = renderStereo (p, constant (600, 0.1f), 16);
    for (int k = 0; k < 600; ++k)
    {
        const double fade = std::max (0.0, 1.0 - (k + 1) / 480.0);
        EXPECT_NEAR (out[(size_t) k], 0.1 + fade * (v - 0.1), 2e-5) << k;
    }
    EXPECT_EQ (out[479], 0.1f);
    EXPECT_EQ (out[599], 0.1f);
    EXPECT_EQ (p.bandFade[0], 0.0f);
    EXPECT_EQ (p.bandFilters[0][0].s1, 0.0);
    EXPECT_EQ (p.bandFilters[0][1].s2, 0.0);
}

TEST (AudioPathFades, SwitchesReachTheirEndsInExactlyTheirTimes)
{
    for (double sr : { 44100.0, 48000.0, 96000.0 })
    {
        VP p;
        setBand (p, 2, "on", 0.0f);
        p.prepareToPlay (sr, 512);
        renderStereo (p, silence (4096), 512);
        ASSERT_EQ (p.bandFade[2], 0.0f);
        ASSERT_EQ (p.hpFade, 0.0f);

        const int fast = (int) std::lround (0.01 * sr);
        const int slow = (int) std::lround (0.02 * sr);
        setBand (p, 2, "on", 1.0f);
        setParam (p, "hp_on", 1.0f);
        setParam (p, "lp_on", 1.0f);
        p.hearOn = true;
        p.compareOn = true;
        renderStereo (p, silence (fast - 1), 4096);
        EXPECT_LT (p.bandFade[2], 1.0f);
        EXPECT_LT (p.hpFade, 1.0f);
        EXPECT_LT (p.lpFade, 1.0f);
        renderStereo (p, silence (1), 1);
        EXPECT_EQ (p.bandFade[2], 1.0f) << sr;
        EXPECT_EQ (p.hpFade, 1.0f) << sr;
        EXPECT_EQ (p.lpFade, 1.0f) << sr;
        EXPECT_LT (p.hearFade, 1.0f);
        renderStereo (p, silence (slow - fast - 1), 4096);
        EXPECT_LT (p.hearFade, 1.0f);
        EXPECT_LT (p.compareFade, 1.0f);
        renderStereo (p, silence (1), 1);
        EXPECT_EQ (p.hearFade, 1.0f) << sr;
        EXPECT_EQ (p.compareFade, 1.0f) << sr;
    }
}

TEST (AudioPathFades, HighPassOffPassesUnchangedAndClearsItsStates)
{
    VP p;
    setParam (p, "hp_on", 1.0f);
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, noise (4800, 1), 512);
    EXPECT_NE (p.hpFilters[0].s1, 0.0);
    setParam (p, "hp_on", 0.0f);
    auto in = noise (1000, 2);
    const auto out = renderStereo (p, in, 512);
    for (int k = 480; k < 1000; ++k)
        EXPECT_EQ (out[(size_t) k], in[(size_t) k]);
    EXPECT_EQ (p.hpFilters[0].s1, 0.0);
    EXPECT_EQ (p.hpFilters[1].s2, 0.0);
    // Switching a pass filter on or off redesigns nothing.
    const auto before = p.hpFilters[0].c;
    setParam (p, "hp_on", 1.0f);
    renderStereo (p, silence (64), 64);
    EXPECT_EQ (p.hpFilters[0].c, before);
}

// A gain-only change redesigns the main section, not the dynamic one; a
// frequency glide is exponential in Hz with 30 ms and redesigns until the
// smoother snaps, the last design being the target's.
TEST (AudioPathSmoothing, GlidesAndRedesigns)
{
    VP p;
    setBand (p, 2, "dyn", 1.0f);
    setBand (p, 2, "freq", 400.0f);
    setBand (p, 2, "gain", 3.0f);
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, silence (512), 512);
    const auto dynBefore = p.dynFilters[2][0].c;
    const auto mainBefore = p.bandFilters[2][0].c;

    setBand (p, 2, "gain", 9.0f);
    renderStereo (p, silence (16), 16);
    EXPECT_NE (p.bandFilters[2][0].c, mainBefore);
    EXPECT_EQ (p.dynFilters[2][0].c, dynBefore);

    // 400 -> 800 Hz: log2 frequency glides with a 30 ms time constant.
    setBand (p, 2, "freq", 800.0f);
    renderStereo (p, silence (480), 16); // 30 sub-blocks: 1440 / 48 ms... 10 ms
    const double expectedLog2 = std::log2 (800.0) + (std::log2 (400.0) - std::log2 (800.0)) * std::exp (-480.0 / (0.03 * 48000.0));
    EXPECT_NEAR (p.bandSmooth[2][0].current, expectedLog2, 1e-9);
    EXPECT_NE (p.dynFilters[2][0].c, dynBefore); // a frequency move redesigns the dynamic section

    renderStereo (p, silence (48000), 512);
    EXPECT_FALSE (p.bandSmooth[2][0].isMoving());
    const double hz = p.rawParams[VP::rawBand (2, VP::bandFreq)]->load();
    EXPECT_EQ (p.bandFilters[2][0].c, brellin::bandCoeffsHz (2, 48000.0, std::exp2 (std::log2 (hz)), 9.0, 0.0));
    EXPECT_EQ (p.dynFilters[2][1].c, brellin::bandCoeffsHz (2, 48000.0, std::exp2 (std::log2 (hz)), -9.0, 0.0));
}

TEST (AudioPathGains, LinkTakesBackTheInputGain)
{
    for (bool link : { true, false })
    {
        VP p;
        setParam (p, "link", link ? 1.0f : 0.0f);
        setParam (p, "input", 6.0f);
        setParam (p, "output", 0.0f);
        p.prepareToPlay (48000.0, 512);
        renderStereo (p, constant (48000, 0.1f), 512);
        const double expectedOut = link ? std::pow (10.0, -6.0 / 20.0) : 1.0;
        EXPECT_NEAR (p.outputGain.current, expectedOut, 1e-12);
        EXPECT_NEAR (p.inputGain.current, std::pow (10.0, 6.0 / 20.0), 1e-12);
        const auto out = renderStereo (p, constant (64, 0.1f), 64);
        EXPECT_NEAR (out[63], 0.1 * std::pow (10.0, 6.0 / 20.0) * expectedOut, 1e-6);
    }
}

TEST (AudioPathGains, OutputGainGlidesFromUnityAfterPrepare)
{
    VP p;
    setParam (p, "link", 0.0f);
    setParam (p, "output", -12.0f);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.outputGain.current, 1.0);
    const auto out = renderStereo (p, constant (960, 0.5f), 960);
    EXPECT_NEAR (out[0], 0.5 * (std::pow (10.0, -12.0 / 20.0) + (1.0 - std::pow (10.0, -12.0 / 20.0)) * std::exp (-1.0 / 960.0)), 1e-6);
    EXPECT_NEAR (out[959], 0.5 * (std::pow (10.0, -12.0 / 20.0) + (1.0 - std::pow (10.0, -12.0 / 20.0)) * std::exp (-1.0)), 1e-6);
}

TEST (AudioPathBypass, SettledBypassIsTheRawInput)
{
    VP p;
    setParam (p, "input", 12.0f);
    setParam (p, "link", 0.0f);
    setBand (p, 3, "gain", 10.0f);
    setParam (p, "hp_on", 1.0f);
    p.soloCoeffs = brellin::bandCoeffsHz (2, 48000.0, 400.0, 12.0, 0.0);
    p.soloGain = 4.0f;
    p.soloVersion++;
    p.hearOn = true;
    p.compareOn = true;
    p.matchDb = -3.0f;
    setBypass (p, true);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.bypassMix.current, 1.0);
    auto in = noise (4096, 3);
    const auto out = renderStereo (p, in, 512);
    EXPECT_EQ (std::memcmp (in.data(), out.data(), in.size() * sizeof (float)), 0);

    // Off: a 10 ms one-pole back to the processed signal.
    setBypass (p, false);
    renderStereo (p, silence (480), 480);
    EXPECT_NEAR (p.bypassMix.current, std::exp (-1.0), 1e-9);
    setBypass (p, true);
    renderStereo (p, silence (48000), 512);
    EXPECT_EQ (p.bypassMix.current, 1.0);
    auto in2 = noise (1000, 4);
    const auto out2 = renderStereo (p, in2, 100);
    EXPECT_EQ (std::memcmp (in2.data(), out2.data(), in2.size() * sizeof (float)), 0);
}

TEST (AudioPathCompare, SettledCompareIsTheInputAfterInputGainMatched)
{
    for (float matchDb : { 0.0f, -6.0f })
    {
        VP p;
        setParam (p, "input", 4.0f);
        setBand (p, 2, "gain", 12.0f);
        setBand (p, 5, "gain", -9.0f);
        setParam (p, "lp_on", 1.0f);
        setParam (p, "lp_freq", 3000.0f);
        p.matchDb = matchDb;
        p.compareOn = true;
        p.prepareToPlay (48000.0, 512);
        EXPECT_EQ (p.compareFade, 1.0f);
        renderStereo (p, noise (48000, 5), 512);
        auto in = noise (2048, 6);
        const auto out = renderStereo (p, in, 512);
        const double g = std::pow (10.0, 4.0 / 20.0) * std::pow (10.0, matchDb / 20.0);
        for (size_t k = 0; k < in.size(); ++k)
            ASSERT_NEAR (out[k], in[k] * g, 2e-6) << k;
    }
}

TEST (AudioPathHear, SoloIsGainedAndClipped)
{
    VP p;
    p.prepareToPlay (48000.0, 512);
    {
        const juce::SpinLock::ScopedLockType sl (p.soloLock);
        p.soloCoeffs = vtc::Coeffs {}; // identity: the solo is the signal itself
        p.soloGain = 10.0f;
    }
    p.soloVersion++;
    p.hearOn = true;
    renderStereo (p, silence (2048), 512);
    EXPECT_EQ (p.soloApplied, p.soloVersion.load());
    EXPECT_EQ (p.hearFade, 1.0f);
    auto in = sine (4800, 48000.0, 1000.0, 0.5);
    const auto out = renderStereo (p, in, 512);
    float peak = 0.0f;
    for (size_t k = 0; k < in.size(); ++k)
    {
        EXPECT_NEAR (out[k], std::clamp (in[k] * 10.0f, -1.0f, 1.0f), 1e-6) << k;
        peak = std::max (peak, std::abs (out[k]));
    }
    EXPECT_EQ (peak, 1.0f);
}

TEST (AudioPathHear, HandOverWaitsForTheLockAndNeverBlocks)
{
    VP p;
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, silence (64), 64);
    EXPECT_EQ (p.soloApplied, 0); // the version at construction, copied once
    const auto coeffs = brellin::bandCoeffsHz (3, 48000.0, 1500.0, 6.0, 0.0);
    p.soloLock.enter();
    p.soloCoeffs = coeffs;
    p.soloVersion++;
    renderStereo (p, silence (64), 64); // lock busy: not copied, no wait
    EXPECT_EQ (p.soloApplied, 0);
    EXPECT_NE (p.soloFilters[0].c, coeffs);
    p.soloLock.exit();
    renderStereo (p, silence (64), 64);
    EXPECT_EQ (p.soloApplied, 1);
    for (const auto& f : p.soloFilters)
        EXPECT_EQ (f.c, coeffs);
    // prepareToPlay asks for a fresh copy.
    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.soloApplied, -1);
}

TEST (AudioPathFaults, NanInputBecomesZero)
{
    for (bool bypass : { false, true })
    {
        VP p;
        setBand (p, 2, "gain", 6.0f);
        setBypass (p, bypass);
        p.prepareToPlay (48000.0, 512);
        auto in = sine (2048, 48000.0, 440.0, 0.5);
        in[1000] = std::numeric_limits<float>::quiet_NaN();
        in[1001] = std::numeric_limits<float>::infinity();
        const auto out = renderStereo (p, in, 512);
        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));
        if (bypass)
        {
            EXPECT_EQ (out[1000], 0.0f);
            EXPECT_EQ (out[1001], 0.0f);
        }
    }
    // Without any filter, the NaN sample itself is output as 0.
    VP q;
    q.prepareToPlay (48000.0, 512);
    auto in = sine (1024, 48000.0, 440.0, 0.5);
    in[500] = std::numeric_limits<float>::quiet_NaN();
    const auto out = renderStereo (q, in, 512);
    EXPECT_EQ (out[500], 0.0f);
    EXPECT_EQ (out[501], in[501]);
}

TEST (AudioPathFaults, NonFiniteOutputClearsStatesAndRecovers)
{
    VP p, ref;
    for (auto* q : { &p, &ref })
    {
        setParam (*q, "input", 18.0f);
        setParam (*q, "link", 0.0f);
        setBand (*q, 3, "gain", 12.0f);
        setBand (*q, 3, "dyn", 1.0f);
        q->prepareToPlay (48000.0, 512);
    }
    auto in = noise (48000, 8);
    auto inRef = in;
    in[10000] = 3.0e38f; // finite, but 3e38 * 8 overflows
    const auto out = renderStereo (p, in, 512);
    const auto outRef = renderStereo (ref, inRef, 512);
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));
    // Half a second later the two have forgotten the difference.
    for (size_t k = 36000; k < 48000; ++k)
        ASSERT_NEAR (out[k], outRef[k], 1e-4) << k;
}

TEST (AudioPathFaults, NanInASmootherDoesNotFreezeIt)
{
    VP p;
    setParam (p, "input", -6.0f);
    setParam (p, "link", 0.0f);
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, silence (512), 512);
    p.inputGain.current = std::numeric_limits<double>::quiet_NaN();
    p.bandSmooth[2][1].current = std::numeric_limits<double>::quiet_NaN();
    p.matchGain.current = std::numeric_limits<double>::quiet_NaN();
    const auto out = renderStereo (p, constant (512, 0.5f), 512);
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_NEAR (out[511], 0.5 * std::pow (10.0, -6.0 / 20.0), 1e-6);
    EXPECT_EQ (p.bandSmooth[2][1].current, 0.0);
    EXPECT_TRUE (std::isfinite (p.matchGain.current));
}

TEST (AudioPathChannels, MonoBufferAndMonoLayout)
{
    // A one-channel buffer on the stereo processor, and a mono-bus processor.
    for (bool monoLayout : { false, true })
    {
        VP p, ref;
        for (auto* q : { &p, &ref })
        {
            setBand (*q, 3, "gain", 6.0f);
            setBand (*q, 3, "dyn", 1.0f);
            setBand (*q, 3, "dthr", -40.0f);
        }
        if (monoLayout)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (p.setBusesLayout (mono));
        }
        p.prepareToPlay (48000.0, 512);
        ref.prepareToPlay (48000.0, 512);
        p.displayOn = true;
        ref.displayOn = true;

        auto in = sine (9600, 48000.0, 1500.0, 0.3);
        std::vector<std::vector<float>> one { in };
        render (p, one, 512);
        const auto stereoOut = renderStereo (ref, in, 512);
        // The detectors see the mono input as both channels: the same as a
        // stereo buffer with identical channels.
        for (size_t k = 0; k < in.size(); ++k)
            ASSERT_EQ (one[0][k], stereoOut[k]) << k;
        EXPECT_EQ (p.dynGainDb[3].load(), ref.dynGainDb[3].load());
        EXPECT_LT (p.dynGainDb[3].load(), -1.0f);
        // The FIFO streams carry it unscaled (mono: divided by one channel).
        const int w = p.fifoWrite.load();
        EXPECT_EQ (w, 9600);
        EXPECT_EQ (p.fifoPre[5000], in[5000]);
        EXPECT_EQ (p.fifoPost[5000], ref.fifoPost[5000]);
    }
}

TEST (AudioPathChannels, ExtraChannelsAreSilenced)
{
    VP p;
    setBand (p, 2, "gain", 6.0f);
    p.prepareToPlay (48000.0, 512);
    std::vector<std::vector<float>> four (4, noise (2048, 9));
    render (p, four, 512);
    for (int c : { 2, 3 })
        for (float v : four[(size_t) c])
            ASSERT_EQ (v, 0.0f);
    EXPECT_EQ (four[0], four[1]); // same input on both processed channels
}

// A block of 100 samples runs as six sub-blocks of 16 and one of 4: the same
// as seven host blocks of those sizes, and not the same as 4 then 96.
TEST (AudioPathSubBlocks, HundredSamplesAreSixSixteensAndAFour)
{
    const auto setUp = [] (VP& q)
    {
        setBand (q, 3, "dyn", 1.0f);
        setBand (q, 3, "dthr", -50.0f);
        q.prepareToPlay (48000.0, 512);
        q.displayOn = true;
        renderStereo (q, sine (4800, 48000.0, 1500.0, 0.3), 512);
        setBand (q, 2, "freq", 900.0f); // a glide during the block
        setBand (q, 2, "gain", 8.0f);
    };
    VP a, b, c;
    setUp (a);
    setUp (b);
    setUp (c);
    const auto in = sine (100, 48000.0, 1500.0, 0.3, 1.0);

    std::vector<std::vector<float>> A { in, in };
    render (a, A, 100);

    std::vector<std::vector<float>> B { in, in };
    {
        juce::MidiBuffer midi;
        int start = 0;
        for (int n : { 16, 16, 16, 16, 16, 16, 4 })
        {
            float* ptrs[2] = { B[0].data() + start, B[1].data() + start };
            juce::AudioBuffer<float> buf (ptrs, 2, n);
            b.processBlock (buf, midi);
            start += n;
        }
    }
    std::vector<std::vector<float>> C { in, in };
    {
        juce::MidiBuffer midi;
        int start = 0;
        for (int n : { 4, 96 })
        {
            float* ptrs[2] = { C[0].data() + start, C[1].data() + start };
            juce::AudioBuffer<float> buf (ptrs, 2, n);
            c.processBlock (buf, midi);
            start += n;
        }
    }
    EXPECT_EQ (A[0], B[0]);
    EXPECT_EQ (A[1], B[1]);
    EXPECT_EQ (a.dynGainDb[3].load(), b.dynGainDb[3].load());
    EXPECT_EQ (a.bandSmooth[2][0].current, b.bandSmooth[2][0].current);
    EXPECT_NE (A[0], C[0]);
    EXPECT_EQ (a.fifoWrite.load(), 4800 + 100);
}

TEST (AudioPathFeed, FifoIsFedOnlyWhenSomebodyListens)
{
    VP p;
    setParam (p, "input", 6.0f);
    setParam (p, "link", 0.0f);
    setBand (p, 2, "gain", 6.0f);
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, noise (1000, 10), 100);
    EXPECT_EQ (p.fifoWrite.load(), 0);

    p.displayOn = true;
    auto inL = noise (1000, 11);
    auto inR = noise (1000, 12);
    std::vector<std::vector<float>> chans { inL, inR };
    render (p, chans, 100);
    EXPECT_EQ (p.fifoWrite.load(), 1000);
    const float gin = (float) std::pow (10.0, 6.0 / 20.0);
    for (int k = 0; k < 1000; ++k)
    {
        EXPECT_NEAR (p.fifoPre[(size_t) k], (inL[(size_t) k] * gin + inR[(size_t) k] * gin) / 2.0f, 1e-6);
        EXPECT_NEAR (p.fifoPost[(size_t) k], (chans[0][(size_t) k] + chans[1][(size_t) k]) / 2.0f, 1e-6);
    }
    p.displayOn = false;
    p.listenState = 1;
    renderStereo (p, silence (100), 100);
    EXPECT_EQ (p.fifoWrite.load(), 1100);
    p.listenState = 2;
    renderStereo (p, silence (100), 100);
    EXPECT_EQ (p.fifoWrite.load(), 1100);
    // A band with DYN on (and the band on) feeds it; DYN on a band that is off does not.
    setBand (p, 4, "dyn", 1.0f);
    setBand (p, 4, "on", 0.0f);
    renderStereo (p, silence (100), 100);
    EXPECT_EQ (p.fifoWrite.load(), 1100);
    setBand (p, 4, "on", 1.0f);
    renderStereo (p, silence (100), 100);
    EXPECT_EQ (p.fifoWrite.load(), 1200);
}

TEST (AudioPathFeed, FullFifoDropsAndTheAudioGoesOn)
{
    VP p;
    p.prepareToPlay (48000.0, 512);
    // The analysis worker would drain the FIFO between two sub-blocks and make
    // room for more (seen on a loaded machine): this test holds it full.
    ASSERT_TRUE (p.stopThread (3000));
    p.displayOn = true;
    p.fifoRead = 0;
    p.fifoWrite = 65530;
    auto in = noise (64, 13);
    const auto out = renderStereo (p, in, 64);
    EXPECT_EQ (p.fifoWrite.load(), 65535); // 5 stored, the rest dropped
    EXPECT_EQ (std::memcmp (in.data(), out.data(), in.size() * sizeof (float)), 0);
    EXPECT_EQ (p.fifoPre[65534], in[4]);
}

TEST (AudioPathMeters, PeaksAreRunningMaxima)
{
    VP p;
    setParam (p, "input", 6.0f);
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, silence (48000), 512); // the output gain's glide from unity is over
    EXPECT_EQ (p.outputPeak.exchange (0.0f), 0.0f);
    auto in = constant (512, 0.25f);
    in[100] = -0.5f;
    renderStereo (p, in, 512);
    EXPECT_NEAR (p.inputPeak.load(), 0.5f * (float) std::pow (10.0, 6.0 / 20.0), 1e-6);
    EXPECT_NEAR (p.outputPeak.load(), 0.5f, 1e-6); // link takes the input gain back
    const float taken = p.inputPeak.exchange (0.0f);
    EXPECT_GT (taken, 0.0f);
    renderStereo (p, constant (512, 0.1f), 512);
    EXPECT_NEAR (p.inputPeak.load(), 0.1f * (float) std::pow (10.0, 6.0 / 20.0), 1e-6);
}

TEST (AudioPathTimer, EveryBlockIsCountedEvenEmptyOnes)
{
    VP p;
    p.prepareToPlay (48000.0, 512);
    const int before = p.audioStats.blocks.load();
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);
    EXPECT_EQ (p.audioStats.blocks.load(), before + 1);
    EXPECT_EQ (p.audioStats.blockSize.load(), 0);
    renderStereo (p, silence (480), 480);
    EXPECT_EQ (p.audioStats.blocks.load(), before + 2);
    EXPECT_EQ (p.audioStats.blockSize.load(), 480);
    EXPECT_NEAR (p.audioStats.budgetUs.load(), 10000.0f, 0.01f);
    EXPECT_NE (p.lastBlockStart, 0);
    EXPECT_GE (p.trace->blocks.load(), 1);
}

TEST (AudioPathPrepare, AnalyserBinMap)
{
    VP p;
    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.analyserTopBin.load(), 3715);
    EXPECT_EQ (p.analyserBins[0].load(), 4); // 20 Hz * 8192 / 44100 = 3.7
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.analyserTopBin.load(), 3413);
    EXPECT_EQ (p.analyserBins[511].load(), (int) std::round (20.0 * std::pow (1000.0, 511.0 / 512.0) * 8192.0 / 48000.0));
    p.prepareToPlay (8000.0, 512);
    EXPECT_EQ (p.analyserTopBin.load(), 4095);
    EXPECT_TRUE (p.matchResetRequest.load());
    EXPECT_EQ (p.sampleRate.load(), 8000.0);
}

// With AVX the processor runs consecutive filter sections, and the two
// dynamic bands' detector sections, two at a time in four lanes. That must
// sound exactly as the two-lane path does: the same output to the bit while
// bands glide, a band and the low-pass fade out and back in (their stages
// leave the pairing while they fade, and a section is left over for HEAR),
// DYN bands cut and HEAR fades in and out, in host blocks that leave short
// sub-blocks.
TEST (AudioPathWide, FourLanesSoundExactlyAsTwo)
{
    VP wide, narrow;
    narrow.useWide = false;
    for (auto* q : { &wide, &narrow })
    {
        const float gains[6] = { 4.0f, -3.0f, 6.0f, -5.0f, 3.0f, 2.5f };
        for (int b = 0; b < 6; ++b)
            setBand (*q, b, "gain", gains[b]);
        setParam (*q, "hp_on", 1.0f);
        setParam (*q, "lp_on", 1.0f);
        for (int b : { 1, 4 })
        {
            setBand (*q, b, "dyn", 1.0f);
            setBand (*q, b, "dthr", -45.0f);
        }
        q->prepareToPlay (48000.0, 512);
    }

    const auto in = noise (48000, 11, 0.4f);
    std::vector<std::vector<float>> outs[2];
    int index = 0;
    for (auto* q : { &wide, &narrow })
    {
        std::vector<std::vector<float>> chans { in, noise (48000, 12, 0.4f) };
        juce::MidiBuffer midi;
        const int blockSizes[] = { 512, 100, 37, 256, 1, 333 };
        for (int start = 0, k = 0; start < 48000; ++k)
        {
            const int n = std::min (blockSizes[k % 6], 48000 - start);
            // Scenes, at the same samples for both processors.
            if (k == 10)
            {
                setBand (*q, 2, "freq", 1800.0f); // glides
                setBand (*q, 0, "width", 3.0f);
                setParam (*q, "hp_freq", 200.0f);
            }
            if (k == 20)
                setBand (*q, 3, "on", 0.0f); // fades out, then stays out of the chain
            if (k == 40)
                setBand (*q, 3, "on", 1.0f);
            if (k == 50)
                setParam (*q, "lp_on", 0.0f); // the low-pass fades out: an odd number of sections before HEAR
            if (k == 60)
            {
                {
                    const juce::SpinLock::ScopedLockType sl (q->soloLock);
                    q->soloCoeffs = brellin::bandCoeffsHz (2, 48000.0, 1000.0, 9.0, 0.5);
                    q->soloGain = 2.0f;
                }
                q->soloVersion++;
                q->hearOn = true;
            }
            if (k == 80)
                q->hearOn = false;
            if (k == 100)
                setParam (*q, "lp_on", 1.0f);
            float* ptrs[2] = { chans[0].data() + start, chans[1].data() + start };
            juce::AudioBuffer<float> buf (ptrs, 2, n);
            q->processBlock (buf, midi);
            start += n;
        }
        outs[index++] = chans;
    }
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ (std::memcmp (&outs[0][(size_t) ch][i], &outs[1][(size_t) ch][i], sizeof (float)), 0)
                << "channel " << ch << " sample " << i << ": " << outs[0][(size_t) ch][i] << " against " << outs[1][(size_t) ch][i];
    // The scenes did what they say.
    EXPECT_LT (wide.dynGainDb[1].load() + wide.dynGainDb[4].load(), 0.0f);
    EXPECT_EQ (wide.bandFade[3], 1.0f);
    EXPECT_EQ (wide.lpFade, 1.0f);
    EXPECT_EQ (wide.hearFade, 0.0f);
}
