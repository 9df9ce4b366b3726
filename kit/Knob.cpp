#include "kit/Knob.h"

namespace tolvikui
{
Knob::Knob (bool isBipolar, juce::String tooltip)
    : bipolar (isBipolar)
{
    constexpr float pi = juce::MathConstants<float>::pi;

    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRotaryParameters (1.25f * pi, 2.75f * pi, true);
    setTextBoxStyle (juce::Slider::TextBoxBelow, false, 86, 24);
    setMouseDragSensitivity (220);
    setVelocityModeParameters (0.6, 1, 0.08, true, juce::ModifierKeys::shiftModifier);
    getProperties().set ("bipolar", bipolar);
    setTooltip (tooltip);
}

// The look draws a hovered variant, so the whole knob is repainted as the
// mouse comes and goes.
void Knob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    repaint();
}

void Knob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    repaint();
}
} // namespace tolvikui
