#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tolvikplatform
{
// Reads Ogg Opus files (.opus) through libopusfile. Opus always decodes at
// 48 kHz; the reader reports rate, channels and length as soon as it is made,
// decodes forward and gives zeros past the end. Reading only: no writer.
class OpusAudioFormat final : public juce::AudioFormat
{
public:
    OpusAudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
};
} // namespace tolvikplatform
