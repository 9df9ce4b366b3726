#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvikui
{
// A preset rotary slider: 270 degrees of travel, a typed-value box below,
// 220 pixels of vertical drag for the full range and, with Shift held, the
// velocity-sensitive drag. Its owner binds it to a parameter through a
// SliderAttachment. The look reads its "bipolar" property.
class Knob : public juce::Slider
{
public:
    Knob (bool bipolar, juce::String tooltip);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    const bool bipolar;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace tolvikui
