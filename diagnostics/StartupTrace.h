#pragma once

#include "diagnostics/ThreadStack.h"
#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>
#include <pthread.h>

namespace vanticdiag
{
// The processor's timestamped diagnostic log. Lines are written only while an
// output stream is attached; the product attaches none, so marks are inert
// unless a developer or a test hands the trace a stream. The trace's own
// thread is the stall watchdog: the product never starts it, but a developer
// hunting a stall does, with the environment variable VANTIC_STALL_TRACE set
// to a file path (see the constructor), or a test through startWatchdog.
class StartupTrace : private juce::Thread
{
public:
    StartupTrace();
    ~StartupTrace() override;

    // Any thread. One line: milliseconds since the trace began (one decimal,
    // padded to eight characters), " ms  ", the text, a line feed; flushed.
    void mark (const juce::String& text);

    // Hands the trace a stream to write its lines to (replacing any earlier
    // one). Nothing in the product calls this; developers and tests do.
    void attachOutput (std::unique_ptr<juce::OutputStream> stream);

    // Any thread. Whether a stream is attached, so callers can skip building
    // a line nobody writes; and the trace's own age in milliseconds.
    bool hasOutput() const;
    double ageMs() const noexcept;

    // Starts the stall watchdog. Nothing in the product calls this; the
    // VANTIC_STALL_TRACE switch and tests do.
    void startWatchdog();

    // For tests that need construction-time marks: a factory consulted by
    // every new trace. Process-wide; set it back to nullptr when done.
    using StreamFactory = std::unique_ptr<juce::OutputStream> (*)();
    static void setStreamFactory (StreamFactory factory) noexcept;

    // The watchdog's audio inputs. The processor's block timer writes them on
    // the audio thread at the end of every block, without waiting: the two
    // worst values as running maxima, the counters by increment, the rest by
    // store. The watchdog takes the four window values by exchange with 0 and
    // reads the rest.
    std::atomic<float> worstBlockUs { 0.0f };
    std::atomic<float> worstLateStartUs { 0.0f };
    std::atomic<int> lateBlocks { 0 };
    std::atomic<int> blocks { 0 };
    std::atomic<double> lastBlockMs { 0.0 };
    std::atomic<float> budgetMs { 0.0f };

    // Audio thread, once per block: records the calling thread as the one
    // that ran the latest block. Its kernel thread id is looked up only when
    // the thread changes, so a block costs a comparison.
    void noteAudioThread() noexcept;

    // The thread that ran the latest block (handle and kernel thread id);
    // unknown before the first. Watchdog thread.
    tolvikstall::ThreadRef audioThreadRef() const noexcept;

    // The message thread as its latest ping answer recorded it; unknown
    // before the first answer. Watchdog thread.
    tolvikstall::ThreadRef messageThreadRef() const noexcept;

    double getStartMs() const noexcept { return startMs; }

    // A thread as two atomics. The writer clears the id, stores the handle,
    // then stores the id; a reader takes the pair only when it read the same
    // non-zero id before and after the handle.
    struct ThreadRecord
    {
        std::atomic<pthread_t> handle {};
        std::atomic<pid_t> id { 0 };

        void store (const tolvikstall::ThreadRef& thread) noexcept;
        tolvikstall::ThreadRef load() const noexcept;
    };

private:
    void run() override;
    juce::String timePrefix() const;   // under lock: the time field and " ms  "

    juce::CriticalSection lock;                       // recursive; guards output
    std::unique_ptr<juce::OutputStream> output;       // empty in the product
    double startMs = 0.0;
    std::shared_ptr<std::atomic<bool>> alive;         // true until destruction begins

    // audioThread: written by the audio thread (noteAudioThread), read by the
    // watchdog.
    ThreadRecord audioThread;
    // messageThread: written by the ping tasks on the message thread, read by
    // the watchdog. Shared with the tasks, so a ping still queued when the
    // trace goes away writes into memory that is still there.
    std::shared_ptr<ThreadRecord> messageThread;

    class Shell;
    friend class Shell;

    JUCE_DECLARE_NON_COPYABLE (StartupTrace)
};
} // namespace vanticdiag
