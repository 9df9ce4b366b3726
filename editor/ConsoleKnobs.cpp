/*
 * Sets up rotary sliders and turns a band's frequencies and gains into the printed labels, marks
 * and clock hours that go with them. Everything about a band comes from brellin::spec at each
 * call, and nothing is kept between calls. frequencyMarks sends each mark through markText, and
 * both markText and clockFor round through one helper.
 */
#include "editor/ConsoleKnobs.h"
#include "engine/BandSpec.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

namespace brellinui
{
namespace
{
// Rounds to the nearest integer with halves to even (the default floating
// point rounding mode; std::lround would round halves away from zero).
double roundHalfEven (double v)
{
    // The rounding mode belongs to the whole calling thread, so it is put back before returning.
    const int saved = std::fegetround();
    std::fesetround (FE_TONEAREST);
    const double r = std::nearbyint (v);
    std::fesetround (saved);
    return r;
}
} // namespace

void setUpKnob (juce::Slider& knob, juce::Component* popupParent, juce::Colour cap,
                const juce::String& marks, int ticks, float markSize)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Angles run clockwise from 12 o'clock, here 210 to 510 degrees; the end lies past a full turn
    // so that it stays greater than the start.
    knob.setRotaryParameters (juce::MathConstants<float>::pi * 7.0f / 6.0f,
                              juce::MathConstants<float>::pi * 17.0f / 6.0f, true);
    knob.setPopupDisplayEnabled (true, true, popupParent, 900);
    knob.setVelocityBasedMode (false);
    knob.setMouseDragSensitivity (220);
    auto& props = knob.getProperties();
    props.set ("cap", (juce::int64) cap.getARGB());
    props.set ("marks", marks);
    props.set ("ticks", ticks);
    props.set ("markSize", (double) markSize);
}

juce::String markText (double hz)
{
    if (hz >= 1000.0)
    {
        const double k = hz / 1000.0;
        char buffer[64];
        if (hz < 10000.0 && k != std::floor (k))
            std::snprintf (buffer, sizeof (buffer), "%.1f", k);
        else
            std::snprintf (buffer, sizeof (buffer), "%g", k);
        return juce::String (buffer) + "k";
    }
    if (! std::isfinite (hz))
        return {};
    return juce::String ((juce::int64) roundHalfEven (hz));
}

double nearestMark (int band, double hz)
{
    const auto& s = brellin::spec (band);
    double best = 1.0e9;
    int k = 0;
    for (int i = 0; i < 7; ++i)
    {
        // Log distance treats equal ratios alike. For a zero or NaN hz no distance beats best, so
        // the first mark is returned.
        const double d = std::abs (std::log (hz / s.detents[i]));
        if (d < best)
        {
            best = d;
            k = i;
        }
    }
    return s.marks[k];
}

int clockFor (int band, double gainDb)
{
    if (! std::isfinite (gainDb))
        return 12;
    const auto& s = brellin::spec (band);
    const double range = gainDb < 0.0 ? s.maxCutDb : s.maxBoostDb;
    const double f = juce::jlimit (0.0, 1.0, std::abs (gainDb) / range);
    static constexpr double ys[6] = { 0.0, 0.212, 0.362, 0.592, 0.899, 1.0 };
    const int i = f <= ys[1] ? 0 : f <= ys[2] ? 1 : f <= ys[3] ? 2 : f <= ys[4] ? 3 : 4;
    // Half the full boost gives f = 0.5, i = 2 and travel = 2.6 * 0.2 = 0.52, which rounds to hour
    // 3; the same share of cut gives -3, hour 9.
    double travel = (i + (f - ys[i]) / std::max (ys[i + 1] - ys[i], 1.0e-9)) * 0.2;
    if (gainDb < 0.0)
        travel = -travel;
    const int h = (int) roundHalfEven (travel * 5.0);
    return h > 0 ? h : h + 12;
}

juce::String frequencyMarks (int band)
{
    const auto& s = brellin::spec (band);
    juce::StringArray labels;
    for (double m : s.marks)
        labels.add (markText (m));
    return labels.joinIntoString ("|");
}
} // namespace brellinui
