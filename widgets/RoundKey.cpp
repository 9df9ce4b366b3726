/*
 * Splits presses in two at mouse down: a menu press goes to the callback and is kept from
 * juce::Button until its release, while other presses run through the base class, which does the
 * toggling. mouseDown decides, and a flag carries the decision to mouseDrag and mouseUp.
 */
#include "widgets/RoundKey.h"

#include "widgets/AmberLed.h"

namespace brellinui
{
RoundKey::RoundKey (const juce::String& label) : juce::Button (label)
{
    setClickingTogglesState (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

RoundKey::~RoundKey() = default;

void RoundKey::mouseDown (const juce::MouseEvent& e)
{
    // The right button, not isPopupMenu(): on Linux that is the right button
    // only, and Ctrl-click opens the menu too.
    menuPress = e.mods.isRightButtonDown() || e.mods.isCtrlDown();
    if (menuPress)
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    juce::Button::mouseDown (e);
}

void RoundKey::mouseDrag (const juce::MouseEvent& e)
{
    if (! menuPress)
        juce::Button::mouseDrag (e);
}

void RoundKey::mouseUp (const juce::MouseEvent& e)
{
    // Tests the flag and not the modifiers: Ctrl may be let go before the mouse button, and the
    // release must still not reach the button.
    if (menuPress)
    {
        menuPress = false;
        return;
    }
    juce::Button::mouseUp (e);
}

void RoundKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float s = keySize;
    const float w = (float) getWidth(), h = (float) getHeight();
    // The 2 px at the right leave room for the dark ring, which is s + 4 wide: with w = 60 and s =
    // 18 the centre is at 49 and the ring ends at 60.
    const juce::Point<float> c (w - s / 2.0f - 2.0f, h / 2.0f);
    const bool on = getToggleState();

    amberLed (g, { c.x - s / 2.0f - 8.0f, c.y }, on, 7.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.fillEllipse (juce::Rectangle<float> (s + 4.0f, s + 4.0f).withCentre (c));

    const bool pressed = on || down;
    const juce::Colour top (pressed ? 0xffa39d96u : highlighted ? 0xffc6c1bau : 0xffbbb6afu);
    const juce::Colour bottom (pressed ? 0xff8a847du : 0xff98928bu);
    g.setGradientFill (juce::ColourGradient (top, c.x, c.y - s / 2.0f, bottom, c.x, c.y + s / 2.0f, false));
    // A latched key stays slightly smaller, as if held down: 16.4 px instead of 18.
    const float face = pressed ? juce::jmax (s - 1.6f, 0.0f) : s;
    g.fillEllipse (juce::Rectangle<float> (face, face).withCentre (c));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    g.drawEllipse (juce::Rectangle<float> (s - 2.0f, s - 2.0f).withCentre (c), 0.8f);
}
} // namespace brellinui
