#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VanticAudioProcessor;

// The plug-in's window. For now it lists the parameters with JUCE's generic
// controls; it keeps the processor's displayOn set while it exists.
class VanticAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VanticAudioProcessorEditor (VanticAudioProcessor&);
    ~VanticAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    VanticAudioProcessor& processor;
    juce::GenericAudioProcessorEditor generic;
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VanticAudioProcessorEditor)
};
