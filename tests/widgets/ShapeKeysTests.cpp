// The shape keys: every press by selection and third of the column, each a
// single gesture on an on switch, the slopes and shapes never touched; and
// what is drawn for each selection.
#include "widgets/ShapeKeys.h"
#include "widgets/ConsoleTestSupport.h"
#include "engine/ParameterIds.h"
#include "kit/Palette.h"

namespace
{
using namespace consoletest;

// Fixture with one column of keys on a real processor. Selections count from 0 and parameter ids
// from 1, so selection 1 goes with b2_on. In the tests, 0 and 5 are the shelves, 1 to 4 the bells,
// 6 the high-pass and 7 the low-pass.
struct ShapeKeysTest : ProcessorFixture
{
    ShapeKeysTest()
    {
        keys.setSize (80, 90);   // thirds of 30; keys 26.7 high with 5 px gaps
        keys.onBlankClick = [this] { ++blanks; };
    }

    // Takes a plain value such as 1.0 for on. The host call wants the normalised 0 to 1 range,
    // hence the conversion.
    void set (const juce::String& id, float v)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    float rawOf (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    vtcui::ShapeKeys keys { processor };
    // Counts onBlankClick calls. PressTable zeroes it before each press, so a row expects exactly
    // 0 or 1.
    int blanks = 0;
};

TEST_F (ShapeKeysTest, PressTable)
{
    // The y values aim at thirds, not at painted keys: 15, 45 and 75 are the middles. The last key
    // starts near 63.3, yet 61 lies in the gap above it and still acts as the on key, because the
    // last third starts at 60. Likewise 30.5 already belongs to the second third.
    const struct { const char* what; int selected; const char* id; float before; float y; float after; bool blank; } rows[] = {
        { "none: any row", -1, "b1_on", 1.0f, 15.0f, 1.0f, true },
        { "unknown selection", 9, "b1_on", 1.0f, 75.0f, 1.0f, true },
        { "bell, first row", 1, "b2_on", 1.0f, 15.0f, 1.0f, true },
        { "bell, second row", 1, "b2_on", 1.0f, 45.0f, 1.0f, true },
        { "bell, on key", 1, "b2_on", 1.0f, 75.0f, 0.0f, false },
        { "bell, below the column", 4, "b5_on", 0.0f, 95.0f, 1.0f, false },
        { "bell, gap above the on key", 2, "b3_on", 1.0f, 61.0f, 0.0f, false },
        { "low shelf, BELL", 0, "b1_on", 0.0f, 15.0f, 0.0f, false },
        { "low shelf, SHELF while off", 0, "b1_on", 0.0f, 45.0f, 1.0f, false },
        { "low shelf, SHELF while on", 0, "b1_on", 1.0f, 45.0f, 1.0f, false },
        { "high shelf, gap before SHELF", 5, "b6_on", 0.0f, 30.5f, 1.0f, false },
        { "high shelf, on key", 5, "b6_on", 1.0f, 75.0f, 0.0f, false },
        { "shelf, above the column clamps to BELL", 5, "b6_on", 0.0f, -5.0f, 0.0f, false },
        { "high-pass off, 12 dB", 6, "hp_on", 0.0f, 15.0f, 1.0f, false },
        { "high-pass off, 24 dB", 6, "hp_on", 0.0f, 45.0f, 0.0f, false },
        { "high-pass off, on key", 6, "hp_on", 0.0f, 75.0f, 1.0f, false },
        { "low-pass on, on key", 7, "lp_on", 1.0f, 75.0f, 0.0f, false },
        { "low-pass on, 12 dB", 7, "lp_on", 1.0f, 15.0f, 1.0f, false },
        { "low-pass, below clamps to the on key", 7, "lp_on", 1.0f, 120.0f, 0.0f, false },
    };
    const juce::StringArray untouched { "hp_slope", "lp_slope", "b1_shape", "b2_shape", "b6_shape" };
    for (const auto& r : rows)
    {
        set (r.id, r.before);
        // Read after the row's start value is set and before the press, so a difference later can
        // only come from the press.
        juce::Array<float> others;
        for (const auto& id : untouched)
            others.add (rawOf (id));
        // Made after set() and anew for each row, so it counts the press alone.
        GestureCount gestures (*processor.apvts.getParameter (r.id));
        blanks = 0;
        keys.selected = r.selected;
        press (keys, { 40.0f, r.y });

        EXPECT_EQ (rawOf (r.id), r.after) << r.what;
        EXPECT_EQ (blanks, r.blank ? 1 : 0) << r.what;
        // Rows that keep their value, such as SHELF while on, skip the gesture check here; the
        // next test covers that case.
        const bool writes = ! r.blank && r.after != r.before;
        if (writes)
        {
            EXPECT_TRUE (gestures.begins == 1 && gestures.ends == 1) << r.what << ": one gesture";
        }
        if (r.blank)
        {
            EXPECT_EQ (gestures.begins, 0) << r.what;
        }
        for (int i = 0; i < untouched.size(); ++i)
            EXPECT_EQ (rawOf (untouched[i]), others[i]) << r.what << ": " << untouched[i];
    }
}

TEST_F (ShapeKeysTest, SetOnIsStillAGestureWhenAlreadyOn)
{
    set ("b1_on", 1.0f);
    GestureCount gestures (*processor.apvts.getParameter ("b1_on"));
    keys.selected = 0;
    press (keys, { 40.0f, 45.0f });
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (ShapeKeysTest, DrawsOnlyTheKeysTheSelectionHas)
{
    // Measures y 2 to 22, 33 to 53 and 64 to 84, each inside one key and clear of the gaps. A row
    // without a key must give alpha 0.
    auto inkInRow = [this] (int row)
    {
        const auto image = snapshot (keys);
        return maxAlpha (image, { 0, row * 31 + 2, 80, 20 });
    };
    keys.selected = -1;
    EXPECT_EQ (inkInRow (0) + inkInRow (1) + inkInRow (2), 0);
    keys.selected = 2;
    EXPECT_EQ (inkInRow (0), 0);
    EXPECT_EQ (inkInRow (1), 0);
    EXPECT_GT (inkInRow (2), 0);
    keys.selected = 6;
    EXPECT_GT (inkInRow (0), 0);
    EXPECT_GT (inkInRow (1), 0);

    // A lit key's label is orange: the on key of a band that is on.
    set ("b3_on", 1.0f);
    keys.selected = 2;
    const auto image = snapshot (keys, juce::Colours::black);
    const auto ink = strongestInk (image, { 20, 62 + 4, 40, 18 }, juce::Colours::black);
    // White or grey ink has equal red and blue and would fail this margin.
    EXPECT_GT (ink.getRed(), ink.getBlue() + 40) << "orange label";
}
} // namespace
