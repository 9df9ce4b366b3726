// The EQ curve snapshot: readCurve and designCurve.
#include "AudioPathHarness.h"
#include "engine/BandDesign.h"

#include <gtest/gtest.h>

using namespace pathtest;

TEST (CurveSnapshot, DefaultState)
{
    VanticAudioProcessor p;
    const auto c = p.readCurve();
    const double hz[6] = { 104, 180, 400, 1500, 3000, 5200 };
    // Kind 1 is the low shelf, 0 a bell and 2 the high shelf, in band order; the pass sections
    // checked below carry 3, 4 and 5.
    const int kinds[6] = { 1, 0, 0, 0, 0, 2 };
    for (int b = 0; b < 6; ++b)
    {
        EXPECT_EQ (c.sections[b].kind, kinds[b]);
        EXPECT_TRUE (c.sections[b].on);
        EXPECT_NEAR (c.sections[b].hz, hz[b], 1e-3);
        EXPECT_EQ (c.sections[b].gainDb, 0.0);
        EXPECT_EQ (c.sections[b].width, 0.0);
        EXPECT_NEAR (c.sections[b].q, 1.0, 1e-6);
    }
    EXPECT_EQ (c.sections[6].kind, 3);
    EXPECT_FALSE (c.sections[6].on);
    EXPECT_NEAR (c.sections[6].hz, 75.0, 1e-3);
    EXPECT_NEAR (c.sections[6].q, 0.637, 1e-12);
    EXPECT_EQ (c.sections[8].kind, 4);
    EXPECT_FALSE (c.sections[8].on);
    EXPECT_NEAR (c.sections[8].hz, 18000.0, 1e-2);
    for (int s : { 7, 9 })
    {
        EXPECT_EQ (c.sections[s].kind, 5);
        EXPECT_FALSE (c.sections[s].on);
    }
    EXPECT_EQ (c.voicing, 0);
    setParam (p, "voicing", 1.0f);
    EXPECT_EQ (p.readCurve().voicing, 1);

    // All ten sections come out as identity for two reasons: the six bands are on but at 0 dB,
    // under the 0.0001 dB threshold of bandCoeffsHz, and the other four are off.
    const auto d = VanticAudioProcessor::designCurve (c, 48000.0);
    for (const auto& k : d)
        EXPECT_EQ (k, vtc::Coeffs {});
}

TEST (CurveSnapshot, OffBandIsIdentityWhateverItsGain)
{
    VanticAudioProcessor p;
    setBand (p, 2, "gain", 12.0f);
    setBand (p, 2, "on", 0.0f);
    // The snapshot keeps the 12 dB of a band that is off; it is designCurve that turns the off
    // flag into identity coefficients.
    auto c = p.readCurve();
    EXPECT_EQ (c.sections[2].gainDb, 12.0);
    EXPECT_EQ (VanticAudioProcessor::designCurve (c, 48000.0)[2], vtc::Coeffs {});
    setBand (p, 2, "on", 1.0f);
    // A snapshot doesn't follow later parameter changes, so it has to be read again after the band
    // is switched on.
    c = p.readCurve();
    EXPECT_EQ (VanticAudioProcessor::designCurve (c, 48000.0)[2], brellin::bandCoeffsHz (2, 48000.0, c.sections[2].hz, 12.0, 0.0));
}

TEST (CurveSnapshot, DynamicReductionIsAddedOnlyWhenDynAndBandAreOn)
{
    VanticAudioProcessor p;
    p.dynGainDb[3] = -3.0f;
    EXPECT_EQ (p.readCurve().sections[3].gainDb, 0.0);
    setBand (p, 3, "dyn", 1.0f);
    // The reduction adds to the band's own gain: 0 + (-3) = -3 dB.
    EXPECT_EQ (p.readCurve().sections[3].gainDb, -3.0);
    setBand (p, 3, "on", 0.0f);
    // Dyn is still on here, so the band switch alone drops the reduction.
    EXPECT_EQ (p.readCurve().sections[3].gainDb, 0.0);
}

TEST (CurveSnapshot, PassFilterDesigns)
{
    VanticAudioProcessor p;
    setParam (p, "hp_on", 1.0f);
    setParam (p, "lp_on", 1.0f);
    setParam (p, "lp_freq", 10000.0f);
    auto c = p.readCurve();
    const auto d = VanticAudioProcessor::designCurve (c, 48000.0);
    EXPECT_EQ (d[6], brellin::highPassCoeffs (48000.0, c.sections[6].hz));
    EXPECT_EQ (d[8], brellin::lowPassCoeffs (48000.0, c.sections[8].hz));
    EXPECT_EQ (d[7], vtc::Coeffs {});
    // Only the switch and the frequency are set; kind stays as readCurve left it.
    EXPECT_EQ (d[9], vtc::Coeffs {});
    // Sections 7 and 9 are designed like 6 and 8 when a caller switches them on.
    c.sections[7].on = true;
    // 5 Hz lies under the 10 Hz design floor, so the result must equal a 10 Hz high-pass exactly.
    c.sections[7].hz = 5.0;
    c.sections[9].on = true;
    c.sections[9].hz = 18000.0;
    const auto e = VanticAudioProcessor::designCurve (c, 48000.0);
    EXPECT_EQ (e[7], brellin::highPassCoeffs (48000.0, 10.0));
    EXPECT_EQ (e[9], brellin::lowPassCoeffs (48000.0, 18000.0));
    // The low-pass at 10 kHz is matched at its corner.
    EXPECT_NEAR (coeffsMagSq (d[8], 2.0 * kPi * c.sections[8].hz / 48000.0), 0.637 * 0.637, 1e-6);
}
