#pragma once

// Audio files made at run time for the reference-format and loader tests:
// tones generated here, written with JUCE's own writers or encoded with the
// Debian command-line encoders (opusenc, lame, ffmpeg).

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <vector>

namespace vantictest
{
// A fresh folder under the temp directory, removed with its contents. The
// name is unique across processes: ctest runs test processes side by side.
struct TempFolder
{
    TempFolder()
        : dir (juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("vantic-audio-" + juce::Uuid().toString()))
    {
        dir.createDirectory();
    }

    ~TempFolder() { dir.deleteRecursively(); }

    juce::File operator[] (const juce::String& name) const { return dir.getChildFile (name); }

    juce::File dir;
};

// Channel c carries a sine at hz[c] with the given peak.
inline juce::AudioBuffer<float> tones (double rate, double seconds, const std::vector<double>& hz, float peak = 0.5f)
{
    const auto length = (int) std::lround (rate * seconds);
    juce::AudioBuffer<float> audio ((int) hz.size(), length);

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample (ch, i, peak * (float) std::sin (juce::MathConstants<double>::twoPi * hz[(size_t) ch] * i / rate));

    return audio;
}

// Writes audio with one of JUCE's writers (WAV, AIFF, FLAC, Ogg Vorbis).
inline bool writeAudio (juce::AudioFormat& format, const juce::File& dest, const juce::AudioBuffer<float>& audio,
                        double rate, int bits = 16, int quality = 0)
{
    dest.deleteFile();
    auto out = std::make_unique<juce::FileOutputStream> (dest);

    if (! out->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (out.get(), rate, (unsigned int) audio.getNumChannels(),
                                                                             bits, {}, quality));
    if (writer == nullptr)
        return false;

    out.release();   // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

inline bool writeWav (const juce::File& dest, const juce::AudioBuffer<float>& audio, double rate, int bits = 16)
{
    juce::WavAudioFormat wav;
    return writeAudio (wav, dest, audio, rate, bits);
}

// Writes a long WAV in pieces made by fill (channel, first sample, count, out)
// so that minutes of audio never sit in memory at once.
inline bool writeLongWav (const juce::File& dest, double rate, int channels, juce::int64 length,
                          const std::function<void (int, juce::int64, int, float*)>& fill)
{
    dest.deleteFile();
    auto out = std::make_unique<juce::FileOutputStream> (dest);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), rate, (unsigned int) channels, 16, {}, 0));

    if (writer == nullptr)
        return false;

    out.release();
    juce::AudioBuffer<float> piece (channels, 65536);

    for (juce::int64 pos = 0; pos < length; pos += piece.getNumSamples())
    {
        const auto n = (int) juce::jmin ((juce::int64) piece.getNumSamples(), length - pos);
        for (int ch = 0; ch < channels; ++ch)
            fill (ch, pos, n, piece.getWritePointer (ch));
        if (! writer->writeFromAudioSampleBuffer (piece, 0, n))
            return false;
    }
    return true;
}

inline bool hasTool (const juce::String& name)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (folder.isNotEmpty() && juce::File (folder).getChildFile (name).existsAsFile())
            return true;
    return false;
}

inline bool runTool (const juce::StringArray& args)
{
    juce::ChildProcess process;

    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    process.readAllProcessOutput();
    return process.waitForProcessToFinish (120000) && process.getExitCode() == 0;
}

// The command-line encoder that makes files with this extension.
inline juce::String encoderFor (const juce::String& ext)
{
    if (ext == ".opus") return "opusenc";
    if (ext == ".mp3")  return "lame";
    return "ffmpeg";
}

// Encodes a WAV into the lossy format dest's extension names.
inline bool encode (const juce::File& wav, const juce::File& dest)
{
    const auto ext = dest.getFileExtension().toLowerCase();
    dest.deleteFile();

    if (ext == ".opus")
        return runTool ({ "opusenc", "--quiet", "--bitrate", "192", wav.getFullPathName(), dest.getFullPathName() });

    if (ext == ".mp3")
        return runTool ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), dest.getFullPathName() });

    juce::StringArray args { "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
                             "-i", wav.getFullPathName(), "-c:a", "aac", "-b:a", "192k" };
    if (ext == ".aac")
        args.addArray (juce::StringArray { "-f", "adts" });
    if (ext == ".mp4")
        args.addArray (juce::StringArray { "-f", "mp4" });
    args.add (dest.getFullPathName());
    return runTool (args);
}

// Amplitude of the sine at hz in samples [start, start + count) (a single-bin
// Goertzel with a Hann window, scaled so a sine of peak a reads a).
inline double toneAmplitude (const float* samples, int start, int count, double hz, double rate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (count - 1));
        const double phase = juce::MathConstants<double>::twoPi * hz * (start + i) / rate;
        re += w * samples[start + i] * std::cos (phase);
        im += w * samples[start + i] * std::sin (phase);
        windowSum += w;
    }

    return 2.0 * std::hypot (re, im) / windowSum;
}
} // namespace vantictest
