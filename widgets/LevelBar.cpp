/*
 * Turns one peak per tick into a falling level, a held peak and a clip countdown, which painting
 * then maps to lit segments. Only feed moves this state on, so the fall and hold times depend on
 * how often it is called.
 */
#include "widgets/LevelBar.h"

#include "widgets/ConsolePalette.h"

#include <cmath>

namespace vtcui
{
LevelBar::LevelBar()
{
    setInterceptsMouseClicks (false, false);
}

LevelBar::~LevelBar() = default;

void LevelBar::feed (float peak)
{
    // The floor of -100 dB also keeps log10 away from zero.
    const float db = peak <= 0.00001f ? -100.0f : juce::jmax (20.0f * std::log10 (peak), -100.0f);
    level = juce::jmax (level - 0.8f, db);
    // A new peak restarts the hold. When the hold runs out it drops to the level in one step: 45
    // silent ticks after 0 dB it lands on -36 dB and holds again.
    if (db >= peakHold || --holdTicks <= 0)
    {
        peakHold = level;
        holdTicks = holdLength;
    }
    if (db >= -0.1f)
        clipTicks = clipLength;
    else if (clipTicks > 0)
        --clipTicks;
    repaint();
}

int LevelBar::segmentsFor (float db)
{
    const double share = ((double) db + 48.0) / 48.0;
    if (share < 0.0)
        return 0;
    // Halves to even: -12 dB is 10.5 segments and lights 10.
    return juce::roundToInt (juce::jmin (share, 1.0) * segments);
}

bool LevelBar::isLit (int i) const
{
    // A held peak on segment 1 does not light it; from segment 2 up it does.
    const int n = segmentsFor (level), m = segmentsFor (peakHold);
    if (i <= 12)
        return i <= n || (m >= 2 && i == m);
    if (i == 13)
        return n >= 13 || m == 13;
    return n == 14 || m == 14 || clipTicks > 0;
}

float LevelBar::segmentTop (int i, float h)
{
    // The 26 px are 13 gaps of 2 px: at h = 166 a segment is 10 px tall, segment 1 starts at 156
    // and segment 14 at 0.
    const float sh = (h - 26.0f) / (float) segments;
    return h - (float) i * sh - 2.0f * (float) (i - 1);
}

void LevelBar::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float sh = (h - 26.0f) / (float) segments;
    for (int i = 1; i <= segments; ++i)
    {
        const float y = segmentTop (i, h);
        const auto colour = i <= 12 ? brellinui::col::meterGreen : brellinui::col::meterHot;
        if (isLit (i))
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x2e));
            g.fillRoundedRectangle (-1.5f, y - 1.5f, w + 3.0f, sh + 3.0f, 2.0f);
            g.setColour (colour);
            g.fillRoundedRectangle (0.0f, y, w, sh, 1.0f);
        }
        else
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x1a));
            g.fillRoundedRectangle (0.0f, y, w, sh, 1.0f);
        }
    }
}
} // namespace vtcui
