/*
 * Draws and operates one band's dynamic switch and its two sliders, reading the values from the
 * processor's parameters each time they are needed. Pointer handlers use zoneAt() to find the
 * part, sliderParam() to find its parameter and setSlider() to write it. A slider press opens a
 * host gesture, the drag writes within it and the release closes it; gestureParam remembers which
 * parameter is owed the closing call. The owner sets the selection, and without a band a press
 * only reaches onBlankClick.
 */
#include "widgets/DynKeys.h"

#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

#include <cmath>

namespace vtcui
{
namespace
{
namespace c = tolvikui::colours;

// Scales the alpha the colour already has: 255 at 0.45 gives 114.75, rounded to 115. The cap at
// 255 keeps the 8-bit cast from wrapping when f is above 1.
juce::Colour timesAlpha (juce::Colour colour, float f)
{
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * f)));
}
} // namespace

DynKeys::DynKeys (VanticAudioProcessor& p) : processor (p) {}

DynKeys::~DynKeys()
{
    // A drag that never saw its release still closes its gesture.
    if (dragging && gestureParam != nullptr)
        gestureParam->endChangeGesture();
}

// Looks the parameter up afresh from the current selection. The result is null without a band or
// for an id the parameter tree does not hold, so callers test it before use.
juce::RangedAudioParameter* DynKeys::param (const char* name) const
{
    if (! bandSelected())
        return nullptr;
    return processor.apvts.getParameter (vantic::bandId (selected, name));
}

// Gives the value in the parameter's own range, not the normalised one. The fallback of 0 also
// makes dynOn() false when no band is selected.
float DynKeys::rawOf (const char* name) const
{
    if (! bandSelected())
        return 0.0f;
    const auto* v = processor.apvts.getRawParameterValue (vantic::bandId (selected, name));
    return v != nullptr ? v->load() : 0.0f;
}

bool DynKeys::dynOn() const { return rawOf ("dyn") > 0.5f; }

int DynKeys::zoneAt (float y) const
{
    // At height 100 the key is 30 high, so zone 0 ends at 32.5 and zone 1 at 63.5. The second
    // limit lies between the first track, painted at kh + 22, and the SPEED label, whose box
    // starts at kh + 35. Heights beyond either end fall to zone 0 or 2.
    const float kh = keyHeight();
    if (y < kh + 2.5f)
        return 0;
    if (y < kh + 33.5f)
        return 1;
    return 2;
}

void DynKeys::setSlider (int part, float v)
{
    auto* p = sliderParam (part);
    if (p == nullptr || ! std::isfinite (v))
        return;
    // 0.456 becomes 46 hundredths, then 0.46. The finite test has to come first: a NaN fails both
    // comparisons in the clamp and would reach the parameter.
    const float value = juce::jlimit (0.0f, 1.0f, std::round (v * 100.0f) / 100.0f);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void DynKeys::mouseMove (const juce::MouseEvent& e)
{
    if (degenerate())
        return;
    const int zone = zoneAt (e.position.y);
    if (zone != hover)
    {
        hover = zone;
        setMouseCursor (zone == 0 ? juce::MouseCursor::NormalCursor : juce::MouseCursor::LeftRightResizeCursor);
        repaint();
    }
}

void DynKeys::mouseExit (const juce::MouseEvent&)
{
    hover = -1;
    repaint();
}

void DynKeys::mouseDown (const juce::MouseEvent& e)
{
    // Tested before the size check, so a press without a band is reported even when the control is
    // too small to use.
    if (! bandSelected())
    {
        if (onBlankClick)
            onBlankClick();
        return;
    }
    if (degenerate())
        return;

    const int zone = zoneAt (e.position.y);
    if (zone == 0)
    {
        if (auto* dyn = param ("dyn"))
        {
            // The toggle is one complete gesture inside the press and starts no drag.
            dyn->beginChangeGesture();
            dyn->setValueNotifyingHost (dyn->convertTo0to1 (dynOn() ? 0.0f : 1.0f));
            dyn->endChangeGesture();
        }
    }
    else if (dynOn())
    {
        auto* p = sliderParam (zone);
        if (p == nullptr)
            return;
        if (dragging && gestureParam != nullptr)   // a press without a release: close its gesture first
            gestureParam->endChangeGesture();
        dragging = true;
        dragPart = zone;
        fine = e.mods.isShiftDown();
        gestureParam = p;
        p->beginChangeGesture();
        // The 6 is the track's left inset in paint(): at width 112 the track is 100 long, and x =
        // 56 gives 0.5. Presses beyond either end are clamped by setSlider(). With Shift held
        // nothing is written, so a fine drag starts without a jump.
        if (! fine)
            setSlider (zone, (e.position.x - 6.0f) / trackLength());
        // Read after the jump, so Shift pressed later in the drag counts from the clicked value
        // and not from the one before it.
        dragStart = rawOf (zone == 1 ? "dsens" : "dspeed");
    }
    else
    {
        return;
    }
    repaint();
}

void DynKeys::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || degenerate())
        return;
    float v;
    // Counts pixels from the press, not from the last event, so the rounding to hundredths cannot
    // build up: 10 px right of 0.50 gives 0.52. The fine flag holds until release, so letting go
    // of Shift does not make the slider leap to the pointer.
    if (fine || e.mods.isShiftDown())
        v = dragStart + 0.002f * (float) juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    else
        v = (e.position.x - 6.0f) / trackLength();
    setSlider (dragPart, v);
    repaint();
}

void DynKeys::mouseUp (const juce::MouseEvent&)
{
    if (dragging && gestureParam != nullptr)
        gestureParam->endChangeGesture();
    // Clearing both the pointer and the flag keeps the destructor, or a later release, from ending
    // the same gesture twice.
    gestureParam = nullptr;
    dragging = fine = false;
    repaint();
}

void DynKeys::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! bandSelected() || degenerate())
        return;
    const int zone = zoneAt (e.position.y);
    if (zone == 0 || ! dynOn())
        return;
    auto* p = sliderParam (zone);
    if (p == nullptr)
        return;
    // The stronger axis wins, with sideways movement negated. A delta of 0.1 adds 0.04, or 0.008
    // with Shift, which takes 0.50 to 0.508 and is stored as 0.51.
    const float delta = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : -wheel.deltaX;
    const float step = e.mods.isShiftDown() ? 0.08f : 0.4f;
    p->beginChangeGesture();
    setSlider (zone, rawOf (zone == 1 ? "dsens" : "dspeed") + delta * step);
    p->endChangeGesture();
    repaint();
}

void DynKeys::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! bandSelected() || degenerate())
        return;
    const int zone = zoneAt (e.position.y);
    if (zone == 0)
        return;
    // The middle, without a gesture of its own (with DYN on it joins the
    // second press's step).
    if (auto* p = sliderParam (zone))
        p->setValueNotifyingHost (p->convertTo0to1 (0.5f));
}

juce::String DynKeys::getTooltip()
{
    if (! bandSelected())
        return {};
    const bool dyn = dynOn();
    if (hover == 0)
        return dyn ? "DYN is on: this band also cuts, like a compressor on just this part of the sound, while it gets "
                     "louder than its usual level (its node glows blue then), on top of where you've set the band. "
                     "Click to switch off."
                   : "Make this band dynamic: it cuts this part of the sound only when it gets loud, like a "
                     "compressor working on just this band. It learns the band's usual level from what's playing.";
    // Comes after the key's own text, which has to be available while DYN is off.
    if (! dyn)
        return "Switch DYN on first.";
    if (hover == 1)
        return "Sensitivity: how soon it starts cutting. Left (gentle): only on the loudest moments. Right (eager): "
               "at the first sign. Drag or click; Shift for fine; scroll to nudge; double-click for the middle.";
    if (hover == 2)
        return "Speed. Left (smooth): eases in and lets go slowly, for vocals and steady parts. Right (fast): grabs "
               "and lets go quickly, so the front of each hit gets through, for drums. Double-click for the middle.";
    return {};
}

void DynKeys::paint (juce::Graphics& g)
{
    if (! bandSelected())
        return;
    // Painting has no size check like the pointer handlers, so the jmax calls below keep widths
    // and heights from going negative.
    const float W = (float) getWidth(), H = (float) getHeight();
    const float kh = (H - 10.0f) / 3.0f;
    const bool dyn = dynOn();
    const float f = dyn ? 1.0f : 0.45f;

    const juce::Rectangle<float> pill (0.5f, 0.5f, juce::jmax (W - 1.0f, 0.0f), juce::jmax (kh - 1.0f, 0.0f));
    const float radius = pill.getHeight() / 2.0f;
    if (dyn)
    {
        g.setColour (c::dyn.withAlpha ((juce::uint8) 0x1f));
        g.fillRoundedRectangle (pill, radius);
        g.setColour (c::dyn.withAlpha ((juce::uint8) 0xcc));
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hover == 0 ? 0x0f : 0x06)));
        g.fillRoundedRectangle (pill, radius);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hover == 0 ? 0x33 : 0x1c)));
    }
    g.drawRoundedRectangle (pill, radius, 1.0f);
    tolvikui::text (g, "DYN", { 0.0f, 0.0f, juce::jmax (W, 0.0f), juce::jmax (kh, 0.0f) }, tolvikui::sans (10.0f, 2, 0.08f),
                    dyn ? c::dyn.brighter (0.4f) : hover == 0 ? c::text : c::dim, juce::Justification::centred);

    const float track = juce::jmax (W - 12.0f, 0.0f);
    for (int part : { 1, 2 })
    {
        const float s = juce::jlimit (0.0f, 1.0f, rawOf (part == 1 ? "dsens" : "dspeed"));
        const float ty = kh + (part == 1 ? 22.0f : 49.0f);
        tolvikui::text (g, part == 1 ? "SENSITIVITY" : "SPEED", { 4.0f, ty - 14.0f, juce::jmax (W - 8.0f, 0.0f), 10.0f },
                        tolvikui::sans (6.5f, 2, 0.08f), timesAlpha (c::mute, f), juce::Justification::centredLeft);
        g.setColour (juce::Colours::white.withAlpha (0.12f * f));
        g.fillRoundedRectangle (6.0f, ty, track, 2.0f, 1.0f);
        g.setColour (timesAlpha (c::dyn, f));
        g.fillRoundedRectangle (6.0f, ty, juce::jmax (track * s, 0.0f), 2.0f, 1.0f);
        // The drag test keeps the knob lit after mouseExit() has cleared the hover in mid-drag.
        const bool hot = dyn && (hover == part || (dragging && dragPart == part));
        const float d = hot ? 9.0f : 8.0f;
        g.setColour (timesAlpha (hot ? c::text : c::dim, f));
        // The centre mirrors the press formula: at width 112 a value of 0.25 puts it at x = 31,
        // and a press there reads (31 - 6) / 100 = 0.25.
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre ({ 6.0f + track * s, ty + 1.0f }));
    }
}
} // namespace vtcui
