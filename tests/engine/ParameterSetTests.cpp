/*
 * Compares the parameters of a VanticAudioProcessor with tables written out by hand, using the
 * JUCE interface that a host would use. expectedTable() builds its rows in host index order and
 * the first test walks both lists side by side, so inserting, moving or renaming a parameter fails
 * there. The later tests look parameters up by ID and cover choices, knob centres, value texts in
 * both directions and the on/off switches. Typed text is followed all the way to the stored plain
 * value, which shows parsing and clamping together.
 */
#include "engine/PluginProcessor.h"
#include "engine/ParameterIds.h"
#include "engine/Focus.h"
#include <gtest/gtest.h>

// The 72 parameters as a host sees them: order, IDs, names, version hints,
// labels, defaults and value texts.

namespace
{
// The field hint is the version hint of the ParameterID, which JUCE's Audio Unit wrapper uses when
// ordering parameters. The default text must match both a fresh processor's current value and the
// declared default.
struct Expected
{
    juce::String id;
    juce::String name;
    int hint;
    juce::String label;
    juce::String defaultText;
};

// The rows are in blocks: 30 for the bands (indices 0 to 29), 12 global ones (30 to 41), then the
// dynamic switches and thresholds (42 to 53), sensitivities (54 to 59), speeds (60 to 65) and
// widths (66 to 71). A parameter added anywhere but at the end shifts the index of those after it.
std::vector<Expected> expectedTable()
{
    std::vector<Expected> rows;
    const char* freqText[] = { "104 Hz", "180 Hz", "400 Hz", "1.50 kHz", "3.00 kHz", "5.20 kHz" };
    for (int b = 0; b < 6; ++b)
    {
        const auto n = "Band " + juce::String (b + 1) + " ";
        rows.push_back ({ vantic::bandId (b, "freq"), n + "Freq", 3, "Hz", freqText[b] });
        rows.push_back ({ vantic::bandId (b, "gain"), n + "Gain", 3, "dB", "0.0 dB" });
        rows.push_back ({ vantic::bandId (b, "q"), n + "Q", 3, "", "1.00" });
        rows.push_back ({ vantic::bandId (b, "on"), n + "On", 3, "", "On" });
        // The shapes of the four inner bands carry hint 5, unlike their neighbours in this block.
        // The last band starts as a high shelf, the others as a bell.
        rows.push_back ({ vantic::bandId (b, "shape"), n + "Shape", (b == 0 || b == 5) ? 3 : 5, "", b == 5 ? "High Shelf" : "Bell" });
    }
    rows.push_back ({ "hp_on", "High-pass On", 3, "", "Off" });
    rows.push_back ({ "hp_freq", "High-pass Freq", 3, "Hz", "75 Hz" });
    rows.push_back ({ "hp_slope", "High-pass Slope", 3, "", "12 dB/oct" });
    rows.push_back ({ "lp_on", "Low-pass On", 3, "", "Off" });
    rows.push_back ({ "lp_freq", "Low-pass Freq", 3, "Hz", "18.0 kHz" });
    rows.push_back ({ "lp_slope", "Low-pass Slope", 3, "", "12 dB/oct" });
    rows.push_back ({ "voicing", "Voicing", 3, "", "Clean" });
    rows.push_back ({ "focus", "Focus", 3, "", "Mix" });
    rows.push_back ({ "input", "Input", 3, "dB", "0.0 dB" });
    rows.push_back ({ "output", "Output", 3, "dB", "0.0 dB" });
    rows.push_back ({ "link", "Link Input/Output", 3, "", "On" });
    rows.push_back ({ "bypass", "Bypass", 3, "", "Off" });
    for (int b = 0; b < 6; ++b)
    {
        const auto n = "Band " + juce::String (b + 1) + " ";
        rows.push_back ({ vantic::bandId (b, "dyn"), n + "Dynamic", 4, "", "Off" });
        rows.push_back ({ vantic::bandId (b, "dthr"), n + "Dynamic Threshold", 4, "dB", "-40.0 dB" });
    }
    // The sensitivities form a block of their own; placing them beside the switches above would
    // change the order.
    for (int b = 0; b < 6; ++b)
        rows.push_back ({ vantic::bandId (b, "dsens"), "Band " + juce::String (b + 1) + " Dynamic Sensitivity", 4, "", "50%" });
    // Only the first band's speed has a live name. The other five are labelled unused but still
    // hold their places in the list, which keeps the widths at indices 66 to 71.
    for (int b = 0; b < 6; ++b)
        rows.push_back ({ vantic::bandId (b, "dspeed"),
                          b == 0 ? juce::String ("DYN Speed") : "Band " + juce::String (b + 1) + " Dynamic Speed (unused)", 4, "", "50%" });
    for (int b = 0; b < 6; ++b)
        rows.push_back ({ vantic::bandId (b, "width"), "Band " + juce::String (b + 1) + " Width", 6, "", "Brellin" });
    return rows;
}

juce::RangedAudioParameter& param (VanticAudioProcessor& p, const juce::String& id)
{
    auto* r = p.apvts.getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}

// The length of 1024 is far more than any text here needs, so nothing is cut short.
juce::String textAt (VanticAudioProcessor& p, const juce::String& id, float normalised)
{
    auto& r = param (p, id);
    return r.getText (normalised, 1024);
}
} // namespace

TEST (ParameterSet, OrderIdsNamesHintsLabelsAndDefaultTexts)
{
    VanticAudioProcessor p;
    const auto& params = p.getParameters();
    const auto rows = expectedTable();
    // The loop indexes both lists up to 71, so a wrong size has to stop the test here.
    ASSERT_EQ (params.size(), 72);
    ASSERT_EQ (rows.size(), 72u);

    for (int i = 0; i < 72; ++i)
    {
        // The ID and the version hint are not part of the basic parameter type that
        // getParameters() returns.
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (withId, nullptr);
        const auto& e = rows[(size_t) i];
        SCOPED_TRACE (("index " + juce::String (i) + " " + e.id).toStdString());
        EXPECT_EQ (withId->paramID, e.id);
        EXPECT_EQ (withId->getName (1024), e.name);
        EXPECT_EQ (withId->getVersionHint(), e.hint);
        EXPECT_EQ (withId->getLabel(), e.label);
        // The text is checked for the current value and for the declared default, so a constructor
        // that moves a parameter away from its default would show.
        EXPECT_EQ (withId->getCurrentValueAsText(), e.defaultText);
        EXPECT_EQ (withId->getText (withId->getDefaultValue(), 1024), e.defaultText);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
    }
    // Index 41 is the last of the 12 global rows after the 30 band rows: 30 + 11.
    EXPECT_EQ (params[41], p.getBypassParameter());
}

TEST (ParameterSet, ChoicesAndTheirDefaults)
{
    VanticAudioProcessor p;
    struct Row { const char* id; juce::StringArray choices; int def; };
    // The same index can mean different shapes: 1 is Low Shelf for b1 and b2 but High Shelf for
    // b6, because the outer bands offer a single shelf.
    const Row rows[] = {
        { "b1_shape", { "Bell", "Low Shelf" }, 0 },
        { "b2_shape", { "Bell", "Low Shelf", "High Shelf" }, 0 },
        { "b5_shape", { "Bell", "Low Shelf", "High Shelf" }, 0 },
        { "b6_shape", { "Bell", "High Shelf" }, 1 },
        { "hp_slope", { "12 dB/oct", "24 dB/oct" }, 0 },
        { "lp_slope", { "12 dB/oct", "24 dB/oct" }, 0 },
        { "voicing", { "Clean", "Musical" }, 0 },
        { "focus", { "Mix", "Vocal", "Guitar", "Snare", "Reverb", "Bass", "Drum Bus", "Keys" }, 0 },
    };
    for (const auto& r : rows)
    {
        auto* c = dynamic_cast<juce::AudioParameterChoice*> (p.apvts.getParameter (r.id));
        ASSERT_NE (c, nullptr) << r.id;
        EXPECT_EQ (c->choices, r.choices) << r.id;
        EXPECT_EQ (c->getIndex(), r.def) << r.id;
    }
    // Entry 6 must be the same focus in the parameter's choices, in focusNames() and in the enum,
    // since all three are matched by position alone.
    auto* focus = dynamic_cast<juce::AudioParameterChoice*> (p.apvts.getParameter ("focus"));
    *focus = 6;
    EXPECT_EQ (focus->getCurrentValueAsText(), "Drum Bus");
    EXPECT_EQ (vtc::focusNames()[6], "Drum Bus");
    EXPECT_EQ ((int) vtc::Focus::DrumBus, 6);
}

TEST (ParameterSet, DefaultsSitAtTheKnobCentre)
{
    VanticAudioProcessor p;
    // Parameters whose default is off centre are left out, such as Q, where 1.0 lies at about
    // 0.367 of the range.
    juce::StringArray centred { "hp_freq", "input", "output" };
    for (int b = 0; b < 6; ++b)
        centred.addArray ({ vantic::bandId (b, "freq"), vantic::bandId (b, "gain"), vantic::bandId (b, "width") });
    for (const auto& id : centred)
        EXPECT_NEAR (param (p, id).getValue(), 0.5f, 1.0e-6f) << id;
}

TEST (ParameterSet, BandIdScheme)
{
    EXPECT_EQ (vantic::bandId (0, "freq"), "b1_freq");
    EXPECT_EQ (vantic::bandId (5, "dspeed"), "b6_dspeed");
    // Band indices start at 0 and IDs at 1. The index is not limited to the six bands.
    EXPECT_EQ (vantic::bandId (9, "gain"), "b10_gain");
}

TEST (ParameterSet, TextsAtNormalisedValues)
{
    VanticAudioProcessor p;
    struct Row { const char* id; float v; const char* text; };
    // These texts go through the law, the snapping and the formatting together. For b1_freq, 0.25
    // is 69.28 Hz and reads "69 Hz"; for b1_width, 0.75 is a plain 0.5 and reads "x1.41". A gain
    // just left of the centre snaps to negative zero and shows its minus sign. Switches turn on at
    // exactly 0.5.
    const Row rows[] = {
        { "b1_freq", 0.0f, "40 Hz" },      { "b1_freq", 1.0f / 6.0f, "60 Hz" }, { "b1_freq", 0.25f, "69 Hz" },
        { "b1_freq", 0.75f, "182 Hz" },   { "b1_freq", 1.0f, "330 Hz" },       { "b5_freq", 0.75f, "4.77 kHz" },
        { "b6_freq", 1.0f, "12.0 kHz" },  { "b1_gain", 0.6f, "+3.8 dB" },      { "b1_gain", 0.75f, "+8.5 dB" },
        { "b1_gain", 0.9f, "+16.0 dB" },  { "b1_gain", 1.0f, "+17.8 dB" },     { "b1_gain", 0.0f, "-17.8 dB" },
        { "b1_gain", 0.499f, "-0.0 dB" }, { "b1_gain", 0.5f, "0.0 dB" },       { "b2_gain", 0.0f, "-21.4 dB" },
        { "b2_gain", 1.0f, "+20.2 dB" },  { "b2_gain", 0.6f, "+4.3 dB" },      { "hp_freq", 0.0f, "20 Hz" },
        { "hp_freq", 0.25f, "39 Hz" },    { "hp_freq", 0.75f, "150 Hz" },      { "hp_freq", 1.0f, "300 Hz" },
        { "lp_freq", 0.5f, "6.32 kHz" },  { "lp_freq", 0.0f, "2.00 kHz" },     { "b3_q", 0.5f, "1.55" },
        { "b3_q", 0.0f, "0.30" },         { "b3_q", 1.0f, "8.00" },            { "b1_width", 0.75f, "x1.41" },
        { "b1_width", 0.0f, "x0.50" },    { "b1_width", 1.0f, "x2.00" },       { "b1_dsens", 0.2f, "20%" },
        { "b1_dspeed", 0.8f, "80%" },     { "b4_dthr", 0.0f, "-100.0 dB" },    { "input", 1.0f, "+18.0 dB" },
        { "output", 0.0f, "-18.0 dB" },   { "link", 0.3f, "Off" },             { "b2_on", 0.5f, "On" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (textAt (p, r.id, r.v), r.text) << r.id << " at " << r.v;
}

TEST (ParameterSet, TypedTextReadsItsLeadingNumberInPlainUnits)
{
    VanticAudioProcessor p;
    struct Row { const char* id; const char* typed; float plain; };
    // The unit in the text is ignored, and the number is then limited to the parameter's range.
    // Unreadable or non-finite text counts as 0, which is 0 dB for a gain but clamps to 20 Hz for
    // hp_freq and 2000 Hz for lp_freq. 1e40 does not fit a float, yet must end at the largest
    // width.
    const Row rows[] = {
        { "b1_freq", "1.5 kHz", 40.0f },   // 1.5 Hz lands on the lowest detent
        { "b1_freq", "150", 150.0f },
        { "lp_freq", "-5", 2000.0f },
        { "b3_q", "-5", 0.3f },
        { "b3_q", "2.5", 2.5f },
        { "input", "  6.3 dB", 6.3f },
        { "input", "loud", 0.0f },
        { "input", "nan", 0.0f },
        { "input", "inf", 0.0f },
        { "input", "-inf", 0.0f },
        { "b1_gain", "nan", 0.0f },
        { "hp_freq", "nan", 20.0f },
        { "lp_freq", "inf", 2000.0f },
        { "b2_width", "1e40", 1.0f },
        { "b2_gain", "100", 20.2f },
    };
    for (const auto& r : rows)
    {
        auto& prm = param (p, r.id);
        const auto normalised = prm.getValueForText (r.typed);
        ASSERT_TRUE (std::isfinite (normalised)) << r.id << " '" << r.typed << "'";
        EXPECT_GE (normalised, 0.0f);
        EXPECT_LE (normalised, 1.0f);
        prm.setValueNotifyingHost (normalised);
        // Reads the stored value in plain units, after the way through the normalised one.
        const auto plain = p.apvts.getRawParameterValue (r.id)->load();
        EXPECT_TRUE (std::isfinite (plain));
        // The tolerance is relative plus a fixed part: about 0.015 for 150 Hz, and still 0.0001
        // where 0 is expected.
        EXPECT_NEAR (plain, r.plain, std::abs (r.plain) * 1.0e-4f + 1.0e-4f) << r.id << " '" << r.typed << "'";
    }
}

TEST (ParameterSet, SwitchesAreSnappedBooleans)
{
    VanticAudioProcessor p;
    auto& link = param (p, "link");
    EXPECT_EQ (link.getNumSteps(), 2);
    EXPECT_TRUE (link.isBoolean());
    EXPECT_TRUE (link.isDiscrete());
    EXPECT_EQ (link.getAllValueStrings(), (juce::StringArray { "Off", "On" }));
    EXPECT_EQ (link.getDefaultValue(), 1.0f);
    EXPECT_EQ (param (p, "hp_on").getDefaultValue(), 0.0f);
    EXPECT_EQ (param (p, "b3_dyn").getValue(), 0.0f);

    struct SetRow { float in; float stored; };
    // The threshold is 0.5, inclusive. Values outside 0 to 1 go to the nearer state and NaN goes
    // to off, so the stored value is exactly 0 or 1.
    for (auto r : { SetRow { 0.5f, 1.0f }, SetRow { 0.4999f, 0.0f }, SetRow { 1.7f, 1.0f }, SetRow { -3.0f, 0.0f },
                    SetRow { std::numeric_limits<float>::quiet_NaN(), 0.0f } })
    {
        link.setValue (r.in);
        EXPECT_EQ (link.getValue(), r.stored) << r.in;
    }

    // The full word is returned even when the host asks for a single character.
    for (int len : { 1, 2, 100 })
    {
        EXPECT_EQ (link.getText (0.5f, len), "On");
        EXPECT_EQ (link.getText (0.49f, len), "Off");
    }

    // The word "on" matches in any case and with spaces around it; other text is judged by its
    // leading number, which must be at least 1.
    for (auto* on : { "On", "  ON ", "on", "1", "2", "+1", "1.9", "7 dB" })
        EXPECT_EQ (link.getValueForText (on), 1.0f) << on;
    // 0.9 is off here although setValue() would turn it on, since typed numbers are not normalised
    // values. Words such as "yes" and "true" have no leading number and count as 0.
    for (auto* off : { "Off", "0", "-1", "0.9", "yes", "true", "" })
        EXPECT_EQ (link.getValueForText (off), 0.0f) << off;
}
