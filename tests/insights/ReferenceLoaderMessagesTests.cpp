// What the reference loader tells the user about files it cannot measure,
// checked on real files, and which files the chooser and drop target offer.

#include "insights/LoaderProbe.h"
#include "platform/AudioFixtures.h"
#include "platform/ReferenceFormats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>

using namespace vantictest;

namespace
{
const juce::String copyProtected = "This file is copy-protected, so the Brellin EQ can't read it. Use a bought download or a CD rip.";
const juce::String notFound = "The Brellin EQ couldn't find that file. Try choosing it again.";
const juce::String tooBig = "This file is too big for a reference. Use a single song under 20 minutes.";
const juce::String unknownKind = "The Brellin EQ can't open this kind of file here. Try WAV, FLAC or MP3.";
const juce::String streaming = "The Brellin EQ couldn't read this file. If it came from a streaming service it's copy-protected: use a bought download or a CD rip.";
const juce::String unreadable = "The Brellin EQ couldn't read this file. Try exporting it again.";
const juce::String tooLong = "This file is too long for a reference. Use a single song under 20 minutes.";
const juce::String tooLittleMusic = "Not enough music to measure. Use a whole song.";

void writeNoise (const juce::File& f, size_t bytes, unsigned int seed)
{
    std::mt19937 random (seed);
    juce::MemoryBlock noise (bytes);
    for (size_t i = 0; i < bytes; ++i)
        noise[i] = (char) (random() & 0xff);
    ASSERT_TRUE (f.replaceWithData (noise.getData(), noise.getSize()));
}

// A file of the given size that takes no disk space.
void makeSparse (const juce::File& f, juce::int64 bytes)
{
    ASSERT_TRUE (f.create());
    std::filesystem::resize_file (f.getFullPathName().toStdString(), (std::uintmax_t) bytes);
    ASSERT_EQ (f.getSize(), bytes);
}

// Mono 8-bit silence (exact zeros) at rate for the given number of samples.
void writeSilence (const juce::File& f, double rate, juce::int64 samples)
{
    ASSERT_TRUE (writeLongWav (f, rate, 1, samples, [] (int, juce::int64, int n, float* out)
                               { juce::FloatVectorOperations::clear (out, n); }));
}

class ReferenceLoaderMessages : public ::testing::Test
{
protected:
    void expectFailure (const juce::File& file, const juce::String& expected)
    {
        LoaderProbe probe;
        probe.loadAndWait (file);
        EXPECT_EQ (probe.loader.state.load(), 2);
        EXPECT_EQ (probe.message(), expected);
        EXPECT_EQ (probe.profileCount(), 0u);
    }

    TempFolder folder;
};

TEST_F (ReferenceLoaderMessages, CopyProtectedComesFirstEvenForAMissingFile)
{
    expectFailure (folder["Song.M4P"], copyProtected);
    expectFailure (folder["song.m4p"], copyProtected);
}

TEST_F (ReferenceLoaderMessages, MissingFolderPipeOrNoPathIsNotFound)
{
    const auto folderNamedLikeAudio = folder["album.wav"];
    ASSERT_TRUE (folderNamedLikeAudio.createDirectory());

    // A pipe would block the reader until someone writes to it.
    const auto pipe = folder["pipe.wav"];
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    expectFailure (folder["nothing here.wav"], notFound);
    expectFailure (folderNamedLikeAudio, notFound);
    expectFailure (pipe, notFound);
    expectFailure (juce::File(), notFound);
}

TEST_F (ReferenceLoaderMessages, SizeLimitIsThreeHundredMebibytes)
{
    const auto atLimit = folder["at limit.wav"], overLimit = folder["over limit.wav"];
    makeSparse (atLimit, 314572800);
    makeSparse (overLimit, 314572801);

    expectFailure (overLimit, tooBig);
    expectFailure (atLimit, unreadable);   // passes the size check, then holds no audio
}

TEST_F (ReferenceLoaderMessages, ExtensionNoFormatClaims)
{
    const auto text = folder["notes.txt"], bare = folder["README"], wma = folder["song.wma"];
    ASSERT_TRUE (text.replaceWithText ("hello"));
    ASSERT_TRUE (bare.replaceWithText ("hello"));
    writeNoise (wma, 4096, 1);

    expectFailure (text, unknownKind);
    expectFailure (bare, unknownKind);
    expectFailure (wma, unknownKind);
}

TEST_F (ReferenceLoaderMessages, UnreadableContentByExtension)
{
    const struct { const char* name; const juce::String& expected; } cases[] = {
        { "garbage.wav",  unreadable },
        { "garbage.flac", unreadable },
        { "garbage.opus", unreadable },
        { "garbage.mp3", unreadable },
        { "garbage.ogg", unreadable },
        { "garbage.aiff", unreadable },
        { "garbage.m4a",  streaming },
        { "garbage.mp4",  streaming },
        { "garbage.aac",  streaming },
        { "GARBAGE.M4A",  streaming },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = folder[c.name];
        writeNoise (f, 65536, 3);
        expectFailure (f, c.expected);
    }
}

// A WAV header can claim any number of channels; one whose frames are too
// big for the framework's reader to decode (it would loop for ever) is
// unreadable, and the load ends at once. The header the reference fuzzer
// found claims 13,314 channels of 16 bits; the others sit on each side of
// the bounds. Every case is a whole file: header, then a data chunk.
TEST_F (ReferenceLoaderMessages, FramesTooBigToDecodeAreUnreadable)
{
    const struct { int channels, bits; bool fits; } cases[] = {
        { 13314, 16, false },
        { 257, 8, false },
        { 256, 32, true },
        { 2049, 16, false },
        { 2, 16, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels) + " channels of " + juce::String (c.bits) + " bits");
        const int frame = c.channels * c.bits / 8;
        juce::MemoryOutputStream out;
        const auto chunk = [&] (const char* id, juce::uint32 size) { out.write (id, 4); out.writeInt ((int) size); };
        chunk ("RIFF", (juce::uint32) (4 + 8 + 16 + 8 + frame * 4));
        out.write ("WAVE", 4);
        chunk ("fmt ", 16);
        out.writeShort (1);
        out.writeShort ((short) c.channels);
        out.writeInt (44100);
        out.writeInt (44100 * frame);
        out.writeShort ((short) frame);
        out.writeShort ((short) c.bits);
        chunk ("data", (juce::uint32) (frame * 4));
        for (int i = 0; i < frame * 4; ++i)
            out.writeByte ((char) (i * 7));
        const auto f = folder["frames.wav"];
        ASSERT_TRUE (f.replaceWithData (out.getData(), out.getDataSize()));

        const std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (f.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (tolvikplatform::framesFitTheReaders (*reader), c.fits);
        if (! c.fits)
            expectFailure (f, unreadable);
    }
}

// A WAV header can claim any rate; only 8000 to 768000 Hz are measured. An
// accepted rate goes on to the decode, where this silence fails for lack of music.
TEST_F (ReferenceLoaderMessages, SampleRateOutsideTheRangeOrNoSamples)
{
    const struct { double rate; juce::int64 samples; const juce::String& expected; } cases[] = {
        { 7999.0,   16000, unreadable },
        { 8000.0,   16000, tooLittleMusic },
        { 768000.0, 16000, tooLittleMusic },
        { 768001.0, 16000, unreadable },
        { 44100.0,  0,     unreadable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.samples) + " samples");
        const auto f = folder["rate.wav"];
        writeSilence (f, c.rate, c.samples);
        expectFailure (f, c.expected);
    }
}

TEST_F (ReferenceLoaderMessages, LongestAcceptedRecordIsTwentyMinutes)
{
    const auto exactly = folder["exactly.wav"], over = folder["over.wav"];
    writeSilence (exactly, 8000.0, 9600000);   // 1200 s
    writeSilence (over, 8000.0, 9600008);      // 1200.001 s

    expectFailure (over, tooLong);
    expectFailure (exactly, tooLittleMusic);
}

// A failure stays on record until the next load, which starts clean.
TEST_F (ReferenceLoaderMessages, NextLoadClearsAFailure)
{
    const auto text = folder["notes.txt"];
    ASSERT_TRUE (text.replaceWithText ("hello"));

    LoaderProbe probe;
    probe.loadAndWait (text);
    ASSERT_EQ (probe.loader.state.load(), 2);

    probe.loader.load (folder["Other.m4p"]);
    ASSERT_TRUE (probe.waitForEnd());
    EXPECT_EQ (probe.message(), copyProtected);

    {
        const juce::SpinLock::ScopedLockType sl (probe.loader.lock);
        EXPECT_EQ (probe.loader.name, "Other");
    }
}

TEST (ReferenceLoaderPatterns, EveryFormatOnceInTheOrderTheyAreTried)
{
    EXPECT_EQ (vtc::ReferenceLoader::extensions().joinIntoString (";"),
               "*.wav;*.bwf;*.aiff;*.aif;*.flac;*.ogg;*.opus;*.m4a;*.mp4;*.aac;*.mp3");
}

TEST (ReferenceLoaderPatterns, DropTargetAcceptsAudioAndProtectedFilesOnly)
{
    const struct { const char* name; bool accepted; } cases[] = {
        { "/music/a.wav", true },  { "/music/a.WAV", true },   { "/music/a.Flac", true },
        { "/music/a.opus", true }, { "/music/a.m4a", true },   { "/music/a.aac", true },
        { "/music/a.mp3", true },  { "/music/a.bwf", true },   { "/music/a.aif", true },
        { "/music/a.m4p", true },  { "/music/a.M4P", true },
        { "/music/a.txt", false }, { "/music/a.wma", false },  { "/music/README", false },
        { "/music/a.wav.txt", false }, { "/music/wav", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vtc::ReferenceLoader::looksLikeAudio (juce::File (c.name)), c.accepted) << c.name;
}
} // namespace
