// The audio path rendered against the design: impulse in, magnitude out,
// every band, the high-pass and the low-pass matching the design to 0.001 dB
// from 20 Hz to 20 kHz at 44.1, 48 and 96 kHz; bit-transparency at defaults.
#include "AudioPathHarness.h"
#include "engine/BandDesign.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace pathtest;

namespace
{
// Each case runs the same way: parameters go into a new processor, a unit impulse is rendered
// through it, and the spectrum of the output is compared with the curve the processor designs from
// its own parameters. ResponseRow carries the settings and expectRowMatchesDesign does the work,
// once for each row and sample rate. The standalone tests below it check what a response curve
// can't show: exact bits, exact coefficients and repeated preparation. Parameters must be set
// before impulseResponse, which prepares the processor and lets it settle before the impulse.
struct BandSetting
{
    // Zero-based, while the row names count from 1: "band 3" is 2 here.
    int band;
    float hz;
    float gainDb;
    float width;
};

struct ResponseRow
{
    const char* name;
    double sampleRate;
    std::vector<BandSetting> bands; // bands not listed stay at 0 dB
    bool hpOn = false;
    float hpHz = 75.0f;
    bool lpOn = false;
    float lpHz = 18000.0f;
    int blockSize = 512;
};

void expectRowMatchesDesign (const ResponseRow& row)
{
    SCOPED_TRACE (row.name);
    VanticAudioProcessor p;
    for (const auto& b : row.bands)
    {
        setBand (p, b.band, "freq", b.hz);
        setBand (p, b.band, "gain", b.gainDb);
        setBand (p, b.band, "width", b.width);
    }
    setParam (p, "hp_on", row.hpOn ? 1.0f : 0.0f);
    setParam (p, "hp_freq", row.hpHz);
    setParam (p, "lp_on", row.lpOn ? 1.0f : 0.0f);
    setParam (p, "lp_freq", row.lpHz);

    // The response must have died away within these 1.5 s, because measuredDb sums only the
    // rendered samples and a cut-off tail would shift the low frequencies by more than the
    // tolerance.
    const auto ir = impulseResponse (p, row.sampleRate, 1.5, row.blockSize);
    // Read back from the processor, not taken from the row, so both sides of the comparison start
    // from the values the parameters really hold.
    const auto design = VanticAudioProcessor::designCurve (p.readCurve(), row.sampleRate);

    // 41 points over a ratio of 1000 are a factor of about 1.19 apart, roughly four to the octave.
    for (double hz : logFrequencies (20.0, 20000.0, 41))
        EXPECT_NEAR (measuredDb (ir, row.sampleRate, hz), designDb (design, row.sampleRate, hz), 0.001)
            << row.name << " at " << hz << " Hz";
}
} // namespace

class ResponseAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (ResponseAtRate, EachBandAloneMatchesTheDesign)
{
    const double sr = GetParam();
    // Members a row leaves out keep their defaults, so both pass filters are off here and a
    // mismatch points to the one band listed.
    const ResponseRow rows[] = {
        { "band 1 low shelf +10 dB at 104 Hz", sr, { { 0, 104.0f, 10.0f, 0.0f } } },
        { "band 1 low shelf -12 dB at 60 Hz, width +0.5", sr, { { 0, 60.0f, -12.0f, 0.5f } } },
        { "band 2 bell -21.4 dB at 180 Hz", sr, { { 1, 180.0f, -21.4f, 0.0f } } },
        { "band 2 bell +8 dB at 35 Hz, width -1", sr, { { 1, 35.0f, 8.0f, -1.0f } } },
        { "band 3 bell +6 dB at 400 Hz", sr, { { 2, 400.0f, 6.0f, 0.0f } } },
        { "band 3 bell -16.3 dB at 2000 Hz, width +1", sr, { { 2, 2000.0f, -16.3f, 1.0f } } },
        { "band 4 bell +16.3 dB at 1500 Hz, width +1", sr, { { 3, 1500.0f, 16.3f, 1.0f } } },
        { "band 5 bell -8 dB at 3000 Hz, width -1", sr, { { 4, 3000.0f, -8.0f, -1.0f } } },
        { "band 5 bell +12 dB at 15000 Hz", sr, { { 4, 15000.0f, 12.0f, 0.0f } } },
        { "band 6 high shelf +10 dB at 5200 Hz", sr, { { 5, 5200.0f, 10.0f, 0.0f } } },
        { "band 6 high shelf -15 dB at 12000 Hz, width -0.6", sr, { { 5, 12000.0f, -15.0f, -0.6f } } },
    };
    for (const auto& row : rows)
        expectRowMatchesDesign (row);
}

TEST_P (ResponseAtRate, PassFiltersMatchTheDesign)
{
    const double sr = GetParam();
    ResponseRow hp20 { "high-pass at 20 Hz", sr, {} };
    hp20.hpOn = true;
    hp20.hpHz = 20.0f;
    ResponseRow hp300 { "high-pass at 300 Hz", sr, {} };
    hp300.hpOn = true;
    hp300.hpHz = 300.0f;
    ResponseRow lp2k { "low-pass at 2 kHz", sr, {} };
    lp2k.lpOn = true;
    lp2k.lpHz = 2000.0f;
    ResponseRow lp18k { "low-pass at 18 kHz", sr, {} };
    lp18k.lpOn = true;
    lp18k.lpHz = 18000.0f;
    for (const auto& row : { hp20, hp300, lp2k, lp18k })
        expectRowMatchesDesign (row);
}

TEST_P (ResponseAtRate, EverythingTogetherMatchesTheDesign)
{
    const double sr = GetParam();
    ResponseRow all { "all six bands and both filters", sr,
                      { { 0, 104.0f, 10.0f, 0.0f }, { 1, 180.0f, -21.4f, 0.0f }, { 2, 400.0f, 6.0f, 0.0f },
                        { 3, 1500.0f, 16.3f, 1.0f }, { 4, 3000.0f, -8.0f, -1.0f }, { 5, 5200.0f, 10.0f, 0.0f } } };
    // The corner frequencies stay at the row defaults, 75 Hz and 18 kHz.
    all.hpOn = true;
    all.lpOn = true;
    expectRowMatchesDesign (all);

    // Odd block sizes give the same response.
    all.blockSize = 100;
    expectRowMatchesDesign (all);
    // Shorter than one 16-sample sub-block, so every host block is a partial one.
    all.blockSize = 7;
    expectRowMatchesDesign (all);
}

INSTANTIATE_TEST_SUITE_P (Rates, ResponseAtRate, ::testing::Values (44100.0, 48000.0, 96000.0));

// The worked figure  through the processor: band 3 at 400 Hz and
// +6 dB reads +6.000 dB at 400 Hz.
TEST (AudioPathResponse, WorkedFigureThroughTheProcessor)
{
    VanticAudioProcessor p;
    setBand (p, 2, "gain", 6.0f);
    const auto ir = impulseResponse (p, 48000.0, 1.0);
    // The expected 6.0 is a literal, so an error shared by designCurve and the filters would still
    // show here.
    EXPECT_NEAR (measuredDb (ir, 48000.0, 400.0), 6.0, 0.001);
}

TEST (AudioPathResponse, DefaultsAreBitTransparent)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (double sr : { 44100.0, 48000.0, 96000.0 })
    {
        VanticAudioProcessor p;
        p.prepareToPlay (sr, 512);
        // The processor is prepared once for 512, so 4096 also covers blocks longer than
        // announced, and 100 and 17 end on a short block (8192 = 481 * 17 + 15).
        for (int blockSize : { 512, 100, 1, 4096, 17 })
        {
            std::vector<std::vector<float>> chans (2, std::vector<float> (8192));
            for (auto& c : chans)
                for (auto& s : c)
                    s = dist (rng);
            // Copied first because render overwrites chans in place.
            const auto original = chans;
            render (p, chans, blockSize);
            // Compares bytes, not values: == would accept -0.0 for 0.0.
            EXPECT_EQ (std::memcmp (chans[0].data(), original[0].data(), 8192 * sizeof (float)), 0) << sr << " " << blockSize;
            EXPECT_EQ (std::memcmp (chans[1].data(), original[1].data(), 8192 * sizeof (float)), 0) << sr << " " << blockSize;
        }
    }
}

// After prepareToPlay the first block's filters match the parameters exactly:
// no glide from earlier values.
TEST (AudioPathResponse, PrepareDesignsWithoutGlide)
{
    VanticAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    setBand (p, 2, "gain", 9.0f);
    setBand (p, 2, "freq", 700.0f);
    p.prepareToPlay (44100.0, 256);
    // The comparison is exact, so the frequency is read back from the parameter and takes the same
    // log2 and exp2 round trip as the smoothed value; a plain 700.0 could differ in the last bits.
    const auto expected = brellin::bandCoeffsHz (2, 44100.0, std::exp2 (std::log2 ((double) p.rawParams[VanticAudioProcessor::rawBand (2, VanticAudioProcessor::bandFreq)]->load())), 9.0, 0.0);
    EXPECT_EQ (p.bandFilters[2][0].c, expected);
    EXPECT_EQ (p.bandFilters[2][1].c, expected);
    // A smoother still moving would redesign the filter in the next sub-block, even if the
    // coefficients match now.
    EXPECT_FALSE (p.bandSmooth[2][0].isMoving());
    EXPECT_FALSE (p.bandSmooth[2][1].isMoving());
}

// A change of rate and block size (1 to 8192) at any time keeps the output
// finite and correct.
TEST (AudioPathResponse, RateAndBlockSizeChanges)
{
    // One processor serves all the steps, so each starts with what the previous rate and block
    // size left behind.
    VanticAudioProcessor p;
    setBand (p, 3, "gain", 12.0f);
    setParam (p, "hp_on", 1.0f);
    setParam (p, "lp_on", 1.0f);
    setParam (p, "lp_freq", 9000.0f);

    struct Step { double sr; int block; };
    for (const auto& s : { Step { 44100.0, 1 }, Step { 96000.0, 8192 }, Step { 48000.0, 37 }, Step { 22050.0, 8192 }, Step { 192000.0, 3 } })
    {
        SCOPED_TRACE (s.sr);
        // Some signal first, so the rate change happens with live states.
        p.prepareToPlay (s.sr, s.block);
        // A 997 Hz sine at half scale. With a block size of 8192 its 4096 samples arrive as one
        // block, shorter than announced.
        auto noise = sine (4096, s.sr, 997.0, 0.5);
        const auto out = renderStereo (p, noise, s.block);
        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));

        // Prepares again at the same rate while the filters still hold the sine, which must not
        // leak into the measurement.
        const auto ir = impulseResponse (p, s.sr, 1.0, s.block);
        const auto design = VanticAudioProcessor::designCurve (p.readCurve(), s.sr);
        // Stays below half the sample rate: at 22050 Hz the top point is 9922.5 Hz, at 48 kHz the
        // 20 kHz limit applies.
        for (double hz : logFrequencies (20.0, std::min (20000.0, 0.45 * s.sr), 17))
            EXPECT_NEAR (measuredDb (ir, s.sr, hz), designDb (design, s.sr, hz), 0.001) << hz;
    }
}
