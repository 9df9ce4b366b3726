/*
 * Draws a rotary slider in layers: the scale, the skirt with its shadow and grip lines, the cap
 * and last the pointer. One radius taken from the slider's box sizes them all. The look keeps no
 * state of its own and reads the slider's properties on each call, so one instance can serve knobs
 * with different scales and caps.
 */
#include "widgets/KnobLook.h"

#include "kit/Fonts.h"
#include "widgets/ConsolePalette.h"

#include <cmath>

namespace brellinui
{
KnobLook::~KnobLook() = default;

void KnobLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                 float startAngle, float endAngle, juce::Slider& slider)
{
    const auto& props = slider.getProperties();
    // Leaves 22 px at each side and 16 px above and below for the labels: a 100 by 88 box gives
    // min (56, 56) / 2 = 28.
    const float r = (float) juce::jmin (width - 44, height - 32) / 2.0f;
    const juce::Point<float> c ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);
    const float span = endAngle - startAngle;
    // Angle 0 points up and angles grow clockwise, since y runs downwards.
    auto dir = [] (float a) { return juce::Point<float> (std::sin (a), -std::cos (a)); };

    // A knob too small for its scale draws no scale.
    if (r > 0.0f)
    {
        const int n = props.contains ("ticks") ? (int) props["ticks"] : 10;
        if (n >= 1)
            for (int i = 0; i <= n; ++i)
            {
                const float a = startAngle + (float) i * span / (float) n;
                // The ends are major, and so is the middle when a tick falls on it: 10 intervals
                // give 0, 5 and 10, while 5 intervals give just 0 and 5.
                const bool major = i == 0 || i == n || (n % 2 == 0 && i == n / 2);
                const float w = major ? 4.0f : 2.5f;
                g.setColour (col::ink.withAlpha ((juce::uint8) (major ? 0xf2 : 0xbf)));
                g.drawLine ({ c + dir (a) * (r + 1.5f), c + dir (a) * (r - w) }, major ? 1.5f : 1.1f);
            }

        const auto parts = juce::StringArray::fromTokens (props["marks"].toString(), "|", "");
        const int m = parts.size();
        // Labels spread evenly over the sweep, so it takes two before m - 1 can divide it. An
        // empty entry keeps its place: "0||10" labels only the two ends.
        if (m >= 2)
        {
            const double size = props.contains ("markSize") ? (double) props["markSize"] : 8.0;
            g.setFont (tolvikui::sans ((float) size, 0, 0.02f));
            g.setColour (col::inkDim);
            for (int k = 0; k < m; ++k)
            {
                if (parts[k].isEmpty())
                    continue;
                const float a = startAngle + (float) k * span / (float) (m - 1);
                // Labels more than about 44 degrees off the vertical move out with their length,
                // because their width then points at the scale: three characters add 5.4 px.
                float radius = r + 9.0f;
                if (std::abs (std::sin (a)) > 0.7f)
                    radius += 1.8f * (float) parts[k].length();
                const auto centre = c + dir (a) * radius;
                g.drawText (parts[k], juce::Rectangle<float> (40.0f, 11.0f).withCentre (centre),
                            juce::Justification::centred, false);
            }
        }
    }

    // The skirt ends 1 px short of the major ticks, which reach in to r - 4. With r at 5 or less
    // there is no body to draw.
    const float rs = r - 5.0f;
    if (rs <= 0.0f)
        return;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.fillEllipse (c.x - rs + 0.5f, c.y - rs + 2.0f, 2.0f * rs + 1.0f, 2.0f * rs + 1.0f);

    const bool lit = slider.isEnabled() && (slider.isMouseOverOrDragging());
    g.setGradientFill (juce::ColourGradient (juce::Colour (lit ? 0xfff1f1eeu : 0xffe9e9e6u),
                                             c + juce::Point<float> (-0.6f, -0.7f) * rs,
                                             juce::Colour (0xffa6a8a6u),
                                             c + juce::Point<float> (0.6f, 0.8f) * rs, false));
    g.fillEllipse (c.x - rs, c.y - rs, 2.0f * rs, 2.0f * rs);

    const float p = startAngle + sliderPos * span;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x1f));
    for (int k = 0; k <= 8; ++k)
    {
        const auto d = dir (p + (float) k * juce::degreesToRadians (40.0f));
        g.drawLine ({ c + d * (0.7f * rs), c + d * (rs - 0.8f) }, 1.0f);
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.drawEllipse (c.x - rs + 0.4f, c.y - rs + 0.4f, 2.0f * rs - 0.8f, 2.0f * rs - 0.8f, 0.8f);

    // An opaque ARGB value lies above the signed 32-bit range, hence the 64-bit read before
    // narrowing.
    const auto cap = props.contains ("cap") ? juce::Colour ((juce::uint32) (juce::int64) props["cap"]) : col::capGain;
    const float D = 2.0f * 0.66f * rs;
    const juce::Rectangle<float> capBox (c.x - D / 2.0f, c.y - 1.0f - D / 2.0f, D, D);
    g.setGradientFill (juce::ColourGradient (cap.brighter (0.12f), capBox.getTopLeft(),
                                             cap.darker (0.12f), capBox.getBottomRight(), false));
    g.fillEllipse (capBox);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.drawEllipse (capBox, 0.8f);

    const auto d = dir (p);
    // Runs across the cap to the skirt's edge. The minimum widths below take over once rs falls
    // under about 15.
    const juce::Line<float> pointer (c + d * (0.12f * rs), c + d * (rs - 1.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawLine ({ pointer.getStart() + juce::Point<float> (0.6f, 0.6f), pointer.getEnd() + juce::Point<float> (0.6f, 0.6f) },
                juce::jmax (0.16f * rs, 2.4f));
    g.setColour (juce::Colour (0xfff6f6f3u));
    g.drawLine (pointer, juce::jmax (0.15f * rs, 2.2f));
}
} // namespace brellinui
