// The formats a reference may come in: which reader each extension reaches,
// what the reader reports before decoding, what it decodes, and what it
// refuses. Every fixture is made at run time.

#include "platform/AudioFixtures.h"
#include "platform/ReferenceFormats.h"

#include <gtest/gtest.h>

#include <random>

using namespace vantictest;

namespace
{
constexpr double sourceRate = 44100.0;
// Three seconds are 132300 samples at 44100 Hz. The tests measure up to 2.5 s and read up to
// sample 104096, so a shorter source would break them.
constexpr double sourceSeconds = 3.0;
// Each channel has its own pitch, so swapped or mixed channels show up as the wrong tone.
constexpr double leftHz = 1000.0;
constexpr double rightHz = 2500.0;

// One row drives a whole set of tests. The extension keeps its dot, because it is appended to the
// file name and looked up as it is.
struct FormatCase
{
    const char* ext;
    const char* formatName;
    double rate;              // what the reader must report
    double lengthTolerance;   // share of the source length the reported length may differ by
};

const FormatCase formatCases[] = {
    { ".wav",  "WAV file",          44100.0, 0.0  },
    { ".aiff", "AIFF file",         44100.0, 0.0  },
    { ".flac", "FLAC file",         44100.0, 0.0  },
    { ".ogg",  "Ogg-Vorbis file",   44100.0, 0.0  },
    { ".opus", "Opus file",         48000.0, 0.01 },
    { ".m4a",  "MPEG-4 audio file", 44100.0, 0.02 },
    { ".mp4",  "MPEG-4 audio file", 44100.0, 0.02 },
    { ".aac",  "MPEG-4 audio file", 44100.0, 0.05 },   // ADTS carries no length: FFmpeg estimates it
    { ".mp3",  "MP3 file",          44100.0, 0.03 },
};

// The formats read by our own readers rather than JUCE's.
const FormatCase platformCases[] = { formatCases[4], formatCases[5], formatCases[6], formatCases[7] };

// SetUp makes one stereo file in the row's format and open() reads it back through the registered
// formats. The folder is declared first and so destroyed last. Readers are locals of the test
// bodies and are gone before the folder is deleted.
class ReferenceFormatReaders : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override
    {
        const auto& c = GetParam();
        const auto source = tones (sourceRate, sourceSeconds, { leftHz, rightHz });
        file = folder[juce::String ("stereo") + c.ext];
        const juce::String ext (c.ext);

        // JUCE can write these four itself, so they need no outside encoder and are never skipped.
        if (ext == ".wav" || ext == ".aiff" || ext == ".flac" || ext == ".ogg")
        {
            // Registered here only to find a format object that can write the file. The manager
            // owns that object.
            tolvikplatform::registerReferenceFormats (formats);
            // Only Ogg Vorbis gets a quality index other than 0. The sample depth is 16 bits for
            // all four.
            ASSERT_TRUE (writeAudio (*formats.findFormatForFileExtension (ext), file, source, sourceRate, 16, ext == ".ogg" ? 6 : 0));
            return;
        }

        if (! hasTool (encoderFor (ext)))
            GTEST_SKIP() << encoderFor (ext) << " is not installed";

        // The command-line encoders read a file, so the tones go to a WAV first.
        const auto wav = folder["source.wav"];
        ASSERT_TRUE (writeWav (wav, source, sourceRate));
        ASSERT_TRUE (encode (wav, file));
    }

    std::unique_ptr<juce::AudioFormatReader> open()
    {
        // SetUp may already have registered the formats, and registering again without clearing
        // would list each of them twice.
        formats.clearFormats();
        tolvikplatform::registerReferenceFormats (formats);
        // Null when no registered format accepts the file, so callers check it before use.
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
    }

    TempFolder folder;
    juce::File file;
    juce::AudioFormatManager formats;
};

TEST_P (ReferenceFormatReaders, ReportRateChannelsAndLengthBeforeDecoding)
{
    const auto& c = GetParam();
    auto reader = open();
    ASSERT_NE (reader, nullptr);

    EXPECT_EQ (reader->getFormatName(), c.formatName);
    EXPECT_EQ (reader->sampleRate, c.rate);
    EXPECT_EQ (reader->numChannels, 2u);

    // The length is counted at the reader's own rate: Opus reports 48000 Hz although the source
    // has 44100, so 3 s are 144000 samples there, give or take 1440.
    const double expected = sourceSeconds * c.rate;
    // The extra half sample lets rows with no tolerance pass only on the exact length.
    EXPECT_NEAR ((double) reader->lengthInSamples, expected, expected * c.lengthTolerance + 0.5);
}

TEST_P (ReferenceFormatReaders, DecodeEachChannelsOwnTone)
{
    const auto& c = GetParam();
    auto reader = open();
    ASSERT_NE (reader, nullptr);

    // Forward in the loader's 2048-sample blocks.
    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> all (2, length);

    // The last block is cut to what is left: 132300 samples are 64 full blocks and one of 1228.
    for (int pos = 0; pos < length; pos += 2048)
        ASSERT_TRUE (reader->read (&all, pos, juce::jmin (2048, length - pos), pos, true, true));

    // The two seconds from 0.5 s to 2.5 s keep clear of both ends, where encoder delay and padding
    // would disturb the measurement.
    const int from = (int) (0.5 * c.rate), count = (int) (2.0 * c.rate);
    // The tones are made with a peak of 0.5, so this allows a tenth either way.
    EXPECT_NEAR (toneAmplitude (all.getReadPointer (0), from, count, leftHz, c.rate), 0.5, 0.05);
    EXPECT_NEAR (toneAmplitude (all.getReadPointer (1), from, count, rightHz, c.rate), 0.5, 0.05);
    // The other channel's tone may leak in at no more than 0.02, a twenty-fifth of its level.
    EXPECT_LT (toneAmplitude (all.getReadPointer (0), from, count, rightHz, c.rate), 0.02);
    EXPECT_LT (toneAmplitude (all.getReadPointer (1), from, count, leftHz, c.rate), 0.02);
}

TEST_P (ReferenceFormatReaders, GiveZerosPastTheEnd)
{
    auto reader = open();
    ASSERT_NE (reader, nullptr);
    const auto length = reader->lengthInSamples;

    juce::AudioBuffer<float> straddle (2, 1280);
    straddle.clear();
    // Filled with a value the audio cannot have, so that samples the reader leaves untouched are
    // noticed.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (straddle.getWritePointer (ch), 7.0f, 1280);

    // Starts 256 samples before the end: indices 0 to 255 are audio and the other 1024 lie past
    // it.
    ASSERT_TRUE (reader->read (&straddle, 0, 1280, length - 256, true, true));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 256; i < 1280; ++i)
            ASSERT_EQ (straddle.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;

    juce::AudioBuffer<float> beyond (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (beyond.getWritePointer (ch), 7.0f, 512);

    // Here no sample of the block is inside the file, and the read must still succeed.
    ASSERT_TRUE (reader->read (&beyond, 0, 512, length + 10000, true, true));
    EXPECT_EQ (beyond.getMagnitude (0, 512), 0.0f);
}

using PlatformReaders = ReferenceFormatReaders;

// The alias gives this test a suite name of its own, so it runs for the four platformCases and not
// for JUCE's formats.
TEST_P (PlatformReaders, ReadAgainFromAnEarlierPositionGivesTheSameSamples)
{
    auto reader = open();
    ASSERT_NE (reader, nullptr);

    juce::AudioBuffer<float> first (2, 4096), later (2, 4096), again (2, 4096), middle (2, 4096), middleAgain (2, 4096);
    // The order matters: two jumps forward, then back to the start, then forward again. Positions
    // 0 and 40000 are thus each read once before and once after the reader has gone backwards.
    ASSERT_TRUE (reader->read (&first, 0, 4096, 0, true, true));
    ASSERT_TRUE (reader->read (&middle, 0, 4096, 40000, true, true));
    ASSERT_TRUE (reader->read (&later, 0, 4096, 100000, true, true));
    ASSERT_TRUE (reader->read (&again, 0, 4096, 0, true, true));
    ASSERT_TRUE (reader->read (&middleAgain, 0, 4096, 40000, true, true));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
        {
            // A lossy decoder restarted in mid-stream need not give bit-identical output, so a
            // small difference is allowed.
            ASSERT_NEAR (again.getSample (ch, i), first.getSample (ch, i), 1.0e-3f) << "channel " << ch << " sample " << i;
            ASSERT_NEAR (middleAgain.getSample (ch, i), middle.getSample (ch, i), 1.0e-3f) << "channel " << ch << " sample " << i;
        }
}

// Skips the dot, since test names may hold only letters, digits and underscores: ".wav" becomes
// "wav".
std::string caseName (const ::testing::TestParamInfo<FormatCase>& p) { return p.param.ext + 1; }

// Both suites can use the same prefix because their suite names differ.
INSTANTIATE_TEST_SUITE_P (EachFormat, ReferenceFormatReaders, ::testing::ValuesIn (formatCases), caseName);
INSTANTIATE_TEST_SUITE_P (EachFormat, PlatformReaders, ::testing::ValuesIn (platformCases), caseName);

TEST (ReferenceFormats, RegisterInTheOrderTheyAreTried)
{
    juce::AudioFormatManager formats;
    tolvikplatform::registerReferenceFormats (formats);

    juce::StringArray names;
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        names.add (formats.getKnownFormat (i)->getFormatName());

    // Comparing the joined list catches a format that is missing, added or out of place in one
    // check.
    EXPECT_EQ (names.joinIntoString ("|"),
               "WAV file|AIFF file|FLAC file|Ogg-Vorbis file|Opus file|MPEG-4 audio file|MP3 file");
    EXPECT_EQ (formats.getDefaultFormat()->getFormatName(), "WAV file");
}

// An MPEG-4 file whose end is missing still reports the length its header
// gives; what is missing reads as silence, and the part that is there decodes.
TEST (ReferenceFormats, TruncatedMpeg4ReadsSilenceWhereTheDataEnds)
{
    if (! hasTool ("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";

    TempFolder folder;
    const auto wav = folder["source.wav"], m4a = folder["cut.m4a"];
    ASSERT_TRUE (writeWav (wav, tones (sourceRate, 4.0, { leftHz, leftHz }), sourceRate));
    // The faststart flag moves the index to the front of the file. Without it the cut below would
    // remove the index, and with it the length and the sample positions.
    ASSERT_TRUE (runTool ({ "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav.getFullPathName(),
                            "-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart", m4a.getFullPathName() }));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (m4a.loadFileAsData (bytes));
    // Keeps the first half of the bytes, which is roughly the first two of the four seconds.
    bytes.setSize (bytes.getSize() / 2);
    ASSERT_TRUE (m4a.replaceWithData (bytes.getData(), bytes.getSize()));

    juce::AudioFormatManager formats;
    tolvikplatform::registerReferenceFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (m4a));
    ASSERT_NE (reader, nullptr);
    EXPECT_NEAR ((double) reader->lengthInSamples, 4.0 * sourceRate, 0.02 * 4.0 * sourceRate);

    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> all (2, length);
    // Each read must succeed, also where the data is missing: the gap is silence and not an error.
    for (int pos = 0; pos < length; pos += 2048)
        ASSERT_TRUE (reader->read (&all, pos, juce::jmin (2048, length - pos), pos, true, true));

    // Samples 22050 to 66150, 0.5 s to 1.5 s, lie before the cut.
    EXPECT_NEAR (toneAmplitude (all.getReadPointer (0), 22050, 44100, leftHz, sourceRate), 0.5, 0.05);
    // The last second lies well past the cut, so it must be exactly zero.
    EXPECT_EQ (all.getMagnitude (length - 44100, 44100), 0.0f);
}

// Content the MPEG-4 reader must refuse: it gives no reader, so the loader
// can say the file could not be read.
class Mpeg4Refusals : public ::testing::Test
{
protected:
    // The manager ends with this call, so a returned reader has to work without it.
    std::unique_ptr<juce::AudioFormatReader> open (const juce::File& f)
    {
        juce::AudioFormatManager formats;
        tolvikplatform::registerReferenceFormats (formats);
        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (f));
    }

    void needFfmpeg()
    {
        if (! hasTool ("ffmpeg"))
            GTEST_SKIP() << "ffmpeg is not installed";
    }

    TempFolder folder;
};

TEST_F (Mpeg4Refusals, NoiseEmptyAndNonAudioBytes)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random (7);
    juce::MemoryBlock noise (200000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) (random() & 0xff);

    const auto noiseFile = folder["noise.m4a"], emptyFile = folder["empty.m4a"], textFile = folder["words.aac"];
    ASSERT_TRUE (noiseFile.replaceWithData (noise.getData(), noise.getSize()));
    ASSERT_TRUE (emptyFile.create());
    // 17 characters 2000 times make 34000 bytes, enough text for a probe to search through without
    // finding audio.
    ASSERT_TRUE (textFile.replaceWithText (juce::String::repeatedString ("not audio at all\n", 2000)));

    EXPECT_EQ (open (noiseFile), nullptr);
    EXPECT_EQ (open (emptyFile), nullptr);
    EXPECT_EQ (open (textFile), nullptr);
}

// Encrypted samples would decode to noise (PCM ciphertext always "decodes"):
// the reader must see the encryption and refuse.
TEST_F (Mpeg4Refusals, EncryptedContent)
{
    needFfmpeg();
    const auto wav = folder["source.wav"];
    ASSERT_TRUE (writeWav (wav, tones (sourceRate, 3.0, { leftHz, leftHz }), sourceRate));

    // Both names end in .m4a, so both go to the MPEG-4 reader, once with a compressed codec and
    // once with plain PCM in a QuickTime container.
    const struct { const char* name; const char* codec; const char* container; } cases[] = {
        { "aac.m4a", "aac",       "mp4" },
        { "pcm.m4a", "pcm_s16le", "mov" },
    };

    for (const auto& c : cases)
    {
        // Adds the case's name to a failure message, since both cases fail on the same line.
        SCOPED_TRACE (c.name);
        const auto locked = folder[c.name];
        ASSERT_TRUE (runTool ({ "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav.getFullPathName(),
                                "-c:a", c.codec, "-f", c.container,
                                "-encryption_scheme", "cenc-aes-ctr",
                                "-encryption_key", "00112233445566778899aabbccddeeff",
                                "-encryption_kid", "00112233445566778899aabbccddeeff", locked.getFullPathName() }));
        EXPECT_EQ (open (locked), nullptr);
    }
}

// A playlist dressed as an .m4a names another file, which FFmpeg's HLS
// demuxer would open when given a path; a reference is only ever read as
// itself.
TEST_F (Mpeg4Refusals, PlaylistThatPointsAtAnotherFile)
{
    needFfmpeg();
    const auto wav = folder["source.wav"], segment = folder["segment.aac"], playlist = folder["playlist.m4a"];
    ASSERT_TRUE (writeWav (wav, tones (sourceRate, 3.0, { leftHz, leftHz }), sourceRate));
    ASSERT_TRUE (encode (wav, segment));
    // Without this check the refusal below could come from a bad segment and would prove nothing.
    ASSERT_NE (open (segment), nullptr) << "the segment itself is readable";

    // The segment is named by its full path, so a reader that followed the playlist would find it
    // and decode it.
    ASSERT_TRUE (playlist.replaceWithText ("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                           "#EXTINF:3.0,\n" + segment.getFullPathName() + "\n#EXT-X-ENDLIST\n"));
    EXPECT_EQ (open (playlist), nullptr);
}

TEST (ReferenceFormats, OpusRefusesNoiseAndOtherOggStreams)
{
    TempFolder folder;
    std::mt19937 random (11);
    juce::MemoryBlock noise (100000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) (random() & 0xff);

    // The renamed file is a valid Ogg container with Vorbis inside, so the Opus reader has to look
    // at the codec and not just at the container.
    const auto noiseFile = folder["noise.opus"], vorbis = folder["vorbis.ogg"], renamed = folder["vorbis.opus"];
    ASSERT_TRUE (noiseFile.replaceWithData (noise.getData(), noise.getSize()));
    juce::OggVorbisAudioFormat ogg;
    ASSERT_TRUE (writeAudio (ogg, vorbis, tones (sourceRate, 1.0, { leftHz }), sourceRate));
    ASSERT_TRUE (vorbis.copyFileTo (renamed));

    juce::AudioFormatManager formats;
    tolvikplatform::registerReferenceFormats (formats);
    // The .opus extension takes both files to the Opus reader, and no other format may step in
    // when it refuses.
    EXPECT_EQ (std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (noiseFile)), nullptr);
    EXPECT_EQ (std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (renamed)), nullptr);
}
} // namespace
