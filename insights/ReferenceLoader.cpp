#include "insights/ReferenceLoader.h"
#include "platform/FFmpegAudioFormat.h"

#include "insights/ReferenceBuilder.h"
#include "insights/SpectrumFrame.h"
#include "platform/ReferenceFormats.h"
#include "platform/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace vtc
{
namespace
{
constexpr juce::int64 maxFileBytes = 314572800;   // 300 MiB
constexpr double maxSeconds = 1200.0;              // 20 minutes
constexpr int maxChannels = 8;
constexpr int progressEveryHops = 64;

const char* const copyProtectedText = "This file is copy-protected, so the Brellin EQ can't read it. Use a bought download or a CD rip.";
const char* const notFoundText = "The Brellin EQ couldn't find that file. Try choosing it again.";
const char* const tooBigText = "This file is too big for a reference. Use a single song under 20 minutes.";
const char* const unknownKindText = "The Brellin EQ can't open this kind of file here. Try WAV, FLAC or MP3.";
const char* const streamingText = "The Brellin EQ couldn't read this file. If it came from a streaming service it's copy-protected: use a bought download or a CD rip.";
const char* const unreadableText = "The Brellin EQ couldn't read this file. Try exporting it again.";
// M4A, MP4 and AAC are read through FFmpeg's libraries, opened when such a
// file is first read; without them the file can't be read at all.
const char* const noDecoderText = "The Brellin EQ couldn't read this file: M4A, MP4 and AAC need FFmpeg's libraries (libavformat, libavcodec), which aren't installed. Use a WAV, AIFF or FLAC copy.";
const char* const tooLongText = "This file is too long for a reference. Use a single song under 20 minutes.";
const char* const tooLittleMusicText = "Not enough music to measure. Use a whole song.";
} // namespace

ReferenceLoader::ReferenceLoader() : juce::Thread ("Vantic Reference") {}

ReferenceLoader::~ReferenceLoader()
{
    signalThreadShouldExit();
    stopThread (4000);
    int loading = 1;
    state.compare_exchange_strong (loading, 0);
}

void ReferenceLoader::load (const juce::File& f)
{
    signalThreadShouldExit();
    stopThread (4000);
    int loading = 1;
    state.compare_exchange_strong (loading, 0);
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        file = f;
        name = f.getFileNameWithoutExtension();
        message = {};
    }
    progress.store (0.0f);
    state.store (1);
    startThread (juce::Thread::Priority::low);
}

void ReferenceLoader::fail (const juce::String& text)
{
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        message = text;
    }
    state.store (2);
}

juce::StringArray ReferenceLoader::extensions()
{
    juce::AudioFormatManager formats;
    tolvikplatform::registerReferenceFormats (formats);

    juce::StringArray patterns;
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        patterns.addArray (formats.getKnownFormat (i)->getFileExtensions());

    patterns.trim();
    patterns.removeEmptyStrings();

    for (auto& e : patterns)
        e = e.startsWithChar ('.') ? "*" + e : "*." + e;

    patterns.removeDuplicates (true);

    auto result = juce::StringArray::fromTokens (patterns.joinIntoString (";"), ";", {});
    result.trim();
    result.removeEmptyStrings();
    return result;
}

bool ReferenceLoader::looksLikeAudio (const juce::File& f)
{
    const auto ext = f.getFileExtension().toLowerCase();

    if (ext == ".m4p")
        return true;

    for (const auto& pattern : extensions())
        if (pattern.fromFirstOccurrenceOf ("*", false, false).equalsIgnoreCase (ext))
            return true;

    return false;
}

void ReferenceLoader::run()
{
    juce::File source;
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        source = file;
    }
    const auto ext = source.getFileExtension().toLowerCase();

    if (ext == ".m4p")
        return fail (copyProtectedText);

    // Only a regular file is ever opened: a pipe or a device named like an
    // audio file could block the read or never end.
    if (! tolvikplatform::isRegularFile (source))
        return fail (notFoundText);

    if (source.getSize() > maxFileBytes)
        return fail (tooBigText);

    juce::AudioFormatManager formats;
    tolvikplatform::registerReferenceFormats (formats);

    if (formats.findFormatForFileExtension (ext) == nullptr)
        return fail (unknownKindText);

    // The formats that claim the extension are tried in registration order;
    // the first reader obtained is the one used.
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));

    if (reader == nullptr)
    {
        const bool mpeg4 = ext == ".m4a" || ext == ".mp4" || ext == ".aac";
        if (mpeg4 && ! tolvikplatform::FFmpegAudioFormat::librariesAvailable())
            return fail (noDecoderText);
        return fail (mpeg4 ? streamingText : unreadableText);
    }

    const double rate = reader->sampleRate;
    const juce::int64 length = reader->lengthInSamples;

    // Written so that a rate that is not a number fails too. A header whose
    // frames the framework's readers cannot decode (they would never finish)
    // is unreadable as well.
    if (! (rate >= 8000.0 && rate <= 768000.0) || length <= 0 || reader->numChannels == 0
        || ! tolvikplatform::framesFitTheReaders (*reader))
        return fail (unreadableText);

    if ((double) length / rate > maxSeconds)
        return fail (tooLongText);

    const int channels = juce::jmin ((int) reader->numChannels, maxChannels);
    juce::AudioBuffer<float> block (channels, hopSize);
    std::vector<float> ring ((size_t) frameSize, 0.0f);
    std::vector<float> levels ((size_t) frameBins, floorDb);
    auto transform = std::make_unique<SpectrumTransform>();
    auto builder = std::make_unique<ReferenceBuilder> (rate);

    int ringWrite = 0;
    juce::int64 pos = 0, total = 0, hops = 0;

    // One block per turn: a stop request is answered within one block's
    // decode and one frame.
    while (pos < length)
    {
        if (threadShouldExit())
            return;

        const int n = (int) juce::jmin (length - pos, (juce::int64) hopSize);

        if (! reader->read (&block, 0, n, pos, true, true))
            return fail (unreadableText);

        for (int i = 0; i < n; ++i)
        {
            float sum = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                sum += block.getSample (ch, i);

            ring[(size_t) ringWrite] = sum / (float) channels;
            ringWrite = (ringWrite + 1) % frameSize;
        }

        pos += n;
        total += n;

        // Frames start once the ring is full and follow every full hop; a
        // final partial block makes none.
        if (n == hopSize && total >= frameSize)
        {
            const float rms = spectrumFrame (ring, ringWrite, levels, *transform);
            builder->addFrame (levels, rms);

            if (++hops % progressEveryHops == 0)
                progress.store ((float) ((double) pos / (double) length));
        }
    }

    auto profile = std::make_shared<ReferenceProfile>();

    if (builder->finish (*profile) != 0)
        return fail (tooLittleMusicText);

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        profile->name = name;
    }
    progress.store (1.0f);

    // A stop request that came during finish drops the profile and leaves the
    // state loading, for load or the destructor to settle.
    if (threadShouldExit())
        return;

    if (onProfile)
        onProfile (std::move (profile));

    state.store (0);
}
} // namespace vtc
