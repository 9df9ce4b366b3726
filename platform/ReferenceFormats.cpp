/*
 * Fills a format manager and judges a reader's frame size from its reported channels and bit
 * depth.
 */
#include "platform/ReferenceFormats.h"

#include "platform/FFmpegAudioFormat.h"
#include "platform/OpusAudioFormat.h"

namespace tolvikplatform
{
void registerReferenceFormats (juce::AudioFormatManager& manager)
{
    // The manager takes ownership of each format.
    manager.registerFormat (new juce::WavAudioFormat(), true);
    manager.registerFormat (new juce::AiffAudioFormat(), false);
    manager.registerFormat (new juce::FlacAudioFormat(), false);
    manager.registerFormat (new juce::OggVorbisAudioFormat(), false);
    manager.registerFormat (new OpusAudioFormat(), false);
    manager.registerFormat (new FFmpegAudioFormat(), false);
    manager.registerFormat (new juce::MP3AudioFormat(), false);
}

bool framesFitTheReaders (const juce::AudioFormatReader& reader) noexcept
{
    // Widening to 64 bits keeps a huge bit depth from wrapping below the limit; 256 channels of 32
    // bits give 1024 bytes and pass.
    return reader.numChannels <= 256 && (juce::uint64) reader.numChannels * reader.bitsPerSample / 8 <= 4096;
}
} // namespace tolvikplatform
