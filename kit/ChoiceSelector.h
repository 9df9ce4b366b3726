#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>

namespace tolvikui
{
// A row of keys bound to a choice parameter, one key per label in the
// parameter's index order. A press on a key sets that choice as one complete
// gesture; the lit key follows the parameter through its attachment, so undo
// and loaded states show too. Message thread only.
class ChoiceSelector : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    ChoiceSelector (juce::RangedAudioParameter& parameter, juce::StringArray labels, const juce::String& tooltip);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // Optional extra painter per key: (graphics, key index, key area, selected).
    std::function<void (juce::Graphics&, int, juce::Rectangle<float>, bool)> drawExtra;
    float textInset = 0.0f;   // left inset of each key's label

    juce::RangedAudioParameter& parameter;
    const juce::StringArray labels;
    juce::ParameterAttachment attachment;
    int current = 0;          // the parameter's current choice
    int hover = -1;           // key under the mouse, -1 for none
    bool dimmed = false;      // draws the whole row at 0.45 of its alpha

private:
    // The key under x, or -1 when the row has no keys or no width.
    int keyAt (float x) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceSelector)
};
} // namespace tolvikui
