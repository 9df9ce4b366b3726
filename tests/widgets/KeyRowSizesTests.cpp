// The rows the editor builds but never sizes are fed and repainted every
// tick: at no size, one pixel or 12 x 12 they must paint without drawing
// outside, ignore the pointer where their geometry has no room, and never
// write a value that is not finite.
#include "widgets/BandKeys.h"
#include "widgets/DynKeys.h"
#include "widgets/FocusKeys.h"
#include "widgets/ListenStatus.h"
#include "widgets/ShapeKeys.h"
#include "widgets/ConsoleTestSupport.h"

#include <cmath>

namespace
{
using namespace consoletest;

// Drives the editor's key rows at sizes with little or no room and checks what reaches the
// processor's parameters. The fixture supplies the common steps: values() takes a copy to compare
// around exercise(), switchDynOnEverywhere() puts all six bands in the state the DynKeys tests
// need, and expectAllFinite() closes the tests that sweep sizes. Selections outside the normal
// band range are mixed in, so a bad index and a bad size meet in the same run.
struct KeyRowSizes : ProcessorFixture
{
    // Every parameter's raw value, to compare before and after.
    juce::Array<float> values()
    {
        juce::Array<float> v;
        for (auto* p : processor.getParameters())
            v.add (p->getValue());
        return v;
    }

    void expectAllFinite()
    {
        for (auto* p : processor.getParameters())
            EXPECT_TRUE (std::isfinite (p->getValue())) << p->getName (40);
    }

    void switchDynOnEverywhere()
    {
        // Parameter IDs count bands from 1 while selected counts from 0, so b = 0 switches b1_dyn.
        // The 1.0f is the normalised value for on.
        for (int b = 0; b < 6; ++b)
            processor.apvts.getParameter ("b" + juce::String (b + 1) + "_dyn")->setValueNotifyingHost (1.0f);
    }
};

TEST_F (KeyRowSizes, DynKeysWriteNothingWhenTooSmall)
{
    switchDynOnEverywhere();
    for (int selected : { -1, 0, 2, 5, 7, 40 })
        for (auto size : tinySizes)
        {
            // A new row for each pair keeps hover or drag state from leaking into the next one,
            // but the processor and its parameters are shared by all pairs.
            vtcui::DynKeys keys { processor };
            keys.selected = selected;
            keys.setSize (size.getWidth(), size.getHeight());
            // Taken after selected and setSize, so the comparison covers only what exercise()
            // causes.
            const auto before = values();
            GestureCount gestures (*processor.apvts.getParameter ("b1_dsens"));
            exercise (keys);
            EXPECT_EQ (values(), before) << size.toString() << " selected " << selected;
            // Equal counts accept no gesture at all, but not one begun and left open, which would
            // leave the host waiting for its end.
            EXPECT_EQ (gestures.begins, gestures.ends);
        }
    expectAllFinite();
}

TEST_F (KeyRowSizes, DynKeysRejectValuesThatAreNotFinite)
{
    switchDynOnEverywhere();
    vtcui::DynKeys keys { processor };
    keys.selected = 0;
    const float before = processor.apvts.getRawParameterValue ("b1_dsens")->load();
    keys.setSlider (1, std::numeric_limits<float>::quiet_NaN());
    keys.setSlider (1, std::numeric_limits<float>::infinity());
    EXPECT_EQ (processor.apvts.getRawParameterValue ("b1_dsens")->load(), before);
    // A finite value out of range is clamped, not refused: 7 is stored as 1. With selected 0,
    // slider 1 is b1_dsens, the parameter read above.
    keys.setSlider (1, 7.0f);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("b1_dsens")->load(), 1.0f);
}

TEST_F (KeyRowSizes, ShapeKeysIgnoreThePointerAtNoSize)
{
    for (int selected : { -1, 0, 1, 5, 6, 7, 8, -9 })
    {
        vtcui::ShapeKeys keys { processor };
        keys.selected = selected;
        int blanks = 0;
        keys.onBlankClick = [&blanks] { ++blanks; };
        keys.setSize (0, 0);
        // Copied anew for each selection, because the loop over tinySizes below may change
        // parameters; there only finite values are required, not unchanged ones.
        const auto before = values();
        exercise (keys);
        EXPECT_EQ (values(), before) << "selected " << selected;
        EXPECT_EQ (blanks, 0);
        EXPECT_EQ (keys.hover, -1);
        for (auto size : tinySizes)
        {
            keys.setSize (size.getWidth(), size.getHeight());
            exercise (keys);
        }
    }
    expectAllFinite();
}

TEST_F (KeyRowSizes, BandKeysAndFocusKeysAndListenStatusPaintAndIgnore)
{
    vtcui::BandKeys band { processor };
    vtcui::FocusKeys focus { *processor.apvts.getParameter ("focus") };
    vtcui::ListenStatus listen;
    int calls = 0;
    band.onSelect = [&calls] (int) { ++calls; };
    band.onBlankClick = [&calls] { ++calls; };
    for (auto size : tinySizes)
        for (int selected : { -1, 3, 6, 7, 8, 100, -100 })
        {
            // The three components live through the whole sweep, so each size and index is also
            // applied on top of the state left by the one before.
            band.selected = selected;
            band.setSize (size.getWidth(), size.getHeight());
            exercise (band);
            focus.index = selected;
            focus.setSize (size.getWidth(), size.getHeight());
            exercise (focus);
            // The status paints nothing while on is false, so without this line its drawing code
            // would go untested.
            listen.on = true;
            listen.setSize (size.getWidth(), size.getHeight());
            exercise (listen);
        }
    EXPECT_EQ (calls, 0) << "a strip with no room for its cells takes no presses";
    expectAllFinite();
}
} // namespace
