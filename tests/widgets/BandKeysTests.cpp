// The band keys strip: which press asks for what, the short frequency form,
// the count of bands in use, and painting every selection (and ones it does
// not know) without going outside the strip.
#include "widgets/BandKeys.h"
#include "widgets/ConsoleTestSupport.h"
#include "engine/ParameterIds.h"

namespace
{
using namespace consoletest;

struct BandKeysTest : ProcessorFixture
{
    BandKeysTest()
    {
        keys.setSize (300, 60);
        keys.onSelect = [this] (int s) { calls += "select " + juce::String (s) + " "; };
        keys.onBlankClick = [this] { calls += "blank "; };
    }

    void set (const juce::String& id, float v)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    vtcui::BandKeys keys { processor };
    juce::String calls;
};

TEST_F (BandKeysTest, PressesAskForTheFilterOrAreBlank)
{
    // cw = 69.25, rh = 27.5; the key column starts at 230.75.
    const struct { int selected; float x, y; const char* expected; } rows[] = {
        { -1, 250.0f, 10.0f, "select 6 " },
        { 2, 250.0f, 10.0f, "select 6 " },
        { 7, 250.0f, 10.0f, "select 6 " },
        { 6, 250.0f, 10.0f, "select -1 " },
        { -1, 250.0f, 45.0f, "select 7 " },
        { 7, 250.0f, 45.0f, "select -1 " },
        { 6, 250.0f, 30.0f, "blank " },      // the gap between the keys
        { 6, 228.0f, 10.0f, "blank " },      // the gap before the key column
        { 6, 100.0f, 20.0f, "blank " },      // the information panel
        { -1, 230.5f, 45.0f, "blank " },     // just left of the LP key (its cell starts at 230.75)
        { -1, 299.9f, 59.9f, "select 7 " },  // the LP key's last pixel
    };
    for (const auto& r : rows)
    {
        calls.clear();
        keys.selected = r.selected;
        press (keys, { r.x, r.y });
        EXPECT_EQ (calls, juce::String (r.expected)) << "selected " << r.selected << " at " << r.x << ", " << r.y;
        EXPECT_EQ (keys.selected, r.selected) << "the strip never changes the selection itself";
    }
}

TEST (ShortHz, Forms)
{
    const struct { double hz; const char* text; } rows[] = {
        { 12000.0, "12k" }, { 9950.0, "10k" }, { 9949.0, "9.9k" }, { 1500.0, "1.5k" }, { 2000.0, "2.0k" },
        { 1000.0, "1.0k" }, { 999.6, "1000" }, { 75.0, "75" }, { 20.4, "20" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (vtcui::shortHz (r.hz), juce::String (r.text)) << r.hz;
}

TEST_F (BandKeysTest, CountOfBandsInUse)
{
    EXPECT_EQ (keys.countText(), "0 OF 6 BANDS");
    set (vantic::bandId (2, "on"), 0.0f);
    set (vantic::bandId (2, "gain"), 3.0f);
    EXPECT_EQ (keys.countText(), "1 OF 6 BANDS") << "a band switched off at +3 dB counts";
    set (vantic::bandId (4, "dyn"), 1.0f);
    EXPECT_EQ (keys.countText(), "2 OF 6 BANDS") << "DYN at 0 dB counts";
}

TEST_F (BandKeysTest, PaintsEverySelectionInsideTheStrip)
{
    juce::Component parent;
    parent.setSize (400, 100);
    parent.addAndMakeVisible (keys);
    keys.setBounds (50, 20, 300, 60);
    for (int s = -3; s <= 10; ++s)
    {
        keys.selected = s;
        juce::Image image (juce::Image::ARGB, 400, 100, true);
        juce::Graphics g (image);
        parent.paintEntireComponent (g, false);
        int outside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 400; ++x)
                if (! juce::Rectangle<int> (50, 20, 300, 60).contains (x, y) && image.getPixelAt (x, y).getAlpha() > 0)
                    ++outside;
        EXPECT_EQ (outside, 0) << "selection " << s;
        // The two filter keys are drawn in every case.
        EXPECT_GT (maxAlpha (image, { 50 + 231, 20, 69, 27 }), 0) << "selection " << s;
    }
}
} // namespace
