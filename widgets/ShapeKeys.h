#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VanticAudioProcessor;

namespace vtcui
{
// A column of three keys for the selected band or filter: two showing its
// shape (BELL or SHELF for a band, 12 dB or 24 dB for a filter) and one that
// switches it on or off. Only the on switches are written, each press one
// gesture; a filter's 12 dB key also switches it on.
class ShapeKeys : public juce::Component
{
public:
    explicit ShapeKeys (VanticAudioProcessor& processor);
    ~ShapeKeys() override;

    std::function<void()> onBlankClick;   // presses that change nothing here
    int selected = 1;                     // -1 none, 0..5 a band, 6 the high-pass, 7 the low-pass
    VanticAudioProcessor& processor;
    int hover = -1;                       // row under the pointer, 0..2, or -1

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    // The third of the column a height falls in, unclamped; -1 at a height
    // with no thirds to count.
    int rowAt (float y) const;
    juce::String onSwitchId() const;
    float raw (const juce::String& id) const;
    void write (const juce::String& id, float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeKeys)
};
} // namespace vtcui
