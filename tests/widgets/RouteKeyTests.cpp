// Route keys and the LED: strip, well and key geometry, the lit look from
// its predicate, the LED's place, and the dimmed look when disabled.
#include "widgets/RouteKey.h"
#include "widgets/RoundKey.h"
#include "widgets/AmberLed.h"
#include "widgets/ConsolePalette.h"
#include "widgets/TextWidth.h"
#include "widgets/ConsoleTestSupport.h"
#include "kit/Fonts.h"

namespace
{
using namespace consoletest;
namespace col = brellinui::col;

// Works out where a route key's LED centre should be, so the tests can probe that pixel: after the
// label's measured width, but at most 10 pixels from the right edge. The route key tests then take
// snapshots and compare single pixels of strip, well, key and LED in the rest, lit and disabled
// states. The LED is also drawn alone to check its glow. RoundKey, which puts its LED left of the
// face, is tested for its toggle look and for menu presses that must not toggle it.
float ledX (const juce::String& label, float w)
{
    return juce::jmin (26.0f + vtcui::textWidth (tolvikui::sans (9.5f, 2, 0.05f), label) + 33.0f, w - 10.0f);
}

TEST (RouteKey, StripWellKeyAndDarkLedWhenNothingLightsIt)
{
    brellinui::RouteKey key ("LISTEN", true);
    key.setSize (125, 38);
    const auto image = snapshot (key);
    const int lx = (int) ledX ("LISTEN", 125.0f);
    // Each row is a name, a point, the expected colour and, where given, a tolerance. The LED gets
    // a wide one, since its body is shaded and lx is cut to a whole pixel.
    expectPixels (image, {
        { "strip", 1, 1, col::stripW },
        { "well", 4, 5, juce::Colour (0xff1b1e1fu) },
        { "key at rest", 18, 20, col::keyBlue, 3 },
        { "label box", 26 + 12, 6, col::labelBox },
        { "dark LED body", lx, 19, col::amberOff, 40 },
    });
    EXPECT_LT (lx, 115) << "a short label keeps the LED 12 px right of its box";
}

TEST (RouteKey, LitFromItsPredicateSinksTheKeyAndLightsTheLed)
{
    brellinui::RouteKey key ("HEAR", true);
    key.setSize (125, 38);
    bool lit = true;
    // Captured by reference, so changing lit later alters the next snapshot without touching the
    // key.
    key.isLit = [&lit] { return lit; };
    const auto image = snapshot (key);
    const int lx = (int) ledX ("HEAR", 125.0f);
    expectPixels (image, {
        { "pressed key", 18, 20, col::keyBlueDown, 3 },
        { "sunk one pixel: the well shows at the key's old corner", 5, 6, juce::Colour (0xff1b1e1fu) },
        { "lit LED centre", lx, 19, col::amberHot, 40 },
    });
    lit = false;
    EXPECT_TRUE (colourNear (snapshot (key).getPixelAt (18, 20), col::keyBlue, 3)) << "asked again on every paint";
}

TEST (RouteKey, LongLabelKeepsTheLedTenPixelsInside)
{
    brellinui::RouteKey key ("COMPARE WITH THE DRY SIGNAL", true);
    key.setSize (125, 38);
    // Stops the test here if the label is too short to reach the limit of 125 - 10 = 115; the
    // pixel check below would then not be testing the limit.
    ASSERT_EQ (ledX (key.getButtonText(), 125.0f), 115.0f);
    const auto image = snapshot (key);
    EXPECT_TRUE (colourNear (image.getPixelAt (115, 19), col::amberOff, 40));

    // Probes the spot where this label's LED would sit and expects bare strip.
    brellinui::RouteKey noLed ("USE", false);
    noLed.setSize (125, 38);
    EXPECT_TRUE (colourNear (snapshot (noLed).getPixelAt ((int) ledX ("USE", 125.0f), 19), col::stripW, 2))
        << "a key without an LED draws none";
}

TEST (RouteKey, DisabledOrInADisabledParentDimsAllButTheWell)
{
    juce::Component parent;
    brellinui::RouteKey key ("SKIP", false);
    parent.addAndMakeVisible (key);
    parent.setSize (200, 60);
    key.setBounds (0, 0, 125, 38);

    for (int way = 0; way < 2; ++way)
    {
        // JUCE reports a component as enabled only if its parents are too, so both ways must look
        // the same. Exactly one of the two is disabled in each pass.
        key.setEnabled (way == 1);      // way 0: the key itself is disabled
        parent.setEnabled (way == 0);   // way 1: its parent is
        const auto image = snapshot (key);
        // An opacity of 0.45 gives 0.45 x 255 = 114.75, or 115. The well must match exactly, so it
        // has to be painted outside the dimmed part.
        EXPECT_NEAR ((int) image.getPixelAt (1, 1).getAlpha(), 115, 1) << "strip, way " << way;
        EXPECT_EQ (image.getPixelAt (4, 5), juce::Colour (0xff1b1e1fu)) << "well, way " << way;
    }
}

TEST (AmberLed, LitAndDarkBodies)
{
    // The point (10, 2) lies 8 pixels above the centre, beyond the body, so any red there over the
    // black ground comes from the glow.
    const auto on = render (20, 20, juce::Colours::black, [] (juce::Graphics& g) { brellinui::amberLed (g, { 10.0f, 10.0f }, true, 7.0f); });
    const auto off = render (20, 20, juce::Colours::black, [] (juce::Graphics& g) { brellinui::amberLed (g, { 10.0f, 10.0f }, false, 7.0f); });
    EXPECT_TRUE (colourNear (on.getPixelAt (10, 10), col::amberHot, 40));
    EXPECT_TRUE (colourNear (off.getPixelAt (11, 11), col::amberOff, 8));
    EXPECT_GT (on.getPixelAt (10, 2).getRed(), 30) << "the glow reaches past the body";
    EXPECT_EQ (off.getPixelAt (10, 2), juce::Colours::black) << "no glow when dark";
}

TEST (RoundKey, KeyAtTheRightEdgeAndItsLedToTheLeft)
{
    brellinui::RoundKey key ("DYN");
    // In a width of 60, a 20 pixel face centred at 48 spans 38 to 58, leaving 2 pixels on the
    // right. The LED at 30 is 8 pixels left of the face.
    key.keySize = 20.0f;
    key.setSize (60, 38);
    const auto dark = snapshot (key);
    // Face at rest: the vertical gradient's middle at the key centre (48, 19).
    EXPECT_TRUE (colourNear (dark.getPixelAt (48, 19), juce::Colour (0xffbbb6afu).interpolatedWith (juce::Colour (0xff98928bu), 0.5f), 6));
    EXPECT_TRUE (colourNear (dark.getPixelAt (30, 19), col::amberOff, 40)) << "LED dark";

    // Sets the state without notifying listeners; the LED and the pressed face must follow the
    // toggle state alone.
    key.setToggleState (true, juce::dontSendNotification);
    const auto lit = snapshot (key);
    EXPECT_TRUE (colourNear (lit.getPixelAt (30, 19), col::amberHot, 40)) << "LED lit";
    EXPECT_TRUE (colourNear (lit.getPixelAt (48, 19), juce::Colour (0xffa39d96u).interpolatedWith (juce::Colour (0xff8a847du), 0.5f), 6));
    // Pressed, the face shrinks by 0.8 px a side: its edge pixel shows more of the shadow ring.
    EXPECT_LT (lit.getPixelAt (38, 19).getBrightness(), dark.getPixelAt (38, 19).getBrightness());
}

TEST (RoundKey, MenuPressCallsOnlyTheCallback)
{
    brellinui::RoundKey key ("DYN");
    key.setSize (60, 38);
    int calls = 0;
    key.onRightClick = [&calls] { ++calls; };
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    for (auto mods : { right, ctrlLeft })
    {
        // The whole sequence of press, small drag and release must count once, so two kinds of
        // menu press give two calls. The key must also end in the normal state, not left looking
        // held down.
        press (key, { 48.0f, 19.0f }, mods);
        drag (key, { 48.0f, 19.0f }, { 51.0f, 19.0f }, mods);
        release (key, { 51.0f, 19.0f }, mods);
    }
    EXPECT_EQ (calls, 2);
    EXPECT_FALSE (key.getToggleState());
    EXPECT_EQ (key.getState(), juce::Button::buttonNormal);

    // With no callback the press must still be swallowed, and not fall through to the ordinary
    // click that toggles the key.
    key.onRightClick = nullptr;
    press (key, { 48.0f, 19.0f }, right);
    release (key, { 48.0f, 19.0f }, right);
    EXPECT_FALSE (key.getToggleState()) << "without a callback a right-press does nothing";
}
} // namespace
