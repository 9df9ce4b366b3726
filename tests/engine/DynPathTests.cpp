// The dynamic bands through the processor: the per-sub-block set-up, the shared speed
// of band 1, learning and its publication, DYN in the sound, and the faults.
#include "AudioPathHarness.h"
#include "engine/BandDesign.h"

#include <gtest/gtest.h>

#include <limits>

using namespace pathtest;

namespace
{
using VP = VanticAudioProcessor;

// Band 4 (index 3) dynamic at 1500 Hz with the given threshold.
void dynBand4 (VP& p, float dthr, float dsens = 0.5f)
{
    setBand (p, 3, "dyn", 1.0f);
    setBand (p, 3, "freq", 1500.0f);
    setBand (p, 3, "dthr", dthr);
    // The default sensitivity of 0.5 shifts nothing, so the detector's threshold is then dthr
    // itself.
    setBand (p, 3, "dsens", dsens);
}
} // namespace

TEST (DynPath, SteadyStateAndRelease)
{
    struct Row { float overDb; float speed; double expected; };
    // The settled cut is 0.8 times the overshoot, capped at 9 dB: 10 dB over gives -8, while 20 dB
    // over would give -16 and stops at -9. Speed must not change it, only the release measured
    // further down.
    for (const auto& row : { Row { 10.0f, 0.5f, -8.0 }, Row { 20.0f, 0.5f, -9.0 }, Row { 10.0f, 1.0f, -8.0 }, Row { 10.0f, 0.0f, -8.0 } })
    {
        SCOPED_TRACE (row.overDb);
        VP p;
        dynBand4 (p, -30.0f);
        // The speed goes to band 1 although band 4 is under test, because band 1's setting serves
        // every dynamic band.
        setBand (p, 0, "dspeed", row.speed);
        p.prepareToPlay (48000.0, 512);
        const double amp = std::pow (10.0, (-30.0 + row.overDb) / 20.0);
        renderStereo (p, sine (96000, 48000.0, 1500.0, amp), 512);
        EXPECT_NEAR (p.dynGainDb[3].load(), row.expected, 0.1);
        EXPECT_TRUE (p.dynActive[3]);
        // The blend is the reduction as a share of the full 9 dB cut, so -8 dB gives about 0.89.
        EXPECT_NEAR (p.dynBlend[3], row.expected / -9.0, 0.02);

        // Release: linear in dB at 24 * 0.21666^(1 - speed) dB per second.
        renderStereo (p, silence (4800), 512);
        const double a = p.dynGainDb[3].load();
        renderStereo (p, silence (4800), 512);
        const double b = p.dynGainDb[3].load();
        const double rate = 24.0 * std::pow (0.21666666666666667, 1.0 - row.speed);
        EXPECT_NEAR ((b - a) / 0.1, rate, 0.03 * rate);
    }
}

TEST (DynPath, TheCutIsHeard)
{
    VP p;
    dynBand4 (p, -40.0f);
    p.prepareToPlay (48000.0, 512);
    auto out = renderStereo (p, sine (96000, 48000.0, 1500.0, 0.1), 512); // -20 dB: 20 dB over
    double peak = 0.0;
    // The early samples are skipped because the cut is still deepening there. With 32 samples to a
    // cycle, the largest sample is within 0.05 dB of the true peak.
    for (size_t k = 90000; k < out.size(); ++k)
        peak = std::max (peak, (double) std::abs (out[k]));
    // Blend about 1: close to the -9 dB section at its centre.
    EXPECT_NEAR (20.0 * std::log10 (peak / 0.1), -9.0, 0.3);
}

TEST (DynPath, SetUpRunsBeforeUpdateFiltersInEachSubBlock)
{
    // One 16-sample block of a loud signal: the detector's reduction of this
    // sub-block already drives this sub-block's blend.
    VP p;
    dynBand4 (p, -60.0f);
    p.prepareToPlay (48000.0, 16);
    renderStereo (p, sine (16, 48000.0, 1500.0, 1.0), 16);
    EXPECT_LT (p.dynGainDb[3].load(), 0.0f);
    // The blend started this sub-block at 0 and has already moved. Had the filters been updated
    // before the detector was set up, it would still be 0 after a single sub-block.
    EXPECT_GT (p.dynBlend[3], 0.0f);
    EXPECT_EQ (p.dynBlendStart[3], 0.0f);
}

TEST (DynPath, OnlyBandOnesSpeedCounts)
{
    VP p;
    dynBand4 (p, -30.0f);
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, silence (512), 512);
    // speedX is 1 minus the speed setting, so the default of 0.5 reads 0.5 here and band 1's 0.9
    // reads 0.1 at the end.
    EXPECT_DOUBLE_EQ (p.dyn[3].speedX, 0.5);
    setBand (p, 2, "dspeed", 0.9f);
    setBand (p, 3, "dspeed", 0.9f);
    renderStereo (p, silence (512), 512);
    EXPECT_DOUBLE_EQ (p.dyn[3].speedX, 0.5);
    setBand (p, 0, "dspeed", 0.9f);
    renderStereo (p, silence (512), 512);
    EXPECT_NEAR (p.dyn[3].speedX, 0.1, 1e-6);
}

TEST (DynPath, ThresholdFollowsSensitivity)
{
    // The threshold drops by 12 dB per unit of sensitivity above 0.5: at 0.8 it is -40 - 12 * 0.3
    // = -43.6. The maximum reduction stays at 9 dB throughout.
    for (const auto& [sens, thr] : { std::pair { 0.5f, -40.0 }, std::pair { 0.8f, -43.6 }, std::pair { 0.2f, -36.4 } })
    {
        VP p;
        dynBand4 (p, -40.0f, sens);
        p.prepareToPlay (48000.0, 512);
        renderStereo (p, silence (16), 16);
        EXPECT_NEAR (p.dyn[3].thresholdDb, thr, 1e-5);
        EXPECT_EQ (p.dyn[3].maxReductionDb, 9.0);
    }
}

TEST (DynPath, SwitchingOffDropsTheSectionAtOnceAndResetsOnce)
{
    VP p;
    dynBand4 (p, -30.0f);
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, sine (48000, 48000.0, 1500.0, 0.3), 512);
    ASSERT_LT (p.dynGainDb[3].load(), -5.0f);
    setBand (p, 3, "dyn", 0.0f);
    // A single sub-block, so the checks see the state right after the switch: the section and
    // detector are already cleared while the blend is still on its way down.
    renderStereo (p, sine (16, 48000.0, 1500.0, 0.3), 16);
    EXPECT_FALSE (p.dynActive[3]);
    EXPECT_EQ (p.dynFilters[3][0].s1, 0.0);
    EXPECT_EQ (p.dynGainDb[3].load(), 0.0f);
    EXPECT_EQ (p.dyn[3].envFast, 0.0); // reset once
    EXPECT_EQ (p.dyn[3].energy, 1e-12);
    // The blend falls to 0 with 1.5 ms.
    EXPECT_NEAR (p.dynBlend[3], p.dynBlendStart[3] * std::exp (-16.0 / 72.0), 1e-6);
    renderStereo (p, silence (4800), 512);
    // Decay alone would still leave something near 1e-29 after 4800 samples, so exact equality
    // also requires the blend to be set to 0 at the end.
    EXPECT_EQ (p.dynBlend[3], 0.0f);

    // Switching the band off does the same.
    setBand (p, 3, "dyn", 1.0f);
    renderStereo (p, sine (48000, 48000.0, 1500.0, 0.3), 512);
    ASSERT_LT (p.dynGainDb[3].load(), -5.0f);
    setBand (p, 3, "on", 0.0f);
    renderStereo (p, sine (16, 48000.0, 1500.0, 0.3), 16);
    EXPECT_FALSE (p.dynActive[3]);
    EXPECT_EQ (p.dynGainDb[3].load(), 0.0f);
}

TEST (DynPath, LearningPublishesAThreshold)
{
    VP p;
    setBand (p, 3, "freq", 1500.0f);
    p.prepareToPlay (48000.0, 512);
    p.learnRequest[3] = true; // DYN itself is off: learning runs anyway
    renderStereo (p, sine (2 * 48000, 48000.0, 1500.0, 0.1), 512);
    EXPECT_TRUE (p.dyn[3].learning);
    // Learning takes 3 s of samples loud enough to count, and only 2 s have run. -1000 stands for
    // no result yet.
    EXPECT_EQ (p.learnedThreshold[3].load(), -1000.0f);
    // This brings the total to 3.1 s. The spare 0.1 s makes up for the first few milliseconds,
    // when the detector is still too low to count.
    renderStereo (p, sine (48000 + 4800, 48000.0, 1500.0, 0.1, 0.3), 512);
    EXPECT_FALSE (p.learnRequest[3].load());
    EXPECT_FALSE (p.dyn[3].learning);
    // The exchange takes the result and puts the no-result value back in one atomic step, so a
    // learned threshold is collected once.
    EXPECT_EQ (p.learnedThreshold[3].exchange (-1000.0f), -20.0f);
    EXPECT_EQ (p.dynGainDb[3].load(), 0.0f); // not dynamic: nothing published
}

TEST (DynPath, LearningSurvivesDynOffAndPrepare)
{
    VP p;
    dynBand4 (p, -30.0f);
    p.prepareToPlay (48000.0, 512);
    p.learnRequest[3] = true;
    // One second is short of the three a learn needs, so the request is still open when DYN goes
    // off and prepare runs.
    renderStereo (p, sine (48000, 48000.0, 1500.0, 0.1), 512);
    setBand (p, 3, "dyn", 0.0f);
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, sine (3 * 48000, 48000.0, 1500.0, 0.1), 512);
    EXPECT_FALSE (p.learnRequest[3].load());
    EXPECT_EQ (p.learnedThreshold[3].load(), -20.0f);
}

TEST (DynPath, SilenceNeverFinishesLearning)
{
    VP p;
    p.prepareToPlay (48000.0, 512);
    p.learnRequest[2] = true;
    // Four seconds would be long enough if silence counted, but samples below -80 dB never enter
    // the histogram, so the request stays open.
    renderStereo (p, silence (4 * 48000), 512);
    EXPECT_TRUE (p.learnRequest[2].load());
    EXPECT_EQ (p.learnedThreshold[2].load(), -1000.0f);
}

// The fault: a non-finite input sample must not disable DYN or learning.
TEST (DynPath, NonFiniteInputDoesNotDisableDynOrLearning)
{
    VP p;
    dynBand4 (p, -30.0f);
    p.prepareToPlay (48000.0, 512);
    auto in = sine (3 * 48000 + 9600, 48000.0, 1500.0, 0.1);
    // The step of 7919 is one short of a multiple of 16, so each bad sample falls one place
    // earlier in its sub-block than the last, and the twenty of them reach every place. NaN and
    // infinity take turns.
    for (size_t k = 1000; k < in.size(); k += 7919)
        in[k] = (k / 7919) % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    p.learnRequest[3] = true;
    const auto out = renderStereo (p, in, 512);
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_NEAR (p.dynGainDb[3].load(), -8.0f, 0.15f);
    EXPECT_TRUE (std::isfinite (p.dyn[3].energy));
    EXPECT_FALSE (p.learnRequest[3].load());
    EXPECT_EQ (p.learnedThreshold[3].load(), -20.0f);
}

TEST (DynPath, PrepareResetsRunningStateAndForcesRetune)
{
    VP p;
    dynBand4 (p, -30.0f);
    p.prepareToPlay (48000.0, 512);
    renderStereo (p, sine (24000, 48000.0, 1500.0, 0.3), 512);
    p.prepareToPlay (96000.0, 512);
    EXPECT_EQ (p.dynGainDb[3].load(), 0.0f);
    // Zero and -1 are values that a real centre frequency and a speedX within 0 to 1 cannot equal,
    // so the next sub-block tunes again even though no setting changed. The coefficients depend on
    // the rate: those made for 1500 Hz at 48 kHz would centre on 3000 Hz at 96 kHz.
    EXPECT_EQ (p.lastDetectorHz[3], 0.0);
    EXPECT_EQ (p.lastSpeedX[3], -1.0);
    EXPECT_EQ (p.dyn[3].sampleRate, 96000.0);
    EXPECT_EQ (p.dyn[3].reductionDb, 0.0);
    renderStereo (p, sine (96000, 96000.0, 1500.0, std::pow (10.0, -20.0 / 20.0)), 512);
    // The sine is 10 dB over the threshold, so -8 dB after one second shows that the detector was
    // retuned for the new rate.
    EXPECT_NEAR (p.dynGainDb[3].load(), -8.0f, 0.1f);
}
