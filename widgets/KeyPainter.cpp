/*
 * Paints a key in layers, from a faint white body through an orange tint when lit to a single
 * outline, and keeps no state between calls.
 */
#include "widgets/KeyPainter.h"

#include "kit/Palette.h"

namespace vtcui
{
void key (juce::Graphics& g, juce::Rectangle<float> r, bool on, bool hover, bool enabled)
{
    namespace c = tolvikui::colours;
    const float k = enabled ? 1.0f : 0.4f;
    // The half-pixel inset keeps the 1 px outline inside r, and jmax stops a rectangle under 1 px
    // from getting a negative size.
    const juce::Rectangle<float> b (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                                    juce::jmax (r.getHeight() - 1.0f, 0.0f));

    g.setColour (juce::Colours::white.withAlpha ((hover ? 0.06f : 0.025f) * k));
    g.fillRoundedRectangle (b, 5.0f);

    juce::Colour outline;
    if (on)
    {
        g.setColour (c::orange.withAlpha (0.1f * k));
        g.fillRoundedRectangle (b, 5.0f);
        outline = c::orange.withAlpha (0.8f * k);
    }
    else
    {
        outline = juce::Colours::white.withAlpha ((hover ? 0.2f : 0.11f) * k);
    }
    g.setColour (outline);
    g.drawRoundedRectangle (b, 5.0f, 1.0f);
}
} // namespace vtcui
