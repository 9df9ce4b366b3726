// The reference loader's run on real files: every format measured into a
// profile, the mono mix it measures, and one run at a time with a stop that
// comes within one block.

#include "engine/PluginProcessor.h"
#include "insights/LoaderProbe.h"
#include "platform/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

using namespace vantictest;

namespace
{
const juce::String tooLittleMusic = "Not enough music to measure. Use a whole song.";

float pointHz (int k) { return 30.0f * std::exp2 ((float) k / 24.0f); }

// The shaping of the test record: a one-pole low-pass at 1 kHz.
constexpr double shapeHz = 1000.0;

double shapeGainDb (double f, double rate)
{
    const double a = 1.0 - std::exp (-juce::MathConstants<double>::twoPi * shapeHz / rate);
    const std::complex<double> z = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / rate);
    return 20.0 * std::log10 (a / std::abs (1.0 - (1.0 - a) * z));
}

// Sixty seconds of stereo "music": noise with the shape above, the same in
// both channels. Lossy coders keep a broadband shape like this faithfully.
juce::AudioBuffer<float> sixtySeconds()
{
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> audio (2, (int) (60.0 * rate));
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const auto a = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * shapeHz / rate));
    float y = 0.0f;

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        y += a * (noise (random) - y);
        audio.setSample (0, i, 2.0f * y);
        audio.setSample (1, i, 2.0f * y);
    }
    return audio;
}

class ReferenceLoaderFormats : public ::testing::TestWithParam<const char*>
{
public:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<TempFolder>();
        source = (*folder)["source.wav"];
        ASSERT_TRUE (writeWav (source, sixtySeconds(), 44100.0));

        LoaderProbe probe;
        probe.loadAndWait (source);
        baseline = probe.lastProfile();
    }

    static void TearDownTestSuite()
    {
        baseline.reset();
        folder.reset();
    }

protected:
    static inline std::unique_ptr<TempFolder> folder;
    static inline juce::File source;
    static inline std::shared_ptr<vtc::ReferenceProfile> baseline;
};

TEST_P (ReferenceLoaderFormats, SixtySecondRecordBecomesAFullProfile)
{
    ASSERT_NE (baseline, nullptr);
    const juce::String ext (GetParam());
    const auto file = (*folder)["My Song" + ext];

    if (ext == ".wav")
    {
        ASSERT_TRUE (source.copyFileTo (file));
    }
    else if (ext == ".aiff" || ext == ".flac" || ext == ".ogg")
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        ASSERT_TRUE (writeAudio (*formats.findFormatForFileExtension (ext), file, sixtySeconds(), 44100.0, 16, ext == ".ogg" ? 6 : 0));
    }
    else
    {
        if (! hasTool (encoderFor (ext)))
            GTEST_SKIP() << encoderFor (ext) << " is not installed";
        ASSERT_TRUE (encode (source, file));
    }

    LoaderProbe probe;
    probe.loadAndWait (file);

    EXPECT_EQ (probe.loader.state.load(), 0);
    EXPECT_EQ (probe.message(), juce::String());
    ASSERT_EQ (probe.profileCount(), 1u);
    EXPECT_EQ (probe.progressAtHandOver.front(), 1.0f);

    const auto profile = probe.lastProfile();
    EXPECT_EQ (profile->points, 218);
    EXPECT_EQ (profile->name, "My Song");

    // 2,646,000 samples: 1291 whole hops, the first three only fill the ring.
    if (ext == ".wav" || ext == ".aiff" || ext == ".flac")
    {
        EXPECT_FLOAT_EQ (profile->seconds, 1288.0f * 2048.0f / 44100.0f);
    }
    else
    {
        EXPECT_NEAR (profile->seconds, 59.8f, 1.0f);
    }

    // Every format measures the shape the source has.
    for (int k = 0; k < 218; ++k)
    {
        if (pointHz (k) >= 100.0f && pointHz (k) <= 10000.0f)
        {
            ASSERT_NEAR (profile->medianDb[k], baseline->medianDb[k], 2.0f) << "at " << pointHz (k) << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EachFormat, ReferenceLoaderFormats,
                          ::testing::Values (".wav", ".aiff", ".flac", ".ogg", ".opus", ".m4a", ".mp4", ".aac", ".mp3"),
                          [] (const ::testing::TestParamInfo<const char*>& p) { return std::string (p.param + 1); });

// The profile has the record's shape at the right frequencies: relative to
// 1 kHz, the low-pass is known at every point.
TEST_F (ReferenceLoaderFormats, ProfileFollowsTheRecordsShape)
{
    ASSERT_NE (baseline, nullptr);
    int k1 = 0;
    while (pointHz (k1) < 1000.0f)
        ++k1;

    for (int k = 40; k < 200; k += 8)
    {
        const double expected = shapeGainDb (pointHz (k), 44100.0) - shapeGainDb (pointHz (k1), 44100.0);
        EXPECT_NEAR (baseline->medianDb[k] - baseline->medianDb[k1], expected, 1.0) << "at " << pointHz (k) << " Hz";
    }
}

// The mono stream is the plain average of the first eight channels at most:
// whatever later channels hold is left out, and averaging (not summing)
// keeps a quiet record under the level gate.
TEST (ReferenceLoaderMix, AverageOfTheFirstEightChannels)
{
    TempFolder folder;
    constexpr double rate = 8000.0;
    const auto length = (juce::int64) (40.0 * rate);

    // Channels 1-4 and 5-8 cancel; 9-12 carry a loud tone.
    const auto twelve = folder["twelve.wav"];
    ASSERT_TRUE (writeLongWav (twelve, rate, 12, length, [] (int ch, juce::int64 start, int n, float* out)
    {
        const float sign = ch < 4 ? 1.0f : (ch < 8 ? -1.0f : 0.0f);
        for (int i = 0; i < n; ++i)
        {
            const auto s = (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) (start + i) / rate);
            out[i] = ch < 8 ? sign * 0.25f * s : 0.5f * s;
        }
    }));

    // A sine whose RMS is 0.0008 in each of two channels: averaged it stays
    // under the 0.001 gate.
    const auto quietPair = folder["quiet pair.wav"];
    const auto quietOne = folder["quiet one.wav"];
    const auto sine = [] (float rms)
    {
        return [rms] (int, juce::int64 start, int n, float* out)
        {
            for (int i = 0; i < n; ++i)
                out[i] = rms * std::sqrt (2.0f) * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) (start + i) / rate);
        };
    };
    {
        juce::WavAudioFormat wav;
        auto pairAudio = juce::AudioBuffer<float> (2, (int) length);
        auto oneAudio = juce::AudioBuffer<float> (1, (int) length);
        for (int ch = 0; ch < 2; ++ch)
            sine (0.0008f) (ch, 0, (int) length, pairAudio.getWritePointer (ch));
        sine (0.0015f) (0, 0, (int) length, oneAudio.getWritePointer (0));
        ASSERT_TRUE (writeAudio (wav, quietPair, pairAudio, rate, 24));
        ASSERT_TRUE (writeAudio (wav, quietOne, oneAudio, rate, 24));
    }

    const struct { juce::File file; bool measured; } cases[] = {
        { twelve, false }, { quietPair, false }, { quietOne, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        LoaderProbe probe;
        probe.loadAndWait (c.file);

        if (c.measured)
        {
            EXPECT_EQ (probe.loader.state.load(), 0);
            EXPECT_EQ (probe.profileCount(), 1u);
        }
        else
        {
            EXPECT_EQ (probe.loader.state.load(), 2);
            EXPECT_EQ (probe.message(), tooLittleMusic);
        }
    }
}

// Frames start once 8192 samples are in: a record shorter than that makes no
// frame at all, and one of a few seconds too few to measure.
TEST (ReferenceLoaderMix, ShortRecordsHaveTooLittleMusic)
{
    TempFolder folder;
    const auto tiny = folder["tiny.wav"], short4 = folder["four seconds.wav"];
    ASSERT_TRUE (writeWav (tiny, tones (44100.0, 8191.0 / 44100.0, { 440.0 }), 44100.0));
    ASSERT_TRUE (writeWav (short4, tones (44100.0, 4.0, { 440.0, 440.0 }), 44100.0));

    for (const auto& f : { tiny, short4 })
    {
        SCOPED_TRACE (f.getFileName());
        LoaderProbe probe;
        probe.loadAndWait (f);
        EXPECT_EQ (probe.loader.state.load(), 2);
        EXPECT_EQ (probe.message(), tooLittleMusic);
        EXPECT_EQ (probe.profileCount(), 0u);
    }
}

// One run at a time. A record long enough that its run is still decoding
// when the test steps in.
class ReferenceLoaderRuns : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<TempFolder>();
        longRecord = (*folder)["long.wav"];
        constexpr double rate = 16000.0;
        ASSERT_TRUE (writeLongWav (longRecord, rate, 1, (juce::int64) (19.0 * 60.0 * rate), [] (int, juce::int64 start, int n, float* out)
        {
            for (int i = 0; i < n; ++i)
                out[i] = 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double) (start + i) / rate);
        }));

        shortRecord = (*folder)["second.wav"];
        ASSERT_TRUE (writeWav (shortRecord, tones (16000.0, 40.0, { 440.0 }), 16000.0));
    }

    static void TearDownTestSuite() { folder.reset(); }

protected:
    // Waits until the run has published progress, that is, it is decoding.
    static bool waitUntilDecoding (LoaderProbe& probe)
    {
        for (int i = 0; i < 10000 && probe.loader.isThreadRunning(); ++i)
        {
            if (probe.loader.progress.load() > 0.0f)
                return true;
            juce::Thread::sleep (1);
        }
        return false;
    }

    static inline std::unique_ptr<TempFolder> folder;
    static inline juce::File longRecord, shortRecord;
};

TEST_F (ReferenceLoaderRuns, StopRequestEndsTheRunOnItsOwnWithoutAMessage)
{
    LoaderProbe probe;
    probe.loader.load (longRecord);
    ASSERT_TRUE (waitUntilDecoding (probe));

    probe.loader.signalThreadShouldExit();
    const float progressAtRequest = probe.loader.progress.load();
    // True only when the thread ended by itself within the bound rather than
    // being killed.
    EXPECT_TRUE (probe.loader.stopThread (4000));

    // It stopped at its next block: at most one more progress step (64 hops,
    // under 1 % of this record) came after the request.
    EXPECT_LE (probe.loader.progress.load(), progressAtRequest + 0.01f);
    EXPECT_EQ (probe.loader.state.load(), 1);   // a stopped run stays loading
    EXPECT_EQ (probe.message(), juce::String());
    EXPECT_EQ (probe.profileCount(), 0u);
}

TEST_F (ReferenceLoaderRuns, NewLoadReplacesTheRunningOne)
{
    LoaderProbe probe;
    probe.loader.load (longRecord);
    ASSERT_TRUE (waitUntilDecoding (probe));

    probe.loadAndWait (shortRecord);

    EXPECT_EQ (probe.loader.state.load(), 0);
    EXPECT_EQ (probe.message(), juce::String());
    ASSERT_EQ (probe.profileCount(), 1u);
    EXPECT_EQ (probe.lastProfile()->name, "second");
}

// Clearing the reference through the processor during a load: the load
// stops, nothing arrives afterwards, the loader is idle and a finished listen
// is judged again. A failed load is returned to idle too.
TEST_F (ReferenceLoaderRuns, ClearingTheReferenceStopsTheLoadAndDropsTheProfile)
{
    VanticAudioProcessor p;
    ASSERT_TRUE (p.stopThread (1000));   // keeps the re-evaluate request in view
    {
        const juce::SpinLock::ScopedLockType sl (p.referenceLock);
        p.reference = std::make_shared<vtc::ReferenceProfile>();
    }

    p.referenceLoader.load (longRecord);
    for (int i = 0; i < 10000 && p.referenceLoader.progress.load() <= 0.0f; ++i)
        juce::Thread::sleep (1);
    ASSERT_GT (p.referenceLoader.progress.load(), 0.0f);

    p.clearReference();
    EXPECT_FALSE (p.referenceLoader.isThreadRunning());
    EXPECT_EQ (p.referenceLoader.state.load(), 0);
    EXPECT_TRUE (p.reevaluateRequest.load());
    juce::Thread::sleep (50);
    {
        const juce::SpinLock::ScopedLockType sl (p.referenceLock);
        EXPECT_EQ (p.reference, nullptr);
    }

    p.reevaluateRequest.store (false);
    p.referenceLoader.load ((*folder)["none.wav"]);
    for (int i = 0; i < 5000 && p.referenceLoader.state.load() != 2; ++i)
        juce::Thread::sleep (1);
    ASSERT_EQ (p.referenceLoader.state.load(), 2);
    p.clearReference();
    EXPECT_EQ (p.referenceLoader.state.load(), 0);
    EXPECT_TRUE (p.reevaluateRequest.load());
}

// The loader goes away in the middle of a run: its thread is stopped first,
// so nothing is handed over to an owner that is going too.
TEST_F (ReferenceLoaderRuns, DestroyingTheLoaderStopsItsRun)
{
    auto probe = std::make_unique<LoaderProbe>();
    probe->loader.load (longRecord);
    ASSERT_TRUE (waitUntilDecoding (*probe));
    probe.reset();
}
} // namespace
