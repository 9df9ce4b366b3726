#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>
#include <pthread.h>

namespace vanticdiag
{
// The processor's timestamped diagnostic log. Lines are written only while an
// output stream is attached; the product attaches none, so marks are inert
// unless a developer or a test hands the trace a stream. The trace also owns a
// watchdog thread object that the product never starts.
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

    // For tests that need construction-time marks: a factory consulted by
    // every new trace. Process-wide; set it back to nullptr when done.
    using StreamFactory = std::unique_ptr<juce::OutputStream> (*)();
    static void setStreamFactory (StreamFactory factory) noexcept;

    // Audio figures written by the processor's block timer on the audio
    // thread; read only by the watchdog, which the product never starts.
    float worstBlockUs = 0.0f;
    float worstLateStartUs = 0.0f;
    std::atomic<int> lateBlocks { 0 };
    std::atomic<int> blocks { 0 };
    pthread_t audioThread {};
    std::atomic<pthread_t> messageThread {};
    double lastBlockMs = 0.0;
    float budgetMs = 0.0f;

private:
    void run() override;

    juce::CriticalSection lock;                       // recursive; guards output
    std::unique_ptr<juce::OutputStream> output;       // empty in the product
    double startMs = 0.0;
    std::shared_ptr<std::atomic<bool>> alive;         // true until destruction begins

    JUCE_DECLARE_NON_COPYABLE (StartupTrace)
};
} // namespace vanticdiag
