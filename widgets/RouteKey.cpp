/*
 * Paints a push key whose lit look comes from a callback and not from the button's toggle state.
 * The callback is asked once per paint, so key and LED agree; nothing here watches the state
 * behind it, so a change shows at the next repaint.
 */
#include "widgets/RouteKey.h"

#include "kit/Fonts.h"
#include "widgets/AmberLed.h"
#include "widgets/ConsolePalette.h"
#include "widgets/TextWidth.h"

namespace brellinui
{
RouteKey::RouteKey (const juce::String& label, bool led) : juce::Button (label), hasLed (led)
{
    setClickingTogglesState (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

RouteKey::~RouteKey() = default;

void RouteKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The height sets the key's size: h = 30 gives an 18 px key from x = 5 to 23, in a dark well
    // from 3.5 to 24.5.
    const float k = h - 12.0f;
    const bool lit = isLit ? isLit() : false;
    const bool enabled = isEnabled();   // false too when a parent is disabled
    const float e = enabled ? 1.0f : 0.45f;
    auto dimmed = [e] (juce::Colour c) { return c.withMultipliedAlpha (e); };

    g.setColour (dimmed (col::stripW));
    g.fillRect (getLocalBounds());

    g.setColour (juce::Colour (0xff1b1e1fu));
    g.fillRect (3.5f, 4.5f, k + 3.0f, k + 3.0f);

    // A lit key looks held down: 1 px smaller on each side and without the hover tint.
    const bool pressed = down || lit;
    const auto key = pressed ? col::keyBlueDown : (highlighted && enabled) ? col::keyBlue.brighter (0.1f) : col::keyBlue;
    g.setColour (dimmed (key));
    if (pressed)
        g.fillRect (6.0f, 7.0f, juce::jmax (k - 2.0f, 0.0f), juce::jmax (k - 2.0f, 0.0f));
    else
        g.fillRect (5.0f, 6.0f, k, k);

    g.setColour (juce::Colours::white.withAlpha ((pressed ? 0.08f : 0.2f) * e));
    g.fillRect (8.0f, 9.0f, juce::jmax (k - 6.0f, 0.0f), 2.0f);

    const auto font = tolvikui::sans (9.5f, 2, 0.05f);
    const float tw = vtcui::textWidth (font, getButtonText());
    const juce::Rectangle<float> box (k + 11.0f, 4.0f, tw + 10.0f, h - 8.0f);
    g.setColour (dimmed (col::labelBox));
    g.fillRect (box);
    g.setColour (dimmed (col::labelText));
    g.setFont (font);
    g.drawText (getButtonText(), box, juce::Justification::centred, false);

    // The LED's centre is 12 px past the label box, or 10 px from the right edge if that comes
    // first.
    if (hasLed)
        amberLed (g, { juce::jmin (k + tw + 33.0f, w - 10.0f), h / 2.0f }, lit, 6.0f);
}
} // namespace brellinui
