#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tolvikplatform
{
// Reads MPEG-4 audio (.m4a, .mp4) and ADTS AAC (.aac) through FFmpeg's
// libavformat, libavcodec and libswresample, opened only when such a file is
// first read (FFmpegLibraries.h): the role the system's audio-file service
// plays on macOS. Only the MP4 and ADTS demuxers are allowed and no
// demuxer may open a further file or URL, so a file is only ever read as
// itself. Encrypted or undecodable content gives no reader. The reader reports
// rate, channels and length as soon as it is made, decodes forward and gives
// zeros past the end. Reading only: no writer.
class FFmpegAudioFormat final : public juce::AudioFormat
{
public:
    FFmpegAudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    // Whether FFmpeg's libraries could be opened (they are opened on the first
    // call of this or of createReaderFor, never before). Without them no
    // reader is made.
    static bool librariesAvailable();

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
};
} // namespace tolvikplatform
