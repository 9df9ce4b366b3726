#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tolvikplatform
{
// Registers every format a reference record may come in, in the order they
// are tried: WAV, AIFF, FLAC, Ogg Vorbis, Opus, the MPEG-4/AAC family (FFmpeg,
// standing in for the macOS audio-file service), then JUCE's own MP3 reader.
// WAV is the manager's default format.
void registerReferenceFormats (juce::AudioFormatManager& manager);

// Whether a reader's frames are small enough to decode: at most 256
// channels, and channels x bits per sample / 8 at most 4096 bytes. JUCE
// 7.0.5's WAV and AIFF readers decode through a 5760-byte buffer and loop
// for ever on a frame larger than that (a header can claim thousands of
// channels); these bounds keep every frame those readers can compute below
// it, and no real recording comes near them.
bool framesFitTheReaders (const juce::AudioFormatReader& reader) noexcept;
} // namespace tolvikplatform
