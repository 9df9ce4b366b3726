/*
 * Draws a strip of two rows by four columns, where the first three columns form one info panel and
 * the last holds the HP and LP keys, and turns presses into callbacks. Hit testing and painting
 * both take their cell size from grid(), which keeps the keys and their click areas aligned. A
 * press does not change the selection here: it reports the wanted one through onSelect, and paint
 * shows whatever selected holds. Frequencies and switch states are read from the processor at each
 * paint.
 */
#include "widgets/BandKeys.h"

#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"
#include "widgets/KeyPainter.h"
#include "widgets/TextWidth.h"

#include <cmath>

namespace vtcui
{
namespace
{
namespace c = tolvikui::colours;

// An unknown id reads as 0, which the callers take as off or no gain.
float rawValue (const VanticAudioProcessor& p, const juce::String& id)
{
    const auto* v = p.apvts.getRawParameterValue (id);
    return v != nullptr ? v->load() : 0.0f;
}

// Takes the top of an area for one line and returns it; the area keeps the rest.
juce::Rectangle<float> nextLine (juce::Rectangle<float>& area, float height)
{
    // A short area gives what it has left: 10 px asked for 14 returns 10, and later lines get
    // height 0.
    return area.removeFromTop (juce::jmin (area.getHeight(), height));
}
} // namespace

// Gives 440 as "440", 2340 as "2.3k" and 12400 as "12k". The switch to whole thousands sits at
// 9950 because one decimal would round up to "10.0k" from there.
juce::String shortHz (double hz)
{
    if (hz >= 9950.0)
        return juce::String (juce::roundToInt (hz / 1000.0)) + "k";
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, 1) + "k";
    return juce::String (juce::roundToInt (hz));
}

BandKeys::BandKeys (VanticAudioProcessor& p) : processor (p) {}

juce::String BandKeys::countText() const
{
    // A band counts by its settings, not its on switch.
    int inUse = 0;
    // Either condition is enough and a band with both counts once. With dyn off, a gain of 0.04
    // does not count and -0.1 does.
    for (int b = 0; b < 6; ++b)
        if (rawValue (processor, vantic::bandId (b, "dyn")) > 0.5f
            || std::abs (rawValue (processor, vantic::bandId (b, "gain"))) >= 0.05f)
            ++inUse;
    return juce::String (inUse) + " OF 6 BANDS";
}
BandKeys::~BandKeys() = default;

// The width loses three 5 px gaps and 8 px more before the last column; the height loses one gap.
// A strip of 423 x 105 gives cells of 100 x 50.
BandKeys::Grid BandKeys::grid() const
{
    // Boxes never go negative at sizes too small for the cells.
    return { juce::jmax (((float) getWidth() - 15.0f - 8.0f) / 4.0f, 0.0f),
             juce::jmax (((float) getHeight() - 5.0f) / 2.0f, 0.0f) };
}

// Numbers the cells row by row, 0 to 7, and gives -1 in the gaps. In a 423 x 105 strip, (350, 70)
// is in the last column (from 323) and second row (from 55), so slot 7.
int BandKeys::slotAt (juce::Point<float> p) const
{
    const auto [cw, rh] = grid();
    if (cw <= 0.0f || rh <= 0.0f)
        return -1;
    const float xs[4] = { 0.0f, cw + 5.0f, 2.0f * (cw + 5.0f), 3.0f * (cw + 5.0f) + 8.0f };
    const float ys[2] = { 0.0f, rh + 5.0f };
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            if (p.x >= xs[col] && p.x < xs[col] + cw && p.y >= ys[row] && p.y < ys[row] + rh)
                return row * 4 + col;
    return -1;
}

void BandKeys::mouseMove (const juce::MouseEvent& e)
{
    const int slot = slotAt (e.position);
    // Repaints only when the pointer changes cell, not on every move.
    if (slot != hover)
    {
        hover = slot;
        repaint();
    }
}

void BandKeys::mouseExit (const juce::MouseEvent&)
{
    // Without this a key would stay drawn as hovered after the pointer left.
    hover = -1;
    repaint();
}

void BandKeys::mouseDown (const juce::MouseEvent& e)
{
    // A strip too small for its cells ignores the pointer.
    const auto [cw, rh] = grid();
    // slotAt gives -1 at such sizes, which would otherwise count as a blank click below.
    if (cw <= 0.0f || rh <= 0.0f)
        return;
    const int slot = slotAt (e.position);
    // Slots 3 and 7 are the HP and LP keys; the info panel and the gaps count as blank.
    if (slot == 3 || slot == 7)
    {
        // Pressing the selected key again asks for -1, no selection.
        if (onSelect)
            onSelect (order[slot] == selected ? -1 : order[slot]);
    }
    else if (onBlankClick)
    {
        onBlankClick();
    }
}

void BandKeys::paint (juce::Graphics& g)
{
    // Read once, so the panel and both keys show the same state.
    const auto curve = processor.readCurve();
    // Plain copies: the lambdas below capture them (clang before 16 cannot
    // capture structured bindings).
    const auto cell = grid();
    const float cw = cell.cw, rh = cell.rh;
    const float H = (float) getHeight();
    // Spans three cells and their two gaps, inset by 12 px at the sides and 8 px above and below.
    // nextLine then eats it from the top, so the order of the text calls below is the layout.
    auto info = juce::Rectangle<float> (12.0f, 8.0f, juce::jmax (3.0f * cw + 10.0f - 24.0f, 0.0f), juce::jmax (H - 16.0f, 0.0f));
    const float ix = info.getX(), iw = info.getWidth();
    const juce::Justification left = juce::Justification::centredLeft;

    if (selected >= 0 && selected <= 5)
    {
        const auto& s = curve.sections[selected];
        const bool dyn = rawValue (processor, vantic::bandId (selected, "dyn")) > 0.5f;
        tolvikui::text (g, "BAND " + juce::String (selected + 1), nextLine (info, 14.0f), tolvikui::sans (9.0f, 2, 0.08f),
                        dyn ? c::dyn : c::orange, left);

        // 1234 Hz shows as "1.23" kHz and 440 as "440" Hz.
        const bool khz = s.hz >= 1000.0;
        const auto number = khz ? juce::String (s.hz / 1000.0, 2) : juce::String (juce::roundToInt (s.hz));
        const auto numberFont = tolvikui::sans (26.0f, 0, 0.0f);
        const auto line = nextLine (info, 30.0f);
        tolvikui::text (g, number, line, numberFont, c::text, left);
        // The unit follows the measured width of the number, so it moves with the digits.
        const float unitX = ix + std::ceil (textWidth (numberFont, number)) + 5.0f;
        tolvikui::text (g, khz ? "kHz" : "Hz",
                        { unitX, line.getY() + 3.0f, juce::jmax (ix + iw - unitX, 0.0f), line.getHeight() },
                        tolvikui::sans (12.0f, 0, 0.0f), c::mute, left);

        juce::String kind = s.kind == 0 ? "Bell" : s.kind == 1 ? "Low shelf" : "High shelf";
        if (dyn)
            kind += juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 Dynamic"));
        tolvikui::text (g, kind, nextLine (info, 16.0f), tolvikui::sans (11.0f, 0, 0.0f), c::dim, left);

        g.setFont (tolvikui::sans (10.0f, 0, 0.0f));
        g.setColour (c::mute);
        // Gets what the three lines above leave: a strip 105 high has 89 px inside, minus 60, so
        // 29 for two lines.
        g.drawFittedText ("Double-click it on the graph, or drag it off, to remove.", info.toNearestInt(),
                          juce::Justification::topLeft, 2, 0.85f);
    }
    else if (selected == 6 || selected == 7)
    {
        // Selection 7 reads section 8, not 7, as the LP key does below.
        const auto& s = curve.sections[selected == 6 ? 6 : 8];
        tolvikui::text (g, selected == 6 ? "LOW CUT" : "HIGH CUT", nextLine (info, 16.0f), tolvikui::sans (10.0f, 2, 0.08f),
                        c::orange, left);
        tolvikui::text (g, s.on ? shortHz (s.hz) : juce::String ("off"), nextLine (info, 22.0f),
                        tolvikui::mono (15.0f, true), c::text, left);
    }
    else
    {
        // Nothing selected (or a selection this strip does not know).
        tolvikui::text (g, countText(), nextLine (info, 16.0f), tolvikui::sans (9.0f, 2, 0.08f),
                        c::mute, left);
        g.setFont (tolvikui::sans (11.0f, 0, 0.0f));
        g.setColour (c::mute);
        g.drawFittedText ("Click the red line to add a band there, then drag it. Drag a band to move it; "
                          "double-click it to remove it.",
                          info.toNearestInt(), juce::Justification::topLeft, 3, 0.85f);
    }

    // Must equal the last column's start in slotAt, or clicks would miss the drawn keys.
    const float x3 = 3.0f * (cw + 5.0f) + 8.0f;
    auto filterKey = [&] (int slot, int selection, const VanticAudioProcessor::Curve::Section& s, const char* label, float y)
    {
        const bool isSelected = selected == selection;
        key (g, { x3, y, cw, rh }, isSelected, hover == slot, true);
        // The label sits in the upper 55% of the key and the frequency in the rest. Selected
        // colour wins over on, and on over off.
        tolvikui::text (g, label, { x3, y + 2.0f, cw, juce::jmax (0.55f * rh, 0.0f) }, tolvikui::mono (12.5f, true),
                        isSelected ? c::orange : s.on ? c::text : c::dim, juce::Justification::centredBottom);
        tolvikui::text (g, s.on ? shortHz (s.hz) : juce::String ("off"), { x3, y + 0.55f * rh, cw, 0.45f * rh },
                        tolvikui::mono (10.0f, false), isSelected ? c::orange.withAlpha ((juce::uint8) 0xcc) : c::mute,
                        juce::Justification::centredTop);
    };
    filterKey (3, 6, curve.sections[6], "HP", 0.0f);
    filterKey (7, 7, curve.sections[8], "LP", rh + 5.0f);
}
} // namespace vtcui
