// libFuzzer target for the reference readers: arbitrary bytes go through the
// same decode the reference loader does (every registered reference format
// tried in order, the loader's checks on rate, length and channels, then the
// whole file read block by block). Nothing may crash, hang, leak or read out
// of bounds, whatever the bytes.
#include "platform/ReferenceFormats.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    static const bool registered = []
    {
        tolvikplatform::registerReferenceFormats (manager);
        return true;
    }();
    juce::ignoreUnused (registered);
    return manager;
}

// Keeps the reads from being optimised away.
double sink = 0.0;

// Long enough for every decoder's start-up and a few seconds of audio; longer
// claims are read only this far, which keeps each input quick.
constexpr juce::int64 maxSamplesRead = 1 << 18;
constexpr int blockSize = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto* stream = new juce::MemoryInputStream (data, size, false);
    const std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (std::unique_ptr<juce::InputStream> (stream)));
    if (reader == nullptr)
        return 0;

    // The loader's own checks, written so that a rate that is not a number
    // fails too.
    const double rate = reader->sampleRate;
    const auto length = reader->lengthInSamples;
    if (! (rate >= 8000.0 && rate <= 768000.0) || length <= 0 || reader->numChannels == 0
        || ! tolvikplatform::framesFitTheReaders (*reader))
        return 0;

    const int channels = juce::jmin ((int) reader->numChannels, 8);
    juce::AudioBuffer<float> block (channels, blockSize);
    double sum = 0.0;
    for (juce::int64 pos = 0; pos < juce::jmin (length, maxSamplesRead); pos += blockSize)
    {
        const int n = (int) juce::jmin (length - pos, (juce::int64) blockSize);
        if (! reader->read (&block, 0, n, pos, true, true))
            break;
        for (int ch = 0; ch < channels; ++ch)
            sum += (double) block.getSample (ch, n - 1);   // every sample written is readable
    }
    // A read past the end is answered with silence, not garbage.
    reader->read (&block, 0, blockSize, length, true, true);

    sink += sum;
    return 0;
}
