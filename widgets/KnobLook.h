#pragma once

#include "kit/Look.h"

namespace brellinui
{
// The console knob: a printed scale of ticks and labels round a light grey
// skirt with grip lines, a coloured cap and a white pointer. Everything else
// comes from the kit's look. A knob says what to draw through its slider
// properties: "ticks" (int, tick intervals, 10 when missing; below 1 no ring),
// "marks" (labels separated by "|"), "markSize" (label size, 8 when missing)
// and "cap" (ARGB as a 64-bit integer, capGain when missing).
class KnobLook : public tolvikui::Look
{
public:
    KnobLook() = default;
    ~KnobLook() override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float startAngle, float endAngle, juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobLook)
};
} // namespace brellinui
