#include "platform/OpusAudioFormat.h"

#include <opusfile.h>

#include <cstdio>
#include <vector>

namespace tolvikplatform
{
namespace
{
// libopusfile pulls its bytes through these callbacks from the JUCE stream the
// reader owns; the stream is deleted by the reader, never by libopusfile.
int streamRead (void* stream, unsigned char* ptr, int bytes)
{
    return static_cast<juce::InputStream*> (stream)->read (ptr, bytes);
}

int streamSeek (void* stream, opus_int64 offset, int whence)
{
    auto* in = static_cast<juce::InputStream*> (stream);
    juce::int64 base = 0;

    if (whence == SEEK_CUR)
        base = in->getPosition();
    else if (whence == SEEK_END)
        base = in->getTotalLength();

    if (base < 0 || base + offset < 0)
        return -1;

    return in->setPosition (base + offset) ? 0 : -1;
}

opus_int64 streamTell (void* stream)
{
    return static_cast<juce::InputStream*> (stream)->getPosition();
}

class OpusReader final : public juce::AudioFormatReader
{
public:
    explicit OpusReader (juce::InputStream* in) : juce::AudioFormatReader (in, "Opus file")
    {
        const OpusFileCallbacks callbacks { streamRead, streamSeek, streamTell, nullptr };
        int error = 0;
        opus = op_open_callbacks (in, &callbacks, nullptr, 0, &error);

        if (opus == nullptr)
            return;

        // The length is only known up front for a seekable stream; a chained
        // file may change its channel count from link to link, so the widest
        // link sets the reported count and narrower links read as silence in
        // the channels they lack.
        const auto total = op_pcm_total (opus, -1);
        int widest = 0;

        for (int link = 0; link < op_link_count (opus); ++link)
            widest = juce::jmax (widest, op_channel_count (opus, link));

        if (total < 0 || widest <= 0)
            return;

        sampleRate = 48000.0;
        numChannels = (unsigned int) widest;
        lengthInSamples = total;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        decoded.resize ((size_t) (maxFrameSamples * widest));
    }

    ~OpusReader() override
    {
        if (opus != nullptr)
            op_free (opus);
    }

    bool isOpen() const noexcept { return opus != nullptr && numChannels > 0; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                           startSampleInFile, numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;

        if (startSampleInFile != position)
        {
            if (op_pcm_seek (opus, startSampleInFile) != 0)
                return false;

            position = startSampleInFile;
            decodedCount = decodedRead = 0;
        }

        while (numSamples > 0)
        {
            if (decodedRead == decodedCount)
            {
                int link = 0;
                const auto got = op_read_float (opus, decoded.data(), (int) decoded.size(), &link);

                if (got == OP_HOLE)
                    continue;   // a gap in the pages: the decoder carries on after it

                if (got < 0)
                    return false;

                if (got == 0)
                {
                    // The stream ended before its reported length: silence.
                    for (int ch = 0; ch < numDestChannels; ++ch)
                        if (destChannels[ch] != nullptr)
                            juce::zeromem (destChannels[ch] + startOffsetInDestBuffer, sizeof (float) * (size_t) numSamples);
                    return true;
                }

                decodedChannels = op_channel_count (opus, link);
                decodedCount = got;
                decodedRead = 0;
            }

            const int n = juce::jmin (numSamples, decodedCount - decodedRead);

            for (int ch = 0; ch < numDestChannels; ++ch)
            {
                if (destChannels[ch] == nullptr)
                    continue;

                auto* dest = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer;

                if (ch < decodedChannels)
                {
                    const float* src = decoded.data() + (size_t) (decodedRead * decodedChannels + ch);
                    for (int i = 0; i < n; ++i)
                        dest[i] = src[(size_t) (i * decodedChannels)];
                }
                else
                {
                    juce::FloatVectorOperations::clear (dest, n);
                }
            }

            decodedRead += n;
            startOffsetInDestBuffer += n;
            numSamples -= n;
            position += n;
        }

        return true;
    }

private:
    // The longest Opus packet holds 120 ms at 48 kHz.
    static constexpr int maxFrameSamples = 5760;

    OggOpusFile* opus = nullptr;
    std::vector<float> decoded;   // interleaved samples of the last decode
    int decodedChannels = 0;
    int decodedCount = 0;         // samples per channel in decoded
    int decodedRead = 0;          // of which already handed out
    juce::int64 position = 0;     // file position of the next sample handed out

    JUCE_DECLARE_NON_COPYABLE (OpusReader)
};
} // namespace

OpusAudioFormat::OpusAudioFormat() : juce::AudioFormat ("Opus file", ".opus") {}

juce::Array<int> OpusAudioFormat::getPossibleSampleRates() { return { 48000 }; }
juce::Array<int> OpusAudioFormat::getPossibleBitDepths()   { return { 32 }; }
bool OpusAudioFormat::canDoStereo()                        { return true; }
bool OpusAudioFormat::canDoMono()                          { return true; }
bool OpusAudioFormat::isCompressed()                       { return true; }

juce::AudioFormatReader* OpusAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                          bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<OpusReader> (sourceStream);

    if (reader->isOpen())
        return reader.release();

    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

juce::AudioFormatWriter* OpusAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                          const juce::StringPairArray&, int)
{
    return nullptr;
}
} // namespace tolvikplatform
