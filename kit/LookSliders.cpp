// The look of rotary knobs, their value boxes and value bubbles.
#include "kit/Look.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tolvikui
{
namespace
{
const juce::Colour bodyTop { 0xff2a2a27u };
const juce::Colour bodyTopHover { 0xff31312eu };
const juce::Colour bodyBottom { 0xff1a1a18u };

juce::Colour accentOf (const juce::Slider& slider)
{
    const auto& v = slider.getProperties()["accent"];
    if (v.isVoid())
        return colours::orange;
    // An opaque ARGB value such as 0xff6fb3a0 is too large for a signed 32-bit integer, so it is
    // read as 64 bits. The narrowing keeps the low 32 bits, which also gives the right colour for
    // a value stored as a negative int.
    return juce::Colour ((juce::uint32) static_cast<juce::int64> (v));
}

// Angles are in radians, clockwise from twelve o'clock. The rounded ends reach half the stroke
// width past both angles.
void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to,
                float width, juce::Colour colour)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                             float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                             juce::Slider& slider)
{
    const auto& props = slider.getProperties();
    const auto dia = (float) static_cast<double> (props.getWithDefault ("dia", 0));
    const bool bipolar = props.getWithDefault ("bipolar", false);

    const float cx = (float) x + (float) width * 0.5f;
    float cy, diameter;
    // A positive "dia" fixes the knob's size and hangs it 3 pixels below the top, leaving the rest
    // of the area free: at y = 0 a dia of 40 spans 3 to 43. Without it the knob is centred and
    // fills the shorter side less 6 pixels, so 60 by 50 gives a diameter of 44.
    if (dia > 0.0f)
    {
        diameter = dia;
        cy = (float) y + 3.0f + diameter * 0.5f;
    }
    else
    {
        diameter = (float) juce::jmin (width, height) - 6.0f;
        cy = (float) y + (float) height * 0.5f;
    }

    const float r = diameter * 0.5f;
    const float ra = r - 2.0f;
    // The body stays at least 6 pixels inside the arc's radius, clear of the widest glow stroke,
    // which reaches 3.5 pixels inwards. A diameter of 44 gives r = 22, ra = 20 and rb = 14; the
    // proportional gap takes over once r passes about 35. At a diameter of 16 or less rb is not
    // positive and only the arcs are drawn.
    const float rb = ra - juce::jmax (0.17f * r, 6.0f);

    const float a = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const bool enabled = slider.isEnabled();
    const float k = enabled ? 1.0f : 0.4f;
    const bool hovered = enabled && slider.isMouseOverOrDragging();

    // A knob too small for a part gives that part a radius of zero or less;
    // such a part is left out rather than drawn inside out.
    if (ra > 0.0f)
    {
        strokeArc (g, cx, cy, ra, rotaryStartAngle, rotaryEndAngle, 1.6f,
                   juce::Colours::white.withAlpha (0.08f * k));

        // The value arc grows from the start of the sweep, or from its middle when bipolar. With a
        // sweep from 1.2 pi to 2.8 pi the middle is 2 pi, twelve o'clock; a position of 0.25 gives
        // a = 1.6 pi, and the arc runs from 1.6 pi to 2 pi.
        const float origin = bipolar ? (rotaryStartAngle + rotaryEndAngle) * 0.5f : rotaryStartAngle;
        // Near the origin the rounded stroke ends alone would still show as a dot, so a value
        // resting there draws no arc.
        if (std::abs (a - origin) > 0.01f)
        {
            const auto accent = accentOf (slider);
            const float w = hovered ? 1.5f : 1.0f;
            const float from = juce::jmin (a, origin), to = juce::jmax (a, origin);
            // Two wide, faint strokes form a glow under the sharp one, which must come last to lie
            // on top. Hovering strengthens the glow by half, and k fades all three on a disabled
            // slider.
            strokeArc (g, cx, cy, ra, from, to, 7.0f, accent.withAlpha (0.06f * w * k));
            strokeArc (g, cx, cy, ra, from, to, 4.0f, accent.withAlpha (0.12f * w * k));
            strokeArc (g, cx, cy, ra, from, to, 2.0f,
                       accent.brighter (hovered ? 0.4f : 0.2f).withMultipliedAlpha (k));
        }
    }

    if (rb <= 0.0f)
        return;

    // Soft drop shadow: n stacked discs, darkest near the body.
    {
        const float s = 0.25f * rb + 2.0f;
        // For rb = 20, s is 7 and n is held at 6: the discs' radii run from 24.2 down to 20.7,
        // each at alpha 0.8 / 7, about 0.11. Where all six overlap they add up to about 0.52.
        const int n = juce::jlimit (2, 6, juce::roundToInt (s));
        const float sy = cy + 1.5f + 0.06f * rb;
        g.setColour (juce::Colours::black.withAlpha (0.8f / (float) (n + 1)));
        for (int i = n; i >= 1; --i)
        {
            const float rs = rb + 0.6f * (float) i * s / (float) n;
            g.fillEllipse (cx - rs, sy - rs, 2.0f * rs, 2.0f * rs);
        }
    }

    g.setGradientFill (juce::ColourGradient (hovered ? bodyTopHover : bodyTop, cx, cy - 0.6f * rb,
                                             bodyBottom, cx, cy + rb, false));
    g.fillEllipse (cx - rb, cy - rb, 2.0f * rb, 2.0f * rb);

    const float rimSize = juce::jmax (2.0f * rb - 1.0f, 0.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
    g.drawEllipse (cx - rb + 0.5f, cy - rb + 0.5f, rimSize, rimSize, 1.0f);

    // Turns the clockwise angle into a direction with y pointing down: a = 0 gives (0, -1),
    // straight up, and a = pi / 2 gives (1, 0), to the right.
    const juce::Point<float> dir (std::sin (a), -std::cos (a));
    const juce::Point<float> centre (cx, cy);
    juce::Path pointer;
    pointer.startNewSubPath (centre + dir * (0.55f * rb));
    pointer.lineTo (centre + dir * (0.88f * rb));
    g.setColour (colours::text.withAlpha (k));
    g.strokePath (pointer, juce::PathStrokeType (juce::jmax (0.06f * rb, 1.8f),
                                                 juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Label* Look::createSliderTextBox (juce::Slider& slider)
{
    // The slider takes ownership of the returned label. Colours set on the label itself take
    // precedence over those of the look and feel.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (mono (13.0f, false));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, colours::dim);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, colours::text);
    label->setColour (juce::Label::backgroundWhenEditingColourId, colours::well);
    label->setColour (juce::Label::outlineWhenEditingColourId, colours::orange);
    return label;
}

void Look::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Only a label placed directly in a slider is treated as a value box; others, such as a combo
    // box's, get the stock drawing.
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());
    if (slider == nullptr)
    {
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    // While typing, the label's text editor draws itself.
    if (label.isBeingEdited())
        return;

    // The label is tested separately because the slider's own check leaves out its children.
    const bool lit = slider->isMouseOverOrDragging() || label.isMouseOver();
    // Replaces hyphens with the true minus sign for display only. The label's text keeps its
    // hyphen, so editing and parsing see the plain character.
    const auto shown = label.getText().replace ("-", juce::String::charToString ((juce::juce_wchar) 0x2212));
    text (g, shown, label.getLocalBounds().toFloat(), label.getFont(),
          lit ? colours::text : colours::dim, juce::Justification::centred);
}

void Look::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                       const juce::Rectangle<float>& body)
{
    // No pointer towards the slider: a rounded body over a soft shadow.
    constexpr float grow[] = { 4.8f, 4.0f, 3.2f, 2.4f, 1.6f, 0.8f };
    const auto lowered = body.translated (0.0f, 2.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x1d));
    for (auto d : grow)
    {
        const auto layer = lowered.expanded (d);
        // The corner radius grows with the layer, from 5.8 to 9.8, so the corners stay concentric.
        // The layers overlap towards the body, which makes the shadow darkest there.
        g.fillRoundedRectangle (layer.getX(), layer.getY(), juce::jmax (layer.getWidth(), 0.0f),
                                juce::jmax (layer.getHeight(), 0.0f), 5.0f + d);
    }

    g.setColour (colours::well);
    g.fillRoundedRectangle (body, 5.0f);
}
} // namespace tolvikui
