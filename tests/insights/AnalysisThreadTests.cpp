#include "engine/PluginProcessor.h"
#include "insights/AnalysisFifo.h"

#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

// The analysis thread's passes, driven by hand: each fixture stops the
// processor's analysis thread, feeds the FIFO as the audio thread would and
// calls pumpAnalysis itself.

namespace
{
struct Pumped
{
    std::unique_ptr<VanticAudioProcessor> owner = std::make_unique<VanticAudioProcessor>();
    VanticAudioProcessor& p = *owner;
    juce::MemoryOutputStream* log = nullptr;   // owned by the trace
    juce::Random random { 1234 };

    explicit Pumped (bool settle = true)
    {
        EXPECT_TRUE (p.stopThread (3000));
        auto stream = std::make_unique<juce::MemoryOutputStream>();
        log = stream.get();
        p.trace->attachOutput (std::move (stream));
        if (settle)
            settleNow();
    }

    // The 5-second settling counts from constructedMs: move it back.
    void settleNow() { p.constructedMs = juce::Time::getMillisecondCounterHiRes() - 6000.0; }

    vtc::FifoView fifo() { return { p.fifoSize, &p.fifoRead, &p.fifoWrite, p.fifoPre.data(), p.fifoPost.data() }; }

    // Pushes n samples of each stream, from a generator of (pre, post) pairs.
    void push (int n, const std::function<std::pair<float, float> (int)>& gen)
    {
        auto f = fifo();
        for (int i = 0; i < n; ++i)
        {
            const auto [a, b] = gen (i);
            f.push (&a, &b, 1);
        }
    }

    // One hop of white noise at the given RMS on the input and gainDb more on
    // the output, then one pass.
    void noiseHop (float rms = 0.1f, float gainDb = 0.0f)
    {
        const float g = std::pow (10.0f, gainDb / 20.0f);
        const float amp = rms * std::sqrt (3.0f);   // uniform noise in [-amp, amp]
        push (2048, [&] (int)
        {
            const float x = amp * (2.0f * random.nextFloat() - 1.0f);
            return std::make_pair (x, g * x);
        });
        p.pumpAnalysis();
    }

    void startListen()
    {
        p.listenStartRequest.store (true);
        p.pumpAnalysis();
    }

    juce::String marks() const { return log->toString(); }
};
} // namespace

TEST (AnalysisListen, EndsOnTheGatedFrameThatReaches15Seconds)
{
    struct Row { double rate; int frames; };
    const Row rows[] = { { 48000.0, 352 }, { 44100.0, 323 }, { 96000.0, 704 } };
    for (const auto& r : rows)
    {
        Pumped t;
        t.p.sampleRate.store (r.rate);
        t.startListen();
        ASSERT_EQ (t.p.listenState.load(), 1);

        int endedOn = 0;
        for (int frame = 1; frame <= r.frames + 5 && endedOn == 0; ++frame)
        {
            t.noiseHop();
            if (t.p.listenState.load() == 2)
                endedOn = frame;
            else
                ASSERT_LT (t.p.listenProgress.load(), 1.0f) << frame;
        }
        EXPECT_EQ (endedOn, r.frames) << r.rate;
        EXPECT_EQ (t.p.listenProgress.load(), 1.0f);
        EXPECT_GE (t.p.listenSeconds.load(), 15.0f);
        EXPECT_LT (t.p.listenSeconds.load(), 15.0f + 2048.0f / (float) r.rate);
        EXPECT_EQ (t.p.stats.frames, r.frames);

        // A finished listen adds nothing more.
        t.noiseHop();
        EXPECT_EQ (t.p.stats.frames, r.frames);
        EXPECT_EQ (t.p.listenState.load(), 2);
    }
}

TEST (AnalysisListen, QuietOutputAddsNoTime)
{
    Pumped t;
    t.startListen();
    // An output RMS of 0.001 or less never counts.
    for (int frame = 0; frame < 400; ++frame)
        t.noiseHop (0.0009f);
    EXPECT_EQ (t.p.listenState.load(), 1);
    EXPECT_EQ (t.p.listenSeconds.load(), 0.0f);
    EXPECT_EQ (t.p.stats.frames, 0);

    // Loud frames count from the first one whose ring is above the gate.
    for (int frame = 0; frame < 10; ++frame)
        t.noiseHop (0.1f);
    EXPECT_EQ (t.p.stats.frames, 10);
}

TEST (AnalysisListen, SettlingHoldsTheStartAndTheFramesForFiveSeconds)
{
    Pumped t (false);
    t.p.listenStartRequest.store (true);
    t.p.pumpAnalysis();
    EXPECT_EQ (t.p.listenState.load(), 0);
    EXPECT_TRUE (t.p.listenStartRequest.load());   // still pending

    // Before settling the rings fill but no frame is analysed.
    t.noiseHop (0.1f, 6.0f);
    t.noiseHop (0.1f, 6.0f);
    EXPECT_EQ (t.p.fifoRead.load(), 4096);
    EXPECT_EQ (t.p.fifoRead.load(), t.p.fifoWrite.load());
    EXPECT_EQ (t.p.preDb[100], -120.0f);
    EXPECT_EQ (t.p.postDb[100], -120.0f);
    EXPECT_EQ (t.p.matchDb.load(), 0.0f);
    EXPECT_EQ (t.p.worstFrameUs.load(), 0.0f);
    EXPECT_FALSE (t.marks().contains ("worker:"));

    t.settleNow();
    t.p.pumpAnalysis();
    EXPECT_EQ (t.p.listenState.load(), 1);
    EXPECT_FALSE (t.p.listenStartRequest.load());
    t.noiseHop();
    t.noiseHop();
    EXPECT_GT (t.p.worstFrameUs.load(), 0.0f);
    EXPECT_NE (t.p.postDb[100], -120.0f);

    const auto log = t.marks();
    const int settledAt = log.indexOf ("worker: start-up settled, Insights may run");
    const int startAt = log.indexOf ("worker: listen starts (reset ");
    EXPECT_GE (settledAt, 0);
    EXPECT_GT (startAt, settledAt);
    EXPECT_EQ (log.indexOf (settledAt + 1, "worker: start-up settled"), -1);   // once
    // The first frame is marked, with its time and " ms".
    const int frameAt = log.indexOf ("worker: analysis frame ");
    EXPECT_GT (frameAt, startAt);
    EXPECT_TRUE (log.fromFirstOccurrenceOf ("worker: analysis frame ", false, false).upToFirstOccurrenceOf ("\n", false, false).endsWith (" ms"));
}

TEST (AnalysisListen, StopAndStartRequests)
{
    // Stop alone: idle, progress 0, the listened seconds and statistics kept.
    {
        Pumped t;
        t.startListen();
        for (int i = 0; i < 20; ++i)
            t.noiseHop();
        const float seconds = t.p.listenSeconds.load();
        t.p.listenStopRequest.store (true);
        t.p.pumpAnalysis();
        EXPECT_EQ (t.p.listenState.load(), 0);
        EXPECT_EQ (t.p.listenProgress.load(), 0.0f);
        EXPECT_EQ (t.p.listenSeconds.load(), seconds);
        EXPECT_EQ (t.p.stats.frames, 20);
        t.noiseHop();
        EXPECT_EQ (t.p.stats.frames, 20);   // idle adds nothing
    }
    // Stop and start pending together: the listen restarts from zero.
    {
        Pumped t;
        t.startListen();
        for (int i = 0; i < 20; ++i)
            t.noiseHop();
        t.p.listenStopRequest.store (true);
        t.p.listenStartRequest.store (true);
        t.p.pumpAnalysis();
        EXPECT_EQ (t.p.listenState.load(), 1);
        EXPECT_EQ (t.p.listenProgress.load(), 0.0f);
        EXPECT_EQ (t.p.listenSeconds.load(), 0.0f);
        EXPECT_EQ (t.p.stats.frames, 0);
    }
    // A stop is taken before settling too.
    {
        Pumped t (false);
        t.p.listenStopRequest.store (true);
        t.p.pumpAnalysis();
        EXPECT_FALSE (t.p.listenStopRequest.load());
    }
}

TEST (AnalysisListen, FreezeHoldsTheListenAndTheDisplayButNotTheMatch)
{
    Pumped t;
    t.p.prepareToPlay (48000.0, 512);   // the display band map
    t.p.displayOn.store (true);
    t.startListen();
    for (int i = 0; i < 30; ++i)
        t.noiseHop (0.1f, 0.0f);
    const float seconds = t.p.listenSeconds.load();
    const float matchBefore = t.p.matchDb.load();
    float shown[512];
    std::copy (std::begin (t.p.postSpectrum), std::end (t.p.postSpectrum), shown);
    t.p.spectrumFresh = false;

    t.p.frozen.store (true);
    for (int i = 0; i < 30; ++i)
        t.noiseHop (0.1f, 6.0f);
    EXPECT_EQ (t.p.listenSeconds.load(), seconds);
    EXPECT_EQ (t.p.stats.frames, 30);
    EXPECT_FALSE (t.p.spectrumFresh);
    EXPECT_TRUE (std::equal (std::begin (shown), std::end (shown), std::begin (t.p.postSpectrum)));
    EXPECT_GT (t.p.matchDb.load(), matchBefore + 2.0f);

    t.p.frozen.store (false);
    t.noiseHop (0.1f, 6.0f);
    EXPECT_GT (t.p.listenSeconds.load(), seconds);
    EXPECT_TRUE (t.p.spectrumFresh);
}

TEST (AnalysisListen, NonFiniteSamplesAddNothing)
{
    Pumped t;
    t.startListen();
    for (int i = 0; i < 5; ++i)
        t.noiseHop();
    const float seconds = t.p.listenSeconds.load();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    t.push (2048, [&] (int i) { return std::make_pair (i == 7 ? nan : 0.1f, i == 9 ? nan : 0.1f); });
    t.p.pumpAnalysis();
    EXPECT_EQ (t.p.listenSeconds.load(), seconds);
    EXPECT_TRUE (std::isfinite (t.p.matchDb.load()));
    for (int k = 0; k < 4096; ++k)
        ASSERT_TRUE (std::isfinite (t.p.stats.meanDb[k]) && std::isfinite (t.p.stats.varDb[k])) << k;
}

TEST (AnalysisLevelMatch, ReadsTheOutputOverInputLoudness)
{
    struct Row { float gainDb; float expected; };
    const Row rows[] = { { 0.0f, 0.0f }, { 6.0f, 6.0f }, { -12.0f, -12.0f }, { 50.0f, 36.0f }, { -50.0f, -36.0f } };
    for (const auto& r : rows)
    {
        Pumped t;
        for (int i = 0; i < 10; ++i)
            t.noiseHop (0.05f, r.gainDb);
        EXPECT_NEAR (t.p.matchDb.load(), r.expected, 0.05f) << r.gainDb;
    }
}

TEST (AnalysisLevelMatch, QuietInputLeavesTheMatchAlone)
{
    Pumped t;
    for (int i = 0; i < 10; ++i)
        t.noiseHop (0.05f, 6.0f);
    // Once the input ring holds only quiet samples (four hops), an input at
    // or below 0.0005 RMS is not measured, however loud the output.
    for (int i = 0; i < 4; ++i)
        t.noiseHop (0.0004f, 30.0f);
    const float held = t.p.matchDb.load();
    for (int i = 0; i < 10; ++i)
        t.noiseHop (0.0004f, 30.0f);
    EXPECT_EQ (t.p.matchDb.load(), held);
}

TEST (AnalysisLevelMatch, HeldWhileHearPlaysAndAboutASecondAfter)
{
    Pumped t;
    for (int i = 0; i < 10; ++i)
        t.noiseHop (0.05f, 0.0f);
    const float before = t.p.matchDb.load();

    t.p.hearOn.store (true);
    for (int i = 0; i < 10; ++i)
        t.noiseHop (0.05f, 12.0f);
    EXPECT_EQ (t.p.matchDb.load(), before);

    // Frame t is the first with HEAR off; the match moves again on frame
    // t + int(48000 / 2048) + 1 = t + 24.
    t.p.hearOn.store (false);
    for (int frame = 0; frame < 24; ++frame)
    {
        t.noiseHop (0.05f, 12.0f);
        ASSERT_EQ (t.p.matchDb.load(), before) << "frame t + " << frame;
    }
    t.noiseHop (0.05f, 12.0f);
    EXPECT_GT (t.p.matchDb.load(), before);
}

TEST (AnalysisLevelMatch, SixDbOutputGainThroughTheProcessorReadsSixDb)
{
    Pumped t;
    auto& p = t.p;
    p.setPlayConfigDetails (2, 2, 48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    auto* output = p.apvts.getParameter ("output");
    ASSERT_NE (output, nullptr);
    output->setValueNotifyingHost (output->convertTo0to1 (6.0f));
    p.displayOn.store (true);   // the audio path feeds the analysis while an editor is open

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (99);
    for (int block = 0; block < 600; ++block)
    {
        // Restart the match once the output gain has reached its setting.
        if (block == 200)
            p.matchResetRequest.store (true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.1f * (2.0f * random.nextFloat() - 1.0f));
        p.processBlock (buffer, midi);
        p.pumpAnalysis();
    }
    EXPECT_NEAR (p.matchDb.load(), 6.0f, 0.05f);
}

TEST (AnalysisDisplay, PublishedOnlyWhileAnEditorIsOpen)
{
    Pumped t;
    t.p.prepareToPlay (48000.0, 512);
    for (int i = 0; i < 5; ++i)
        t.noiseHop();
    EXPECT_FALSE (t.p.spectrumFresh);
    EXPECT_EQ (t.p.postSpectrum[200], 0.0f);

    t.p.displayOn.store (true);
    // A 1 kHz sine on the input, twice as loud on the output.
    const double w = 2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0;
    int n = 0;
    for (int hop = 0; hop < 60; ++hop)
    {
        t.push (2048, [&] (int)
        {
            const auto x = (float) (0.25 * std::sin (w * n++));
            return std::make_pair (x, 2.0f * x);
        });
        t.p.pumpAnalysis();
    }
    EXPECT_TRUE (t.p.spectrumFresh);
    EXPECT_TRUE (t.p.spectrumHasSignal);

    // Band i starts at 20 * 1000^(i / 512) Hz: 1 kHz lies in band 289.
    const auto loudest = std::max_element (std::begin (t.p.postSpectrum), std::end (t.p.postSpectrum));
    EXPECT_NEAR ((int) (loudest - std::begin (t.p.postSpectrum)), 289, 3);
    EXPECT_NEAR (t.p.postSpectrum[289] - t.p.preSpectrum[289], 6.02f, 0.1f);
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE (std::isfinite (t.p.preSpectrum[i])) << i;
}

TEST (AnalysisPump, DrainsAFullFifoAndLeavesTheRestOfTheHopPending)
{
    Pumped t;
    t.push (70000, [] (int) { return std::make_pair (0.1f, 0.1f); });   // more than fits
    EXPECT_EQ (t.fifo().held(), 65535);
    t.p.sampleRate.store (48000.0);
    t.startListen();
    EXPECT_EQ (t.fifo().held(), 0);
    EXPECT_EQ (t.p.stats.frames, 31);   // 65535 = 31 hops + 2047
    EXPECT_EQ (t.p.hopFill, 2047);
    EXPECT_EQ (t.p.ringWrite, 65535 % 8192);
}

TEST (AnalysisPump, APassOnAThreadAskedToExitReturnsBeforeDraining)
{
    Pumped t;
    t.push (8192, [] (int) { return std::make_pair (0.1f, 0.1f); });

    struct Runner : juce::Thread
    {
        VanticAudioProcessor& p;
        explicit Runner (VanticAudioProcessor& proc) : juce::Thread ("pump runner"), p (proc) {}
        void run() override
        {
            while (! threadShouldExit())
                wait (1);
            p.pumpAnalysis();
        }
    } runner (t.p);

    runner.startThread();
    EXPECT_TRUE (runner.stopThread (3000));
    EXPECT_EQ (t.fifo().held(), 8192);
    EXPECT_EQ (t.p.fifoRead.load(), 0);
}

TEST (AnalysisThreadLoop, RunsOnItsOwnAndStopsWithinItsBound)
{
    // The real thread: settled after 5 s, so only the drain is seen here; it
    // drains what the audio thread leaves and stops when asked.
    VanticAudioProcessor p;
    const vtc::FifoView fifo { p.fifoSize, &p.fifoRead, &p.fifoWrite, p.fifoPre.data(), p.fifoPost.data() };
    std::vector<float> block (4096, 0.1f);
    fifo.push (block.data(), block.data(), 4096);
    p.notify();
    for (int i = 0; i < 300 && fifo.held() > 0; ++i)
        juce::Thread::sleep (10);
    EXPECT_EQ (fifo.held(), 0);
    EXPECT_TRUE (p.stopThread (3000));
}
