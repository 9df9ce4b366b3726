/*
 * Paints a row of keys and turns mouse positions into choice indices. A press writes the key's
 * index to the parameter and leaves the current index alone; the attachment's callback updates
 * that and repaints, so clicks, automation and undo take the same path. The hovered key is
 * separate local state, set by mouse moves and cleared on exit, and affects only the drawing.
 */
#include "kit/ChoiceSelector.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tolvikui
{
ChoiceSelector::ChoiceSelector (juce::RangedAudioParameter& p, juce::StringArray keyLabels,
                                const juce::String& tooltip)
    : parameter (p),
      labels (std::move (keyLabels)),
      attachment (p, [this] (float value)
                  {
                      // The attachment passes the value in the parameter's own range, not 0 to 1,
                      // so rounding gives the index directly: 2.0 lights key 2.
                      current = juce::roundToInt (value);
                      repaint();
                  })
{
    // Without this call the row would show key 0 until the parameter next changed.
    attachment.sendInitialUpdate();
    setTooltip (tooltip);
    setTitle (parameter.getName (32));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int ChoiceSelector::keyAt (float x) const
{
    const int n = labels.size();
    if (n == 0 || getWidth() <= 0)
        return -1;
    // Equal cells without the painted gaps, so a press in a gap still lands on a key. With 3 keys
    // over 300 pixels, x = 250 gives 2, and x = 300 gives 3, which is clamped to 2.
    const float keyWidth = (float) getWidth() / (float) n;
    return juce::jlimit (0, n - 1, (int) (x / keyWidth));
}

void ChoiceSelector::mouseMove (const juce::MouseEvent& e)
{
    const int key = keyAt (e.position.x);
    if (key != hover)
    {
        hover = key;
        repaint();
    }
}

void ChoiceSelector::mouseExit (const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

void ChoiceSelector::mouseDown (const juce::MouseEvent& e)
{
    const int key = keyAt (e.position.x);
    if (key < 0)
        return;

    // One complete gesture, also when the key is already selected: JUCE 7's
    // ParameterAttachment::setValueAsCompleteGesture sends nothing for an
    // unchanged value, so the gesture goes to the parameter directly. The lit
    // key follows through the attachment's callback.
    parameter.beginChangeGesture();
    // The host expects a normalised value: in a range of 0 to 3, key 1 goes out as about 0.333.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) key));
    parameter.endChangeGesture();
}

void ChoiceSelector::paint (juce::Graphics& g)
{
    const int n = labels.size();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    if (n == 0 || w <= 0.0f)
        return;

    const float t = dimmed ? 0.45f : 1.0f;
    const float gap = h > 24.0f ? 5.0f : 3.0f;
    // Only the n - 1 inner gaps are taken off: 310 pixels, 3 keys and a gap of 5 give keys 100
    // wide at 0, 105 and 210.
    const float kw = (w - (float) (n - 1) * gap) / (float) n;
    if (kw <= 0.0f)
        return;

    const auto shade = [t] (juce::uint32 rgb) { return juce::Colour (0xff000000u | rgb).withAlpha (t); };
    const auto rounded = [&g] (float x, float y, float rw, float rh, float corner)
    {
        g.fillRoundedRectangle (x, y, juce::jmax (rw, 0.0f), juce::jmax (rh, 0.0f), corner);
    };

    for (int i = 0; i < n; ++i)
    {
        const float x = (float) i * (kw + gap);
        const bool selected = i == current;
        const bool under = i == hover;

        // Three translucent shapes, each smaller than the last, add up to a shadow that darkens
        // towards the key.
        g.setColour (juce::Colours::black.withAlpha (0.18f * t));
        rounded (x - 1.8f, -0.8f, kw + 3.6f, h + 3.6f, 5.8f);
        rounded (x - 1.2f, -0.2f, kw + 2.4f, h + 2.4f, 5.2f);
        rounded (x - 0.6f, 0.4f, kw + 1.2f, h + 1.2f, 4.6f);

        const auto top = selected ? shade (0x5a3b22) : under ? shade (0x3d3e39) : shade (0x363733);
        const auto bottom = selected ? shade (0x3e2a1b) : under ? shade (0x2d2e2a) : shade (0x282926);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
        g.fillRoundedRectangle (x, 0.0f, kw, h, 4.0f);

        g.setColour (juce::Colours::white.withAlpha (0.07f * t));
        g.fillRect (x + 3.0f, 0.5f, juce::jmax (kw - 6.0f, 0.0f), 1.0f);

        const bool led = h > 24.0f && selected;
        if (led)
        {
            const float f = 0.4f * kw;
            const float left = x + kw * 0.5f - f * 0.5f;
            g.setColour (colours::orange.withAlpha (0.35f * t));
            g.fillRoundedRectangle (left - 2.0f, h - 6.5f, f + 4.0f, 5.0f, 2.0f);
            g.setColour (colours::orange.withMultipliedAlpha (t));
            g.fillRoundedRectangle (left, h - 5.0f, f, 2.0f, 1.0f);
        }

        // Called after the key's face and before its label, so the label stays on top.
        if (drawExtra)
            drawExtra (g, i, { x, 0.0f, kw, h }, selected);

        const auto& label = labels[i];
        // One capital is enough to choose the tracked sans; labels such as plain numbers get the
        // untracked face.
        const bool capitals = label.containsAnyOf ("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const auto font = capitals ? sans (11.5f, 2, 0.08f) : mono (13.0f, true);
        const auto colour = selected ? colours::orange : under ? colours::text : colours::dim;
        text (g, label, { x + textInset, 0.0f, kw - textInset, led ? h - 3.0f : h }, font,
              colour.withMultipliedAlpha (t), juce::Justification::centred);
    }
}
} // namespace tolvikui
