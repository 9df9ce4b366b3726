#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VanticAudioProcessor;

namespace vtcui
{
// The selected band's dynamic control: a pill-shaped DYN key and two small
// sliders, SENSITIVITY and SPEED. The sliders respond only while DYN is on:
// click to jump, drag (Shift for fine), wheel to nudge, double-click for the
// middle. The tooltip explains the part under the pointer.
class DynKeys : public juce::Component,
                public juce::TooltipClient
{
public:
    explicit DynKeys (VanticAudioProcessor& processor);
    ~DynKeys() override;

    std::function<void()> onBlankClick;   // a press while no band is selected
    int selected = 1;                     // the owner's selection; acts only for a band (0..5)
    VanticAudioProcessor& processor;
    int hover = -1;                       // 0 the DYN key, 1 sensitivity, 2 speed, -1 none
    int dragPart = 1;                     // slider being dragged: 1 sensitivity, 2 speed
    bool dragging = false;
    bool fine = false;                    // Shift was held when the drag began
    float dragStart = 0.0f;               // the slider's value just after the press

    // Writes a slider value (hundredths, halves away from zero, clamped to
    // 0..1) to the selected band's "dsens" (1) or "dspeed" (2), no gesture of
    // its own. Values that are not finite are not written.
    void setSlider (int part, float v);

    // The zone at a height: 0 key, 1 sensitivity, 2 speed.
    int zoneAt (float y) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

private:
    bool bandSelected() const { return selected >= 0 && selected <= 5; }
    // Too small for its key and tracks: the pointer is ignored.
    bool degenerate() const { return getWidth() <= 12 || getHeight() <= 10; }
    float keyHeight() const { return ((float) getHeight() - 10.0f) / 3.0f; }
    float trackLength() const { return (float) getWidth() - 12.0f; }
    bool dynOn() const;
    juce::RangedAudioParameter* param (const char* name) const;
    juce::RangedAudioParameter* sliderParam (int part) const { return param (part == 1 ? "dsens" : "dspeed"); }
    float rawOf (const char* name) const;

    juce::RangedAudioParameter* gestureParam = nullptr;   // the parameter whose drag gesture is open

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynKeys)
};
} // namespace vtcui
