// FFmpeg's libraries are opened only when an M4A/MP4/AAC file is read: a
// processor, the reference formats and the other readers leave them unmapped.
// Checked in a fresh process (a death test in the thread-safe style re-runs
// the executable), since another test may already have read such a file.
#include "engine/PluginProcessor.h"
#include "platform/AudioFixtures.h"
#include "platform/FFmpegAudioFormat.h"
#include "platform/ReferenceFormats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace vantictest;

namespace
{
bool mapped (const char* library)
{
    std::ifstream maps ("/proc/self/maps");
    const std::string text ((std::istreambuf_iterator<char> (maps)), std::istreambuf_iterator<char>());
    return text.find (library) != std::string::npos;
}

// Exit status 0 when the libraries stay unmapped until the M4A is read and
// are mapped after; a distinct status for each way it can go wrong.
int loadOnlyOnDemand (const juce::File& wav, const juce::File& m4a)
{
    {
        VanticAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
    }
    juce::AudioFormatManager formats;
    tolvikplatform::registerReferenceFormats (formats);
    if (mapped ("libavformat") || mapped ("libavcodec"))
        return 1;

    if (std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (wav)) == nullptr)
        return 2;
    if (mapped ("libavformat") || mapped ("libavcodec"))
        return 3;

    if (std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (m4a)) == nullptr)
        return 4;
    if (! mapped ("libavformat") || ! mapped ("libavcodec") || ! tolvikplatform::FFmpegAudioFormat::librariesAvailable())
        return 5;
    return 0;
}
} // namespace

TEST (FFmpegLoading, LibrariesAreOpenedOnlyWhenAnMpeg4FileIsRead)
{
    if (! hasTool ("ffmpeg"))
        GTEST_SKIP() << "ffmpeg (the encoder) is not installed";

    const juce::TemporaryFile wavFile (".wav"), m4aFile (".m4a");
    ASSERT_TRUE (writeWav (wavFile.getFile(), tones (48000.0, 0.5, { 440.0 }), 48000.0));
    ASSERT_TRUE (encode (wavFile.getFile(), m4aFile.getFile()));

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::exit (loadOnlyOnDemand (wavFile.getFile(), m4aFile.getFile())), ::testing::ExitedWithCode (0), "");
}
