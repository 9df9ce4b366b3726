#include "engine/PluginProcessor.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

// The stall watchdog running for real on the trace's thread: a processor fed
// by an audio thread of its own, the test's thread as the message thread,
// and two real stalls, one of each.

namespace
{
using namespace std::chrono_literals;

// Where the trace's lines go: kept in memory, readable while the watchdog
// writes and after the trace (which owns its stream) is gone.
struct LockedText
{
    std::mutex mutex;
    juce::String text;

    juce::StringArray lines()
    {
        const std::lock_guard<std::mutex> g (mutex);
        return juce::StringArray::fromLines (text.trimEnd());
    }

    struct Stream : juce::OutputStream
    {
        explicit Stream (LockedText& t) : target (t) {}
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool write (const void* data, size_t n) override
        {
            const std::lock_guard<std::mutex> g (target.mutex);
            target.text += juce::String::fromUTF8 (static_cast<const char*> (data), (int) n);
            return true;
        }
        LockedText& target;
    };

    std::unique_ptr<juce::OutputStream> stream() { return std::make_unique<Stream> (*this); }
};

juce::String markText (const juce::String& line) { return line.fromFirstOccurrenceOf (" ms  ", false, false); }

int snapshotsIn (const juce::String& header) { return header.fromFirstOccurrenceOf (": ", false, false).getIntValue(); }

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The first mark from `from` on that starts with `prefix` and contains
// `part`; -1 when none.
int find (const juce::StringArray& marks, const juce::String& prefix, const juce::String& part, int from = 0)
{
    for (int i = from; i < marks.size(); ++i)
        if (marks[i].startsWith (prefix) && marks[i].contains (part))
            return i;
    return -1;
}
} // namespace

TEST (StallWatchdogShell, ReportsARealMessageStallAndARealAudioStall)
{
    LockedText trace;
    {
        VanticAudioProcessor p;
        p.prepareToPlay (48000.0, 512);
        p.trace->attachOutput (trace.stream());
        p.trace->startWatchdog();

        // Pings answered: the watchdog learns the message thread.
        pumpMessages (400);

        // A stall can only be reported 500 ms after the previous report, and
        // on a loaded machine the threads may be late by themselves: each
        // stall is repeated (at most three times) until its report is seen.
        auto reported = [&] (const juce::String& part)
        {
            for (const auto& l : trace.lines())
                if (markText (l).startsWith ("STALL ") && l.contains (part))
                    return true;
            return false;
        };

        for (int attempt = 0; attempt < 3 && ! reported ("message thread not answering"); ++attempt)
        {
            // The message thread stalls for 200 ms, then answers again.
            std::this_thread::sleep_for (200ms);
            pumpMessages (800);
        }

        // An audio thread delivering 512-sample blocks at 48 kHz, with stalls
        // of 100 ms on request.
        std::atomic<bool> stop { false }, stallNow { false };
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            auto next = std::chrono::steady_clock::now();
            while (! stop.load())
            {
                buffer.clear();
                p.processBlock (buffer, midi);
                if (stallNow.exchange (false))
                {
                    std::this_thread::sleep_for (100ms);
                    next = std::chrono::steady_clock::now();
                }
                next += 10667us;
                std::this_thread::sleep_until (next);
            }
        });
        pumpMessages (400);
        for (int attempt = 0; attempt < 3 && ! reported ("audio stopped"); ++attempt)
        {
            stallNow.store (true);
            pumpMessages (700);
        }
        stop.store (true);
        audio.join();
    }
    const auto lines = trace.lines();

    juce::StringArray marks;
    for (const auto& l : lines)
    {
        // Every line carries the trace's time prefix.
        EXPECT_GE (l.indexOf (" ms  "), 8) << l;
        marks.add (markText (l));
    }
    const auto all = marks.joinIntoString ("\n");

    // The message stall: its STALL line, the sampler's report on the
    // message thread, and its end.
    const int messageStall = find (marks, "STALL ", ": audio flowing, message thread not answering for ");
    ASSERT_GE (messageStall, 0) << all;
    EXPECT_TRUE (marks[messageStall].endsWith (" ms. Snapshots:")) << marks[messageStall];
    ASSERT_LT (messageStall + 1, marks.size());
    EXPECT_TRUE (marks[messageStall + 1].startsWith ("main (message) thread: ")) << all;
    EXPECT_GE (snapshotsIn (marks[messageStall + 1]), 1) << all;
    EXPECT_TRUE (marks[messageStall + 2].startsWith ("    seen ")) << all;
    const auto messageNumber = marks[messageStall].fromFirstOccurrenceOf ("STALL ", false, false).getIntValue();
    EXPECT_GE (find (marks, "STALL " + juce::String (messageNumber) + " over (message thread answering again)", "", messageStall), 0) << all;

    // The audio stall: its STALL line, the message thread's report, then the
    // audio thread's, and its end.
    const int audioStall = find (marks, "STALL ", ": audio stopped ", messageStall + 1);
    ASSERT_GE (audioStall, 0) << all;
    EXPECT_TRUE (marks[audioStall].endsWith (". Snapshots:")) << marks[audioStall];
    EXPECT_TRUE (marks[audioStall + 1].startsWith ("main (message) thread: ")) << all;
    const int audioReport = find (marks, "audio thread (last to run Vantic): ", "", audioStall + 1);
    ASSERT_GT (audioReport, audioStall) << all;
    EXPECT_GE (snapshotsIn (marks[audioReport]), 1) << all;
    const auto audioNumber = marks[audioStall].fromFirstOccurrenceOf ("STALL ", false, false).getIntValue();
    EXPECT_GT (audioNumber, messageNumber);
    EXPECT_GE (find (marks, "STALL " + juce::String (audioNumber) + " over (audio is back)", "", audioStall), 0) << all;

    // Window summaries counted the blocks.
    EXPECT_GE (find (marks, "S audio_ms ", " blocks "), 0) << all;
    EXPECT_TRUE (marks[marks.size() - 1].startsWith ("trace end (plug-in closed; trace thread took ")) << all;
}

TEST (StallWatchdogShell, TheDeveloperSwitchWritesToAFileAndStartsTheWatchdog)
{
    const auto file = juce::File::createTempFile (".trace");
    ASSERT_EQ (setenv ("VANTIC_STALL_TRACE", file.getFullPathName().toRawUTF8(), 1), 0);
    {
        vanticdiag::StartupTrace trace;
        unsetenv ("VANTIC_STALL_TRACE");
        trace.mark ("hello");
        pumpMessages (350);
    }
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    file.deleteFile();

    ASSERT_GE (lines.size(), 3) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].endsWith (" ms  hello"));
    EXPECT_GE (lines.joinIntoString ("\n").indexOf (" ms  S audio_ms 0.000 late 0 gap_ms "), 0) << lines.joinIntoString ("\n");
    EXPECT_TRUE (markText (lines[lines.size() - 1]).startsWith ("trace end (plug-in closed; trace thread took "));

    // Without the switch the watchdog stays off.
    LockedText text;
    {
        vanticdiag::StartupTrace trace;
        trace.attachOutput (text.stream());
        pumpMessages (250);
        EXPECT_EQ (text.lines().size(), 0);
    }
}

TEST (StallWatchdogShell, APingStillQueuedWhenTheTraceGoesDoesNothing)
{
    // The watchdog posts pings while the message thread is not looking; the
    // trace goes away with them still queued, and they run afterwards.
    LockedText text;
    {
        vanticdiag::StartupTrace trace;
        trace.attachOutput (text.stream());
        trace.startWatchdog();
        std::this_thread::sleep_for (100ms);
        EXPECT_FALSE (trace.messageThreadRef().known());
    }
    pumpMessages (50);   // the orphaned ping runs here and must touch nothing of the trace
    SUCCEED();
}
