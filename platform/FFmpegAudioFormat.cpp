#include "platform/FFmpegAudioFormat.h"

#include "platform/FFmpegLibraries.h"

#include <climits>
#include <cstdio>
#include <vector>

namespace tolvikplatform
{
namespace
{
// FFmpeg's functions, from the libraries opened on first use.
const FFmpegLibraries& api() noexcept
{
    return ffmpegLibraries();
}

// The demuxers a reference may be read with: MPEG-4 (also .m4a) and ADTS AAC.
// Everything else FFmpeg could recognise (playlists among them) is refused.
constexpr const char* allowedDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,aac";

// Consecutive packets the decoder may reject before the content counts as
// undecodable.
constexpr int maxBadPackets = 64;

constexpr unsigned int fourCC (char a, char b, char c, char d)
{
    return (unsigned int) (unsigned char) a | ((unsigned int) (unsigned char) b << 8)
         | ((unsigned int) (unsigned char) c << 16) | ((unsigned int) (unsigned char) d << 24);
}

int readPacket (void* opaque, uint8_t* buffer, int size)
{
    const int got = static_cast<juce::InputStream*> (opaque)->read (buffer, size);
    return got > 0 ? got : AVERROR_EOF;
}

int64_t seekStream (void* opaque, int64_t offset, int whence)
{
    auto* in = static_cast<juce::InputStream*> (opaque);

    if ((whence & AVSEEK_SIZE) != 0)
        return in->getTotalLength();

    juce::int64 base = 0;
    switch (whence & ~AVSEEK_FORCE)
    {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = in->getPosition(); break;
        case SEEK_END: base = in->getTotalLength(); break;
        default: return -1;
    }

    if (base < 0 || base + offset < 0 || ! in->setPosition (base + offset))
        return -1;

    return in->getPosition();
}

// A demuxer that asks to open another file or URL (an external data reference,
// a playlist entry) is refused: a reference is only ever read as itself.
int refuseToOpen (AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR (EPERM);
}

bool isEncrypted (const AVStream& stream)
{
    if (api().av_stream_get_side_data (&stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr) != nullptr)
        return true;

    const auto tag = stream.codecpar->codec_tag;
    return tag == fourCC ('d', 'r', 'm', 's') || tag == fourCC ('d', 'r', 'm', 'i')
        || tag == fourCC ('e', 'n', 'c', 'a') || tag == fourCC ('a', 'a', 'v', 'd');
}

class FFmpegReader final : public juce::AudioFormatReader
{
public:
    explicit FFmpegReader (juce::InputStream* in) : juce::AudioFormatReader (in, "MPEG-4 audio file")
    {
        opened = open();
    }

    ~FFmpegReader() override
    {
        close();
    }

    bool isOpen() const noexcept { return opened; }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                           startSampleInFile, numSamples, lengthInSamples);
        if (numSamples <= 0)
            return true;

        if (startSampleInFile < position && ! rewind())
            return false;

        while (numSamples > 0)
        {
            if (pendingStart == pendingEnd)
            {
                if (stage == Stage::decoding)
                    refill();

                if (stage == Stage::failed)
                    return false;

                if (stage == Stage::ended && pendingStart == pendingEnd)
                {
                    // The stream ended before its reported length: silence.
                    for (int ch = 0; ch < numDestChannels; ++ch)
                        if (destChannels[ch] != nullptr)
                            juce::zeromem (destChannels[ch] + startOffsetInDestBuffer, sizeof (float) * (size_t) numSamples);
                    return true;
                }
            }

            const int available = pendingEnd - pendingStart;

            if (position < startSampleInFile)
            {
                const auto skip = (int) juce::jmin ((juce::int64) available, startSampleInFile - position);
                pendingStart += skip;
                position += skip;
                continue;
            }

            const int n = juce::jmin (numSamples, available);

            for (int ch = 0; ch < numDestChannels; ++ch)
                if (destChannels[ch] != nullptr)
                    juce::FloatVectorOperations::copy (reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer,
                                                       pending.getReadPointer (ch, pendingStart), n);

            pendingStart += n;
            position += n;
            startOffsetInDestBuffer += n;
            numSamples -= n;
        }

        return true;
    }

private:
    enum class Stage { decoding, ended, failed };
    enum class Decoded { frame, end, error };

    // Opens the stream from its current position and decodes the first frame
    // into pending.
    bool open()
    {
        constexpr int ioBufferSize = 32768;
        auto* ioBuffer = static_cast<unsigned char*> (api().av_malloc (ioBufferSize));

        if (ioBuffer == nullptr)
            return false;

        io = api().avio_alloc_context (ioBuffer, ioBufferSize, 0, input, readPacket, nullptr, seekStream);

        if (io == nullptr)
        {
            api().av_free (ioBuffer);
            return false;
        }

        format = api().avformat_alloc_context();

        if (format == nullptr)
            return false;

        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        format->format_whitelist = api().av_strdup (allowedDemuxers);
        format->io_open = refuseToOpen;

        // On failure the context is freed and the pointer cleared.
        if (api().avformat_open_input (&format, nullptr, nullptr, nullptr) < 0)
            return false;

        if (api().avformat_find_stream_info (format, nullptr) < 0)
            return false;

        const AVCodec* codec = nullptr;
        streamIndex = api().av_find_best_stream (format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);

        if (streamIndex < 0 || codec == nullptr)
            return false;

        stream = format->streams[streamIndex];

        if (isEncrypted (*stream))
            return false;

        for (unsigned int i = 0; i < format->nb_streams; ++i)
            if ((int) i != streamIndex)
                format->streams[i]->discard = AVDISCARD_ALL;

        decoder = api().avcodec_alloc_context3 (codec);
        packet = api().av_packet_alloc();
        frame = api().av_frame_alloc();

        if (decoder == nullptr || packet == nullptr || frame == nullptr
            || api().avcodec_parameters_to_context (decoder, stream->codecpar) < 0)
            return false;

        decoder->pkt_timebase = stream->time_base;

        if (api().avcodec_open2 (decoder, codec, nullptr) < 0)
            return false;

        // The first frame proves the content decodes and tells the rate and
        // channels the decoder really produces (HE-AAC, for one, doubles the
        // rate its header gives).
        if (decodeNextFrame() != Decoded::frame)
            return false;

        const int rate = frame->sample_rate;
        const int channels = frame->ch_layout.nb_channels;

        if (rate <= 0 || channels <= 0 || api().av_channel_layout_copy (&outLayout, &frame->ch_layout) < 0)
            return false;

        outRate = rate;

        juce::int64 length = -1;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            length = api().av_rescale_q (stream->duration, stream->time_base, AVRational { 1, outRate });
        else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            length = api().av_rescale (format->duration, outRate, AV_TIME_BASE);

        if (length <= 0)
            return false;

        outPointers.resize ((size_t) channels);
        pending.setSize (channels, 4096);

        if (! convertFrame())
            return false;

        sampleRate = (double) outRate;
        numChannels = (unsigned int) channels;
        lengthInSamples = length;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        return true;
    }

    // Decodes the next frame of the chosen stream into frame.
    Decoded decodeNextFrame()
    {
        int badPackets = 0;

        for (;;)
        {
            const int received = api().avcodec_receive_frame (decoder, frame);

            if (received == 0)
                return Decoded::frame;

            if (received == AVERROR_EOF)
                return Decoded::end;

            if (received != AVERROR (EAGAIN))
            {
                // A packet the decoder could not make sense of is skipped,
                // as players do, unless too many come in a row.
                if (++badPackets > maxBadPackets)
                    return Decoded::error;
                continue;
            }

            if (inputEnded)
                return Decoded::error;

            const int read = api().av_read_frame (format, packet);

            if (read < 0)
            {
                if (read != AVERROR_EOF && api().avio_feof (format->pb) == 0)
                    return Decoded::error;

                inputEnded = true;
                api().avcodec_send_packet (decoder, nullptr);   // drain the decoder
                continue;
            }

            if (packet->stream_index != streamIndex)
            {
                api().av_packet_unref (packet);
                continue;
            }

            // Samples whose packets carry encryption data cannot be decoded
            // without the key; what would come out is noise.
            if (api().av_packet_get_side_data (packet, AV_PKT_DATA_ENCRYPTION_INFO, nullptr) != nullptr)
            {
                api().av_packet_unref (packet);
                return Decoded::error;
            }

            const int sent = api().avcodec_send_packet (decoder, packet);
            api().av_packet_unref (packet);

            if (sent < 0 && ++badPackets > maxBadPackets)
                return Decoded::error;
        }
    }

    bool resamplerFits() const
    {
        return resampler != nullptr && frame->sample_rate == inRate && frame->format == inFormat
            && api().av_channel_layout_compare (&frame->ch_layout, &inLayout) == 0;
    }

    // Converts frame to planar float at the output rate and layout, after
    // whatever pending already holds.
    bool convertFrame()
    {
        if (! resamplerFits())
        {
            api().swr_free (&resampler);
            api().av_channel_layout_uninit (&inLayout);

            if (api().av_channel_layout_copy (&inLayout, &frame->ch_layout) < 0
                || api().swr_alloc_set_opts2 (&resampler, &outLayout, AV_SAMPLE_FMT_FLTP, outRate,
                                        &inLayout, (AVSampleFormat) frame->format, frame->sample_rate, 0, nullptr) < 0
                || api().swr_init (resampler) < 0)
                return false;

            inRate = frame->sample_rate;
            inFormat = frame->format;
        }

        const bool made = convertInto (const_cast<const uint8_t**> (frame->extended_data), frame->nb_samples);
        api().av_frame_unref (frame);
        return made;
    }

    // Runs the resampler on count input samples (none to flush it) and
    // appends its output to pending.
    bool convertInto (const uint8_t** in, int count)
    {
        const int room = api().swr_get_out_samples (resampler, count);

        if (room < 0)
            return false;

        if (pendingEnd + room > pending.getNumSamples())
            pending.setSize (pending.getNumChannels(), pendingEnd + room, true, false, true);

        for (int ch = 0; ch < pending.getNumChannels(); ++ch)
            outPointers[(size_t) ch] = reinterpret_cast<uint8_t*> (pending.getWritePointer (ch, pendingEnd));

        const int made = api().swr_convert (resampler, outPointers.data(), room, in, count);

        if (made < 0)
            return false;

        pendingEnd += made;
        return true;
    }

    // Decodes until pending holds samples again, or the stream has ended or failed.
    void refill()
    {
        pendingStart = pendingEnd = 0;

        while (pendingEnd == 0 && stage == Stage::decoding)
        {
            switch (decodeNextFrame())
            {
                case Decoded::frame:
                    if (! convertFrame())
                        stage = Stage::failed;
                    break;

                case Decoded::end:
                    // What the resampler still holds (only when it converts the rate).
                    if (resampler != nullptr && ! convertInto (nullptr, 0))
                        stage = Stage::failed;
                    else
                        stage = Stage::ended;
                    break;

                case Decoded::error:
                    stage = Stage::failed;
                    break;
            }
        }
    }

    void close()
    {
        api().av_frame_free (&frame);
        api().av_packet_free (&packet);
        api().swr_free (&resampler);
        api().avcodec_free_context (&decoder);
        api().avformat_close_input (&format);
        stream = nullptr;
        streamIndex = -1;

        if (io != nullptr)
        {
            api().av_freep (&io->buffer);
            api().avio_context_free (&io);
        }

        api().av_channel_layout_uninit (&outLayout);
        api().av_channel_layout_uninit (&inLayout);
        inRate = 0;
        inFormat = -1;
        inputEnded = false;
        pendingStart = pendingEnd = 0;
        position = 0;
        stage = Stage::decoding;
    }

    // Back to the first sample, for a read that starts before the current
    // position: the file is opened afresh, so the decoder starts exactly as
    // it did the first time (priming and all).
    bool rewind()
    {
        close();
        opened = input->setPosition (0) && open();

        if (! opened)
            stage = Stage::failed;

        return opened;
    }

    bool opened = false;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    int streamIndex = -1;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    bool inputEnded = false;            // the decoder has been told the input is over

    SwrContext* resampler = nullptr;
    AVChannelLayout inLayout {};        // what the resampler was set up for
    int inRate = 0;
    int inFormat = -1;
    AVChannelLayout outLayout {};       // the first frame's layout, kept for the whole file
    int outRate = 0;
    std::vector<uint8_t*> outPointers;

    juce::AudioBuffer<float> pending;   // decoded samples not yet handed out
    int pendingStart = 0;
    int pendingEnd = 0;
    juce::int64 position = 0;           // file position of the sample at pendingStart
    Stage stage = Stage::decoding;

    JUCE_DECLARE_NON_COPYABLE (FFmpegReader)
};
} // namespace

FFmpegAudioFormat::FFmpegAudioFormat() : juce::AudioFormat ("MPEG-4 audio file", ".m4a .mp4 .aac")
{
}

bool FFmpegAudioFormat::librariesAvailable()
{
    return ffmpegLibraries().loaded;
}

juce::Array<int> FFmpegAudioFormat::getPossibleSampleRates() { return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000 }; }
juce::Array<int> FFmpegAudioFormat::getPossibleBitDepths()   { return { 32 }; }
bool FFmpegAudioFormat::canDoStereo()                        { return true; }
bool FFmpegAudioFormat::canDoMono()                          { return true; }
bool FFmpegAudioFormat::isCompressed()                       { return true; }

juce::AudioFormatReader* FFmpegAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                            bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    if (! api().loaded)
    {
        if (deleteStreamIfOpeningFails)
            delete sourceStream;
        return nullptr;
    }

    auto reader = std::make_unique<FFmpegReader> (sourceStream);

    if (reader->isOpen())
        return reader.release();

    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

juce::AudioFormatWriter* FFmpegAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                            const juce::StringPairArray&, int)
{
    return nullptr;
}
} // namespace tolvikplatform
