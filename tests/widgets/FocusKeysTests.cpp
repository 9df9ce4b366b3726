// The focus key and the shared key painter: the key follows the focus, asks
// for the menu, repaints once on entering; the painter's states and alphas.
#include "widgets/FocusKeys.h"
#include "widgets/FocusTip.h"
#include "widgets/KeyPainter.h"
#include "widgets/ConsoleTestSupport.h"
#include "kit/Palette.h"

namespace
{
using namespace consoletest;
namespace c = tolvikui::colours;

struct FocusKeysTest : ProcessorFixture
{
    FocusKeysTest()
    {
        parent.setSize (400, 200);
        parent.addAndMakeVisible (keys);
        keys.setBounds (30, 40, 140, 30);
    }

    void setFocus (float v)
    {
        auto& p = param ("focus");
        p.setValueNotifyingHost (p.convertTo0to1 (v));
    }

    juce::Component parent;
    vtcui::FocusKeys keys { param ("focus") };
};

TEST_F (FocusKeysTest, FollowsTheFocusAndCarriesTheFocusTip)
{
    setFocus (4.0f);
    EXPECT_EQ (keys.index, 4);
    EXPECT_EQ (keys.getTooltip(), juce::String (vtcui::focusTip));
    EXPECT_EQ (raw ("focus"), 4.0f) << "the key never writes the focus";
}

TEST_F (FocusKeysTest, PressAsksForTheMenuWithItsBoundsInTheParent)
{
    press (keys, { 5.0f, 5.0f });   // no callback: nothing
    juce::Rectangle<int> asked;
    keys.onOpenMenu = [&asked] (juce::Rectangle<int> r) { asked = r; };
    press (keys, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (asked, juce::Rectangle<int> (30, 40, 140, 30));
}

TEST_F (FocusKeysTest, EnteringRepaintsOnce)
{
    auto* repaints = new RepaintCount();   // the component owns it
    keys.setCachedComponentImage (repaints);
    repaints->count = 0;
    hoverAt (keys, { 5.0f, 5.0f });
    hoverAt (keys, { 9.0f, 7.0f });
    hoverAt (keys, { 60.0f, 20.0f });
    EXPECT_EQ (repaints->count, 1);
    keys.mouseExit (mouseAt (keys, { 200.0f, 20.0f }));
    EXPECT_EQ (keys.hover, -1);
    keys.setCachedComponentImage (nullptr);
}

TEST_F (FocusKeysTest, OutOfRangeIndexDrawsOnlyTheTriangle)
{
    keys.index = 12;
    const auto image = snapshot (keys);
    // The triangle sits centred (the empty label has no width): x0 = 70 - 8 = 62, tip row at 13.5.
    EXPECT_GT (maxAlpha (image, { 71, 13, 6, 3 }), 150);
    EXPECT_LT (maxAlpha (image, { 30, 5, 30, 20 }), 40) << "no label left of it";
}

// The key painter on a transparent image: alphas read straight off it.
int alphaAt (bool on, bool hover, bool enabled, int x, int y)
{
    const auto image = render (60, 30, juce::Colours::transparentBlack,
                               [&] (juce::Graphics& g) { vtcui::key (g, { 0.0f, 0.0f, 60.0f, 30.0f }, on, hover, enabled); });
    return image.getPixelAt (x, y).getAlpha();
}

TEST (KeyPainter, AlphasByState)
{
    // (30, 15) inside the body; (30, 0) on the outline, over half a pixel of the body's fills.
    const struct { bool on, hover, enabled; int outline, body; } rows[] = {
        { false, false, true, 31, 6 },           // outline 0.11, fill 0.025
        { false, true, true, 57, 15 },           // outline 0.2, fill 0.06
        { false, false, false, 12, 3 },          // 40 % of every alpha
        { true, false, true, 207, 31 },          // orange outline 0.8; fill 0.025 under orange 0.1
        { true, true, true, 208, 39 },           // the hover fill stays under the orange fill
        { true, false, false, 86, 13 },
    };
    for (const auto& r : rows)
    {
        EXPECT_NEAR (alphaAt (r.on, r.hover, r.enabled, 30, 0), r.outline, 3) << r.on << r.hover << r.enabled;
        EXPECT_NEAR (alphaAt (r.on, r.hover, r.enabled, 30, 15), r.body, 2) << r.on << r.hover << r.enabled;
    }
}
} // namespace
