/*
 * Paints the LED from back to front, scaling everything with the diameter d except the bezel,
 * whose rim is a fixed 1.2 px.
 */
#include "widgets/AmberLed.h"

#include "widgets/ConsolePalette.h"

#include <cmath>

namespace brellinui
{
void amberLed (juce::Graphics& g, juce::Point<float> centre, bool on, float d)
{
    const auto body = juce::Rectangle<float> (d, d).withCentre (centre);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.fillEllipse (juce::Rectangle<float> (d + 2.4f, d + 2.4f).withCentre (centre));

    if (on)
    {
        g.setColour (col::amber.withAlpha ((juce::uint8) 0x59));
        g.fillEllipse (juce::Rectangle<float> (2.4f * d, 2.4f * d).withCentre (centre));
        // The radial gradient ends at the corner of the body's square, 0.71 d from the centre, so
        // the circle's edge at 0.5 d is not yet fully amber.
        g.setGradientFill (juce::ColourGradient (col::amberHot, centre, col::amber, body.getTopLeft(), true));
        g.fillEllipse (body);
    }
    else
    {
        g.setColour (col::amberOff);
        g.fillEllipse (body);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
        g.fillEllipse (body.getX() + 0.18f * d, body.getY() + 0.18f * d, 0.4f * d, 0.4f * d);
    }
}
} // namespace brellinui
