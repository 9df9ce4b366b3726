// The look of text buttons (pill-shaped cells, or quiet rows with a status
// dot) and toggle buttons (small switches).
#include "kit/Look.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tolvikui
{
namespace
{
// The cast picks withAlpha's byte overload (0 to 255) over the float one (0 to 1): 0x24 is 36 of
// 255, about 14 % opacity.
juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }
}

void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                 bool highlighted, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    // Serves twice: as the pill's corner radius and as the anchor for the quiet row's dot. At h =
    // 24, c is 11.5 and the 7-pixel dot spans 8.5 to 15.5, so its centre lies at 12, the middle of
    // the row. The 13-pixel halo shares that centre.
    const float c = (h - 1.0f) * 0.5f;   // a pill
    const bool on = button.getToggleState();
    const juce::Rectangle<float> pill (0.5f, 0.5f, w - 1.0f, h - 1.0f);

    if (! (bool) button.getProperties().getWithDefault ("quiet", false))
    {
        g.setColour (white (down ? 0x14 : highlighted ? 0x0d : 0x05));
        g.fillRoundedRectangle (pill, c);

        g.setColour (on ? colours::orange.withAlpha ((juce::uint8) 0xcc)
                        : white (highlighted ? 0x38 : 0x24));
        // The one-pixel stroke reaches half a pixel to each side of this rectangle, so its outer
        // edge falls on the fill's edge at 0.5. The clamps keep a tiny button from giving a
        // negative size.
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), c, 1.0f);
        return;
    }

    if (highlighted || down)
    {
        g.setColour (white (down ? 0x12 : 0x0a));
        g.fillRoundedRectangle (pill, c);
    }

    if (on)
    {
        g.setColour (colours::orange.withAlpha ((juce::uint8) 0x40));
        g.fillEllipse (8.0f, c - 6.0f, 13.0f, 13.0f);
        g.setColour (colours::orange);
        g.fillEllipse (11.0f, c - 3.0f, 7.0f, 7.0f);
    }
    else
    {
        g.setColour (colours::mute);
        g.drawEllipse (11.0f, c - 3.0f, 7.0f, 7.0f, 1.0f);
    }
}

void Look::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    // Centres the 16-pixel track: a height of 24 gives y0 = 4.
    const float y0 = (float) height * 0.5f - 8.0f;
    const bool on = button.getToggleState();

    g.setColour (on ? colours::teal.withAlpha ((juce::uint8) 0x38) : white (0x0a));
    g.fillRoundedRectangle (1.0f, y0, 30.0f, 16.0f, 8.0f);

    g.setColour (on ? colours::teal.withAlpha ((juce::uint8) 0xb2) : white (highlighted ? 0x38 : 0x24));
    g.drawRoundedRectangle (1.5f, y0 + 0.5f, 29.0f, 15.0f, 8.0f, 1.0f);

    g.setColour (on ? colours::teal.brighter (0.3f) : highlighted ? colours::dim : colours::mute);
    // The thumb keeps 3 pixels from the track's ends, which lie at 1 and 31: it spans 18 to 28
    // when on and 4 to 14 when off.
    g.fillEllipse (on ? 18.0f : 4.0f, y0 + 3.0f, 10.0f, 10.0f);

    text (g, button.getButtonText(),
          { 40.0f, 0.0f, (float) juce::jmax (width - 40, 0), (float) height },
          sans (10.0f, 2, 0.08f), (on || highlighted) ? colours::text : colours::dim,
          juce::Justification::centredLeft);
}
} // namespace tolvikui
