/*
 * Each test writes a record from one processor, relabels it with an older version number, loads it
 * into a second, fresh processor and reads the plain parameter values there. Two tests instead
 * call the conversion from Q to width directly, and their numbers are the ones expected again
 * after a load. Source values are mostly chosen to differ from both the defaults and the upgraded
 * values, so an expectation shows whether a value was kept, replaced or defaulted.
 */
#include "engine/BandwidthLaw.h"
#include "engine/ParamUndo.h"
#include "engine/StateRecordSupport.h"

#include <gtest/gtest.h>

// Records saved by versions 3 to 6: each bell's Q becomes its width trim, the
// filters go back to 12 dB/oct, and version 4's DYN thresholds are relearnt.

using namespace staterecord;

namespace
{
// A record of the given version written from a processor's current state,
// with the PARAM children of the listed IDs left out.
juce::MemoryBlock oldRecord (VanticAudioProcessor& p, int version, const juce::StringArray& without = {})
{
    // Only the version number and the dropped children differ from a current record. A "version 3"
    // record therefore still carries width and DYN values unless the caller lists them in
    // `without`, and the upgrade has to override them.
    return edited (p, [&] (juce::XmlElement& x)
    {
        x.setAttribute ("stateVersion", version);
        for (auto& id : without)
            x.removeChildElement (paramElement (x, id), true);
    });
}

// IDs count bands from 1 but the list is indexed from 0, so bandIds ("dthr")[1] is "b2_dthr". This
// matches the zero-based band index of widthForQ and learnRequest.
juce::StringArray bandIds (const char* suffix)
{
    juce::StringArray ids;
    for (int b = 1; b <= 6; ++b)
        ids.add ("b" + juce::String (b) + "_" + suffix);
    return ids;
}
} // namespace

TEST (StateRecordUpgrade, OctavesOfAClassicBell)
{
    // Well-known pairs: Q 1.414 is one octave, Q 4.318 a third of an octave.
    EXPECT_NEAR (brellin::octavesForQ (1.0), 1.3885, 1e-4);
    EXPECT_NEAR (brellin::octavesForQ (1.4142), 1.0, 1e-4);
    EXPECT_NEAR (brellin::octavesForQ (4.318), 1.0 / 3.0, 1e-4);
    // Exact equality, because a Q below 0.05 is raised to 0.05 before the conversion; a Q of 0
    // would otherwise mean an infinite width.
    EXPECT_EQ (brellin::octavesForQ (0.0), brellin::octavesForQ (0.05));
}

TEST (StateRecordUpgrade, WidthForQ)
{
    // The width is the base-2 logarithm of the wanted octaves over the bell's own octaves at that
    // gain, held to -1..1. For Q 1 at 0 dB, log2 (1.3885 / 2.238) = -0.689; for Q 8 the ratio is
    // about 0.08, whose logarithm of about -3.6 stops at -1.
    struct Row { int band; double gainDb; double q; double width; };
    const Row rows[] = {
        { 2, 0.0, 1.0, -0.689 },     // W 2.238 octaves, V 1.3885
        { 2, 0.0, 8.0, -1.0 },       // narrower than the trim reaches
        { 2, 0.0, 0.3, 0.727 },
        { 2, 16.3, 0.881, 0.0 },     // full boost: the bell is 1.56 octaves, Q 0.881
        { 2, 0.0, 0.0, 1.0 },        // Q floored at 0.05: as wide as the trim goes
        { 0, 6.0, 4.0, 0.0 },        // shelves keep the neutral width
        { 5, -6.0, 0.5, 0.0 },
    };
    for (const auto& r : rows)
        EXPECT_NEAR (brellin::widthForQ (r.band, r.gainDb, r.q), r.width, 1e-3)
            << "band index " << r.band << " gain " << r.gainDb << " q " << r.q;

    // A gain or Q that is not a number gives the neutral width. EXPECT_EQ also catches a NaN
    // result, since NaN equals nothing.
    EXPECT_EQ (brellin::widthForQ (2, std::nan (""), 1.0), 0.0);
    EXPECT_EQ (brellin::widthForQ (2, 0.0, std::nan ("")), 0.0);
}

TEST (StateRecordUpgrade, Version3QBecomesWidthOnBellsOnly)
{
    struct Row { float q; float width; };
    const Row rows[] = { { 1.0f, -0.69f }, { 8.0f, -1.0f }, { 0.3f, 0.73f } };

    for (const auto& r : rows)
    {
        VanticAudioProcessor p;
        setPlain (p, "b3_q", r.q);
        // Bands 1 and 6 are the shelves. Their widths start away from 0, so reading 0 after the
        // load proves that the upgrade replaced the saved values.
        setPlain (p, "b1_width", 0.8f);
        setPlain (p, "b6_width", -0.4f);
        const auto record = oldRecord (p, 3);

        VanticAudioProcessor fresh;
        load (fresh, record);
        // The expected widths are rounded to two decimals (0.727 is listed as 0.73), so the
        // tolerance is just over half a hundredth.
        EXPECT_NEAR (plain (fresh, "b3_width"), r.width, 0.006f) << "q " << r.q;
        EXPECT_NEAR (plain (fresh, "b3_q"), r.q, 1e-4f);   // the Q itself stays
        EXPECT_EQ (plain (fresh, "b1_width"), 0.0f);
        EXPECT_EQ (plain (fresh, "b6_width"), 0.0f);
    }
}

TEST (StateRecordUpgrade, OldVersionsGoBackTo12dBFiltersVersion7KeepsEverything)
{
    // Version 7 is the control: the same settings must come through untouched, which shows that
    // the changes in the other rounds come from the version number alone.
    for (int version : { 3, 4, 5, 6, 7 })
    {
        VanticAudioProcessor p;
        setPlain (p, "hp_slope", 1.0f);
        setPlain (p, "lp_slope", 1.0f);
        setPlain (p, "b4_width", 0.5f);
        setPlain (p, "b4_q", 1.0f);
        const auto record = oldRecord (p, version);

        VanticAudioProcessor fresh;
        load (fresh, record);
        const bool upgraded = version < 7;
        EXPECT_EQ (plain (fresh, "hp_slope"), upgraded ? 0.0f : 1.0f) << version;
        EXPECT_EQ (plain (fresh, "lp_slope"), upgraded ? 0.0f : 1.0f) << version;
        EXPECT_NEAR (plain (fresh, "b4_width"), upgraded ? -0.69f : 0.5f, 0.006f) << version;
    }
}

// Resetting and relearning are separate. A saved threshold goes to -100 whether or not the band is
// dynamic, while a learn request is raised only for a band whose DYN is on, here band 2 at index
// 1.
TEST (StateRecordUpgrade, Version4ResetsThresholdsAndRelearnsDynamicBands)
{
    VanticAudioProcessor p;
    setPlain (p, "b2_dyn", 1.0f);
    setPlain (p, "b5_dyn", 0.0f);
    // -12 is neither the reset value -100 nor the default -40, so the three outcomes can't be
    // mistaken for one another.
    for (auto& id : bandIds ("dthr"))
        setPlain (p, id, -12.0f);
    const auto record = oldRecord (p, 4, { "b6_dthr" });

    VanticAudioProcessor fresh;
    load (fresh, record);
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ (plain (fresh, bandIds ("dthr")[b]), -100.0f) << b;
    EXPECT_EQ (plain (fresh, "b6_dthr"), -40.0f);   // no child: the default
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ (fresh.learnRequest[b].load(), b == 1) << b;
}

TEST (StateRecordUpgrade, OtherVersionsRelearnNothing)
{
    // Band 2 has DYN on, the condition that raises a request in version 4, so a missing request
    // here is due to the version.
    for (int version : { 3, 5, 6, 7 })
    {
        VanticAudioProcessor p;
        setPlain (p, "b2_dyn", 1.0f);
        setPlain (p, "b2_dthr", -12.0f);
        const auto record = oldRecord (p, version);

        VanticAudioProcessor fresh;
        load (fresh, record);
        EXPECT_EQ (plain (fresh, "b2_dthr"), -12.0f) << version;
        EXPECT_FALSE (fresh.learnRequest[1].load()) << version;
    }
}

TEST (StateRecordUpgrade, Version3WithoutLaterParametersGetsWidthsAndDefaults)
{
    VanticAudioProcessor p;
    setPlain (p, "b2_gain", -12.0f);
    setPlain (p, "b2_q", 2.0f);
    setPlain (p, "b4_dsens", 0.9f);
    // These children are removed from the record altogether, so the load has to supply a value for
    // each of them.
    juce::StringArray later;
    for (auto* suffix : { "width", "dyn", "dthr", "dsens", "dspeed" })
        later.addArray (bandIds (suffix));
    const auto record = oldRecord (p, 3, later);

    VanticAudioProcessor fresh;
    // Set in the receiving processor before the load: a parameter without a child must go to its
    // default 0.5, neither staying at this 0.1 nor taking the source's 0.9.
    setPlain (fresh, "b4_dsens", 0.1f);
    load (fresh, record);

    // The expected width is computed because the bell's own width depends on gain, so the 0 dB
    // table doesn't cover -12 dB. Band 3 was left at Q 1 and 0 dB and gives the familiar -0.69.
    EXPECT_NEAR (plain (fresh, "b2_width"), (float) brellin::widthForQ (1, -12.0, 2.0), 0.006f);
    EXPECT_NEAR (plain (fresh, "b3_width"), -0.69f, 0.006f);
    EXPECT_EQ (plain (fresh, "b1_width"), 0.0f);
    EXPECT_EQ (plain (fresh, "b4_dsens"), 0.5f);
    EXPECT_EQ (plain (fresh, "b4_dspeed"), 0.5f);
    EXPECT_EQ (plain (fresh, "b4_dthr"), -40.0f);
    EXPECT_EQ (plain (fresh, "b4_dyn"), 0.0f);
    EXPECT_EQ (plain (fresh, "b2_gain"), -12.0f);
}

TEST (StateRecordUpgrade, NonFiniteGainOrQReadsAsTheDefault)
{
    VanticAudioProcessor p;
    // The bad texts are put straight into the XML. The width is derived from Q and gain together,
    // so one band gets a bad Q and another a bad gain, and both must end at the width for Q 1 at 0
    // dB.
    auto record = edited (p, [] (juce::XmlElement& x)
    {
        x.setAttribute ("stateVersion", 3);
        paramElement (x, "b3_q")->setAttribute ("value", "nan");
        paramElement (x, "b4_gain")->setAttribute ("value", "inf");
    });

    VanticAudioProcessor fresh;
    load (fresh, record);
    EXPECT_NEAR (plain (fresh, "b3_width"), -0.69f, 0.006f);   // Q 1
    EXPECT_NEAR (plain (fresh, "b4_width"), -0.69f, 0.006f);   // gain 0
    EXPECT_EQ (plain (fresh, "b4_gain"), 0.0f);
}
