/*
 * Checks the conversions between a knob's 0 to 1 position and hertz, decibels or display text, and
 * the per-band table of detents and gain limits. The functions are called directly, with no
 * processor, and each test compares them with a table of worked values. Forward and inverse laws
 * are also run against each other across the knob, so a change to one without the other shows up
 * here. Out-of-range, NaN and unreadable input must still give a usable value.
 */
#include "engine/BandSpec.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterLaws.h"
#include <gtest/gtest.h>

// The laws between normalised and plain values, and the value texts.

TEST (ParameterLaws, BandFrequencyDetentsAtEqualSteps)
{
    struct Row { int band; float v; double hz; };
    const Row rows[] = {
        { 0, 0.0f, 40.0 }, { 0, 1.0f / 6.0f, 60.0 }, { 0, 0.25f, 69.28 }, { 0, 0.5f, 104.0 },
        { 0, 0.75f, 181.66 }, { 0, 1.0f, 330.0 }, { 4, 0.5f, 3000.0 }, { 4, 0.75f, 4770.12 },
    };
    for (const auto& r : rows)
        EXPECT_NEAR (brellin::bandHzFromNormalised (r.band, r.v), r.hz, 0.01) << r.band << " " << r.v;

    for (int b = 0; b < 6; ++b)
    {
        // The default frequency sits at the centre of the knob. Frequencies beyond the band pin to
        // the ends, and NaN goes to the low end.
        EXPECT_FLOAT_EQ (brellin::normalisedFromBandHz (b, vantic::defaultHz[b]), 0.5f) << b;
        EXPECT_EQ (brellin::normalisedFromBandHz (b, 1.0f), 0.0f);
        EXPECT_EQ (brellin::normalisedFromBandHz (b, 1.0e6f), 1.0f);
        EXPECT_EQ (brellin::normalisedFromBandHz (b, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        for (float v = 0.0f; v <= 1.0f; v += 0.01f)
            EXPECT_NEAR (brellin::normalisedFromBandHz (b, brellin::bandHzFromNormalised (b, v)), v, 2.0e-6f) << b << " " << v;
    }
}

TEST (ParameterLaws, GainTravel)
{
    // The column raw is the travel law itself, snapped the same gain rounded to 0.1 dB.
    struct Row { int band; float v; double raw; float snapped; };
    // The travel is not linear, but both bands follow the same curve scaled by their own limit.
    // Position 0.6 gives about 0.212 of the maximum: 0.212 x 17.8 = 3.77 dB in band 0 and 0.212 x
    // 20.2 = 4.28 dB in band 1.
    const Row rows[] = {
        { 0, 0.5f, 0.0, 0.0f }, { 0, 0.6f, 3.7736, 3.8f }, { 0, 0.75f, 8.4906, 8.5f }, { 0, 0.9f, 16.0022, 16.0f },
        { 0, 1.0f, 17.8, 17.8f }, { 0, 0.0f, -17.8, -17.8f }, { 1, 0.0f, -21.4, -21.4f }, { 1, 1.0f, 20.2, 20.2f },
        { 1, 0.6f, 4.28, 4.3f },
    };
    for (const auto& r : rows)
    {
        const auto db = brellin::bandGainFromNormalised (r.band, r.v);
        EXPECT_NEAR (db, r.raw, 0.01) << r.band << " " << r.v;
        EXPECT_FLOAT_EQ (brellin::snapGainDb (db), r.snapped);
    }

    // Just left of the centre snaps to a negative zero.
    const auto small = brellin::snapGainDb (brellin::bandGainFromNormalised (0, 0.499f));
    EXPECT_EQ (small, 0.0f);
    // Negative zero compares equal to zero, so only the sign bit shows that the side of the centre
    // was kept.
    EXPECT_TRUE (std::signbit (small));
    EXPECT_EQ (brellin::snapGainDb (-0.25f), -0.3f);   // halves away from zero
    EXPECT_EQ (brellin::snapGainDb (0.25f), 0.3f);
}

TEST (ParameterLaws, PositionForGain)
{
    // The position runs from -1 to 1 with 0 at the centre. Each side is measured against its own
    // limit, and gains beyond it pin to the end.
    struct Row { int band; double db; double position; };
    const Row rows[] = {
        { 0, 0.0, 0.0 }, { 0, 3.8, 0.20198 }, { 0, -3.8, -0.20198 }, { 0, 17.8, 1.0 }, { 0, 30.0, 1.0 },
        { 1, -21.4, -1.0 }, { 1, 20.2, 1.0 }, { 1, -40.0, -1.0 },
    };
    for (const auto& r : rows)
        EXPECT_NEAR (brellin::positionForGainDb (r.band, r.db), r.position, 1.0e-5) << r.band << " " << r.db;

    // The normalised value is 0.5 plus half the position: 0.5 + 0.20198 / 2 = 0.60099.
    EXPECT_NEAR (brellin::normalisedFromBandGain (0, 3.8f), 0.60099f, 1.0e-5f);
    EXPECT_NEAR (brellin::normalisedFromBandGain (0, -3.8f), 0.39901f, 1.0e-5f);
    EXPECT_EQ (brellin::normalisedFromBandGain (0, -0.0f), 0.5f);
    EXPECT_EQ (brellin::normalisedFromBandGain (0, std::numeric_limits<float>::quiet_NaN()), 0.5f);

    // The inverse of the travel law, across the knob.
    for (int b = 0; b < 6; ++b)
        for (float v = 0.0f; v <= 1.0f; v += 0.05f)
            EXPECT_NEAR (brellin::normalisedFromBandGain (b, brellin::bandGainFromNormalised (b, v)), v, 1.0e-5f);
}

TEST (ParameterLaws, HighPassAndLogRanges)
{
    struct Row { float v; double hz; };
    // The two halves are separate logarithmic ranges meeting at 75 Hz. The quarter points are
    // geometric means: sqrt (20 x 75) = 38.73 and sqrt (75 x 300) = 150.
    for (auto r : { Row { 0.0f, 20.0 }, Row { 0.25f, 38.73 }, Row { 0.5f, 75.0 }, Row { 0.75f, 150.0 }, Row { 1.0f, 300.0 } })
        EXPECT_NEAR (brellin::highPassHzFromNormalised (r.v), r.hz, 0.01) << r.v;
    EXPECT_EQ (brellin::normalisedFromHighPassHz (75.0f), 0.5f);
    // Zero, negative values and NaN have no usable logarithm and go to the low end.
    for (float bad : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ (brellin::normalisedFromHighPassHz (bad), 0.0f);
    EXPECT_EQ (brellin::normalisedFromHighPassHz (1.0e6f), 1.0f);

    auto q = vantic::logRange (0.3f, 8.0f);
    // The centre of a logarithmic range is the geometric mean, sqrt (0.3 x 8) = 1.5492. Going
    // back, 1.0 sits at ln (1 / 0.3) / ln (8 / 0.3) = 0.36668.
    EXPECT_NEAR (q.convertFrom0to1 (0.5f), 1.5492f, 1.0e-4f);
    EXPECT_NEAR (q.convertTo0to1 (1.0f), 0.36668f, 1.0e-5f);
    EXPECT_EQ (q.convertTo0to1 (-5.0f), 0.0f);
    EXPECT_EQ (q.convertTo0to1 (100.0f), 1.0f);

    auto lp = vantic::logRange (2000.0f, 20000.0f);
    EXPECT_NEAR (lp.convertFrom0to1 (0.5f), 6324.56f, 0.05f);
    EXPECT_NEAR (lp.convertTo0to1 (18000.0f), 0.95424f, 1.0e-5f);
}

TEST (ParameterLaws, ValueTexts)
{
    struct Row { juce::String (*fn) (float, int); float v; const char* text; };
    // The unit is chosen before rounding, so 999.6 reads "1000 Hz" while 1000 reads "1.00 kHz";
    // the same holds at 10 kHz, where one decimal is dropped. Exact halves in whole hertz and
    // percent go to the even number: 60.5 gives 60, 61.5 gives 62. Gains that round to zero get no
    // plus sign but keep a minus. A width v reads as 2 to the power v, so 0.5 is x1.41, and values
    // just below 0.005 still show the name.
    const Row rows[] = {
        { vantic::hzStr, 104.0f, "104 Hz" },      { vantic::hzStr, 999.4f, "999 Hz" },
        { vantic::hzStr, 999.6f, "1000 Hz" },     { vantic::hzStr, 1000.0f, "1.00 kHz" },
        { vantic::hzStr, 1500.0f, "1.50 kHz" },   { vantic::hzStr, 3335.0f, "3.34 kHz" },
        { vantic::hzStr, 9999.0f, "10.00 kHz" },  { vantic::hzStr, 10000.0f, "10.0 kHz" },
        { vantic::hzStr, 12000.0f, "12.0 kHz" },  { vantic::hzStr, 18000.0f, "18.0 kHz" },
        { vantic::hzStr, 60.5f, "60 Hz" },        { vantic::hzStr, 61.5f, "62 Hz" },
        { vantic::dbStr, 3.8f, "+3.8 dB" },       { vantic::dbStr, -17.8f, "-17.8 dB" },
        { vantic::dbStr, 0.0f, "0.0 dB" },        { vantic::dbStr, 0.1f, "+0.1 dB" },
        { vantic::dbStr, -0.1f, "-0.1 dB" },      { vantic::dbStr, 0.04f, "0.0 dB" },
        { vantic::dbStr, -0.04f, "-0.0 dB" },     { vantic::dbStr, 18.0f, "+18.0 dB" },
        { vantic::dbStr, -40.0f, "-40.0 dB" },
        { vantic::twoDecimalStr, 1.0f, "1.00" },  { vantic::twoDecimalStr, 0.3f, "0.30" },
        { vantic::twoDecimalStr, 8.0f, "8.00" },
        { vantic::percentStr, 0.2f, "20%" },      { vantic::percentStr, 0.8f, "80%" },
        { vantic::percentStr, 1.0f, "100%" },     { vantic::percentStr, 0.5f, "50%" },
        { vantic::percentStr, 0.125f, "12%" },    { vantic::percentStr, 0.135f, "14%" },
        { vantic::widthStr, 0.0f, "Brellin" },    { vantic::widthStr, 0.004f, "Brellin" },
        { vantic::widthStr, 0.005f, "x1.00" },    { vantic::widthStr, 0.01f, "x1.01" },
        { vantic::widthStr, 0.5f, "x1.41" },      { vantic::widthStr, -1.0f, "x0.50" },
        { vantic::widthStr, 1.0f, "x2.00" },
    };
    for (const auto& r : rows)
        for (int len : { 2, 1024 })   // never shortened to the host's length
            EXPECT_EQ (r.fn (r.v, len), r.text) << r.v;
}

TEST (ParameterLaws, LeadingNumber)
{
    struct Row { const char* text; float value; };
    // Leading spaces and trailing units are skipped. Text without a number, and anything that is
    // not finite, reads as 0.
    const Row rows[] = {
        { "1.5 kHz", 1.5f }, { "  -6", -6.0f }, { "abc", 0.0f }, { "", 0.0f }, { "nan", 0.0f },
        { "inf", 0.0f }, { "-inf", 0.0f }, { "1e999", 0.0f }, { "+2.5dB", 2.5f },
    };
    for (const auto& r : rows)
        EXPECT_EQ (vantic::leadingNumber (r.text), r.value) << r.text;
    // 1e300 is too large for a float, so a plain narrowing would give infinity.
    EXPECT_TRUE (std::isfinite (vantic::leadingNumber ("1e300")));
}

TEST (ConsoleBandSpec, RowsAndClamping)
{
    const double defaults[] = { 104, 180, 400, 1500, 3000, 5200 };
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ (brellin::spec (b).detents[3], defaults[b]);
    EXPECT_EQ (brellin::spec (1).detents[0], 35.0);
    EXPECT_EQ (brellin::spec (1).maxCutDb, 21.4);
    EXPECT_EQ (brellin::spec (1).maxBoostDb, 20.2);
    EXPECT_EQ (brellin::spec (5).detents[6], 12000.0);
    // Comparing addresses shows that an index out of range returns the first or last row itself.
    EXPECT_EQ (&brellin::spec (-3), &brellin::spec (0));
    EXPECT_EQ (&brellin::spec (9), &brellin::spec (5));
    EXPECT_STREQ (brellin::spec (2).section, "MIDDLE");
    EXPECT_EQ (brellin::spec (0).role, 0);
    EXPECT_EQ (brellin::spec (4).role, 1);
    EXPECT_EQ (brellin::spec (5).role, 2);
}
