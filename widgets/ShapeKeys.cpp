/*
 * Paints up to three stacked keys for the selected band or filter and turns presses into writes of
 * its on switch. The switch is read from the processor for each press and paint, so no copy of it
 * can go stale. Hover and presses share rowAt, whose results beyond 0..2 let each caller decide
 * what a pointer past the keys means. A selection outside 0..7 paints nothing and hands presses to
 * onBlankClick.
 */
#include "widgets/ShapeKeys.h"

#include "engine/BandSpec.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"
#include "widgets/KeyPainter.h"

#include <cmath>

namespace vtcui
{
namespace
{
namespace c = tolvikui::colours;

bool isBand (int s) { return s >= 0 && s <= 5; }
bool isFilter (int s) { return s == 6 || s == 7; }
// Callers test isBand first, so spec is asked only for bands 0 to 5.
bool isShelf (int band) { return brellin::spec (band).role != 1; }
} // namespace

ShapeKeys::ShapeKeys (VanticAudioProcessor& p) : processor (p) {}
ShapeKeys::~ShapeKeys() = default;

int ShapeKeys::rowAt (float y) const
{
    const float third = (float) getHeight() / 3.0f;
    // At a zero (or hidden) size there are no thirds: the pointer is ignored
    // rather than divided by zero.
    if (getWidth() <= 0 || getHeight() <= 0 || ! std::isfinite (y))
        return -1;
    const float row = std::floor (y / third);
    // Limited before the cast, so a far-off y cannot overflow the int. At a height of 90, y = 65
    // gives row 2, y = -5 gives -1 and y = 200 gives 3.
    return (int) juce::jlimit (-1.0f, 3.0f, row);
}

juce::String ShapeKeys::onSwitchId() const
{
    if (isBand (selected))
        return vantic::bandId (selected, "on");
    // Whatever is neither a band nor 6 ends up as lp_on, so callers check the selection first.
    return selected == 6 ? "hp_on" : "lp_on";
}

float ShapeKeys::raw (const juce::String& id) const
{
    const auto* v = processor.apvts.getRawParameterValue (id);
    // An unknown id reads as 0, which counts as off.
    return v != nullptr ? v->load() : 0.0f;
}

void ShapeKeys::write (const juce::String& id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    if (p == nullptr)
        return;
    // The gesture brackets the write so the host can record it as one edit; the host side works in
    // 0..1, hence the conversion.
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->convertTo0to1 (value));
    p->endChangeGesture();
}

void ShapeKeys::mouseMove (const juce::MouseEvent& e)
{
    const int row = getWidth() <= 0 || getHeight() <= 0 ? -1 : juce::jlimit (0, 2, rowAt (e.position.y));
    if (row != hover)
    {
        hover = row;
        repaint();
    }
}

void ShapeKeys::mouseExit (const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

void ShapeKeys::mouseDown (const juce::MouseEvent& e)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const int unclamped = rowAt (e.position.y);

    if (! isBand (selected) && ! isFilter (selected))
    {
        if (onBlankClick)
            onBlankClick();
        return;
    }

    const auto id = onSwitchId();
    const float toggled = raw (id) > 0.5f ? 0.0f : 1.0f;

    if (isBand (selected) && ! isShelf (selected))
    {
        // A bell band has only its on key: the third row and anything below it.
        if (unclamped >= 2)
            write (id, toggled);
        else
        {
            if (onBlankClick)
                onBlankClick();
            return;
        }
    }
    else
    {
        // Row 2 toggles. SHELF on a band and 12 dB on a filter switch on but never off, and the
        // remaining row does nothing, as its key is drawn disabled.
        const int row = juce::jlimit (0, 2, unclamped);
        if (row == 2)
            write (id, toggled);
        else if (isBand (selected) ? row == 1 : row == 0)
            write (id, 1.0f);
    }
    repaint();
}

void ShapeKeys::paint (juce::Graphics& g)
{
    if (! isBand (selected) && ! isFilter (selected))
        return;

    const float W = (float) getWidth(), H = (float) getHeight();
    // Two 5 px gaps separate the keys: at H = 100 they are 30 px high and start at 0, 35 and 70.
    // The thirds in rowAt split at 33.3 and 66.7, inside the gaps.
    const float kh = juce::jmax ((H - 10.0f) / 3.0f, 0.0f);
    const bool on = raw (onSwitchId()) > 0.5f;
    const bool bell = isBand (selected) && ! isShelf (selected);

    auto draw = [&] (int row, const juce::String& label, bool lit, bool enabled)
    {
        const juce::Rectangle<float> r (0.0f, (float) row * (kh + 5.0f), juce::jmax (W, 0.0f), kh);
        const bool hot = hover == row;
        key (g, r, lit, hot && enabled, enabled);
        auto colour = lit ? c::orange : hot ? c::text : c::dim;
        if (! enabled)
            colour = colour.withMultipliedAlpha (0.4f);
        tolvikui::text (g, label, r, tolvikui::sans (11.0f, 2, 0.08f), colour, juce::Justification::centred);
    };

    if (! bell)
    {
        if (isBand (selected))
        {
            draw (0, "BELL", false, false);
            // Lights together with the bottom key, since both show the same switch.
            draw (1, "SHELF", on, true);
        }
        else
        {
            draw (0, "12 dB", on, true);
            draw (1, "24 dB", false, false);
        }
    }
    draw (2, on ? "ON" : "OFF", on, true);
}
} // namespace vtcui
