#include "engine/PluginProcessor.h"

// The real-time path: preparation for a sample rate and block processing.
// For now audio passes through unchanged.

void VanticAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate.store (newSampleRate > 0.0 ? newSampleRate : 48000.0, std::memory_order_relaxed);
    matchResetRequest.store (true);
}

void VanticAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}
