/*
 * Runs processors through construction, editor creation and destruction, and checks what they
 * leave behind in trace text and shared state. The capture installs a process-wide stream factory
 * whose streams all append to one locked string, which the tests then split into lines. It has to
 * be installed before the processor is built and outlive it, or marks are lost. The font tests
 * work on state shared by all processors, so the order of their blocks matters.
 */
#include "engine/PluginProcessor.h"
#include "kit/FontWarmup.h"
#include <gtest/gtest.h>

// Construction and teardown: their trace marks, the closing figures and the
// bounded waits.

namespace
{
// Collects every trace line written in the process while installed.
struct TraceCapture
{
    // Static because the streams belong to the trace and hold no link to a capture; two captures
    // alive together would therefore mix their text.
    static inline juce::CriticalSection lock;
    static inline juce::String text;

    struct Stream : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool write (const void* data, size_t n) override
        {
            // The trace has a thread of its own, so a write can overlap a call to lines(); both
            // take this lock.
            const juce::ScopedLock sl (lock);
            text += juce::String::fromUTF8 (static_cast<const char*> (data), (int) n);
            return true;
        }
    };

    TraceCapture()
    {
        { const juce::ScopedLock sl (lock); text.clear(); }
        // Text is cleared before the factory goes in, so a new capture starts without lines from
        // an earlier test.
        vanticdiag::StartupTrace::setStreamFactory ([] { return std::unique_ptr<juce::OutputStream> (new Stream()); });
    }
    ~TraceCapture() { vanticdiag::StartupTrace::setStreamFactory (nullptr); }

    juce::StringArray lines() const
    {
        const juce::ScopedLock sl (lock);
        // Trimming the final newline keeps an empty last entry out of the array, which would upset
        // the exact count of marks.
        return juce::StringArray::fromLines (text.trimEnd());
    }
};

// Drops the time: "    12.3 ms  editor: created" gives "editor: created". A line without the
// separator gives an empty string.
juce::String markText (const juce::String& line) { return line.fromFirstOccurrenceOf (" ms  ", false, false); }
} // namespace

TEST (ProcessorLifeCycle, MarksConstructionAndTeardownInOrder)
{
    TraceCapture capture;
    {
        // The inner scope destroys the processor before the lines are read, so the teardown marks
        // are included.
        VanticAudioProcessor p;
    }
    const auto lines = capture.lines();
    juce::StringArray marks;
    for (const auto& l : lines)
        marks.add (markText (l));

    // Fatal on purpose: the checks below index up to marks[7]. The exact count comes later, so
    // extra marks are reported after the individual ones.
    ASSERT_GE (marks.size(), 8) << lines.joinIntoString ("\n");
    EXPECT_EQ (marks[0], "processor: parameters made");
    EXPECT_EQ (marks[1], "processor: constructed");
    EXPECT_EQ (marks[2], "closing: processor destructor starts");
    const char* steps[] = { "font warm-up wait", "reference loader cancel", "analysis thread stop" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (marks[3 + i].startsWith ("closing: " + juce::String (steps[i]) + " ")) << marks[3 + i];
        EXPECT_TRUE (marks[3 + i].endsWith (" ms")) << marks[3 + i];
        // Cuts the number out of the mark: "closing: analysis thread stop 0.4 ms" gives "0.4",
        // which must have exactly one digit after the point.
        const auto figure = marks[3 + i].fromLastOccurrenceOf (juce::String (steps[i]) + " ", false, false).upToFirstOccurrenceOf (" ms", false, false);
        EXPECT_TRUE (figure.containsOnly ("0123456789.") && figure.fromFirstOccurrenceOf (".", false, false).length() == 1) << figure;
    }
    EXPECT_EQ (marks[6], "closing: destructor body done (members go next; 'trace end' is the last line)");
    EXPECT_TRUE (marks[7].startsWith ("trace end (plug-in closed; trace thread took ")) << marks[7];
    EXPECT_TRUE (marks[7].endsWith (" ms to stop)"));
    EXPECT_EQ (marks.size(), 8);

    // The time prefix: one decimal, padded to eight characters.
    for (const auto& l : lines)
    {
        const auto prefix = l.upToFirstOccurrenceOf (" ms  ", false, false);
        // At least eight, not exactly: "    12.3" is padded to eight, while a very long time may
        // be wider.
        EXPECT_GE (prefix.length(), 8) << l;
        EXPECT_TRUE (prefix.trimStart().containsOnly ("0123456789.")) << l;
    }
}

TEST (ProcessorLifeCycle, EditorCreationIsMarked)
{
    TraceCapture capture;
    VanticAudioProcessor p;
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    EXPECT_TRUE (p.displayOn.load());
    // The editor has to go while the processor is still alive; displayOn must follow its lifetime.
    editor.reset();
    EXPECT_FALSE (p.displayOn.load());
    const auto lines = capture.lines();
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("editor: creating"));
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("editor: created"));
}

TEST (ProcessorLifeCycle, TraceWithoutStreamWritesNothingAndMarksFromManyThreads)
{
    vanticdiag::StartupTrace trace;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&] { for (int i = 0; i < 1000; ++i) trace.mark ("x"); });
    for (auto& t : threads)
        t.join();

    juce::MemoryOutputStream* raw = nullptr;
    auto out = std::make_unique<juce::MemoryOutputStream>();
    // The trace takes ownership of the stream, so this raw pointer is valid only as long as the
    // trace keeps it.
    raw = out.get();
    trace.attachOutput (std::move (out));
    trace.mark ("hello");
    EXPECT_TRUE (raw->toString().endsWith (" ms  hello\n"));
    // Eight characters of time, five of " ms  ", five of "hello" and a newline make 19, so none of
    // the 4000 earlier marks was kept and written late.
    EXPECT_EQ (raw->toString().length(), 8 + 5 + 5 + 1);
}

TEST (ProcessorLifeCycle, TeardownWithAStuckLoadFinishesAndAFailedLoadStaysFailed)
{
    {
        VanticAudioProcessor p;
        // No load is really running, so nothing will ever change this state; the test passes only
        // if the destructor stops waiting by itself.
        p.referenceLoader.state.store (1);   // a load that never finished
    }
    VanticAudioProcessor q;
    q.referenceLoader.fail ("x");
    EXPECT_EQ (q.referenceLoader.state.load(), 2);
}

TEST (ProcessorLifeCycle, FontWarmupRunsOncePerFontSet)
{
    // Drop every holder so the next processor finds a fresh font set.
    {
        VanticAudioProcessor first;
        // Polls for up to 3 s (300 sleeps of 10 ms) until the state reaches 2, done.
        for (int i = 0; i < 300 && tolvikui::fontWarmState.load() != 2; ++i)
            juce::Thread::sleep (10);
        EXPECT_EQ (tolvikui::fontWarmState.load(), 2);

        VanticAudioProcessor second;   // the set still lives: no second warm-up
        EXPECT_EQ (tolvikui::fontWarmState.load(), 2);
    }
    // Both holders are gone here; a warm-up still running (1) gets time to end before the launcher
    // is swapped.
    for (int i = 0; i < 300 && tolvikui::fontWarmState.load() == 1; ++i)
        juce::Thread::sleep (10);

    {
        // A failed launch goes straight to done and runs nothing.
        const auto previous = tolvikui::detail::launcher.exchange ([] (std::function<void()>) { return false; });
        VanticAudioProcessor p;
        EXPECT_EQ (tolvikui::fontWarmState.load(), 2);
        tolvikui::detail::launcher.store (previous);
    }

    {
        VanticAudioProcessor p;   // a new set: idle, then running or done
        // The warm-up may finish before this load, so both running and done are valid.
        const auto s = tolvikui::fontWarmState.load();
        EXPECT_TRUE (s == 1 || s == 2) << s;
    }
    const juce::SpinLock::ScopedLockType sl (tolvikui::preloadLock);
    EXPECT_EQ (tolvikui::preloadResult, "WritingToolsUI not found, WritingTools not found, WritingTools not found");
}
