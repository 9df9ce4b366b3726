#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tolvikplatform
{
// Registers every format a reference record may come in, in the order they
// are tried: WAV, AIFF, FLAC, Ogg Vorbis, Opus, the MPEG-4/AAC family (FFmpeg,
// standing in for the macOS audio-file service), then JUCE's own MP3 reader.
// WAV is the manager's default format.
void registerReferenceFormats (juce::AudioFormatManager& manager);
} // namespace tolvikplatform
