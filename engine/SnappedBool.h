#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

namespace vantic
{
// An on/off parameter whose value is always exactly 0 or 1: anything from
// 0.5 up stores 1, anything below (NaN too) stores 0. Texts "On" and "Off".
class SnappedBool final : public juce::RangedAudioParameter
{
public:
    SnappedBool (const juce::ParameterID& id, const juce::String& name, bool defaultOn);
    ~SnappedBool() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float value, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

private:
    const float defaultValue;
    std::atomic<float> value;   // host, message or audio thread writes; any thread reads
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
};
} // namespace vantic
