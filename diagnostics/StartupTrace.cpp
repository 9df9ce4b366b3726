/*
 * Writes timestamped lines to an optional stream and, when started, runs the stall watchdog on the
 * trace's own thread. The constructor takes a stream from the factory or the environment switch,
 * and run() then feeds StallWatchdog through Shell, which turns its questions into reads of the
 * trace's atomics and its answers into log lines. Audio figures and thread records cross threads
 * as atomics, while the stream is touched under the lock once the trace is built. Destruction has
 * to stop the thread before it lets go of what that thread uses.
 */
#include "diagnostics/StartupTrace.h"
#include "diagnostics/StallWatchdog.h"
#include "diagnostics/ThreadSampler.h"

#include <juce_events/juce_events.h>
#include <cstdlib>
#include <unistd.h>

namespace vanticdiag
{
namespace
{
std::atomic<StartupTrace::StreamFactory> streamFactory { nullptr };

// The developer's switch: a file path here makes every trace append its
// lines to that file and start the stall watchdog.
constexpr const char* stallTraceVariable = "VANTIC_STALL_TRACE";
} // namespace

//==============================================================================
void StartupTrace::ThreadRecord::store (const tolvikstall::ThreadRef& thread) noexcept
{
    // The default sequentially consistent ordering matters here: with relaxed stores a reader
    // could see the new id beside the old handle.
    id.store (0);
    handle.store (thread.handle);
    id.store (thread.id);
}

tolvikstall::ThreadRef StartupTrace::ThreadRecord::load() const noexcept
{
    // Three tries keep the reader from spinning on a busy writer. A zero id means nothing stored
    // yet or a store under way, and after the third miss the caller gets an empty reference.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const auto before = id.load();
        const auto h = handle.load();
        if (before != 0 && id.load() == before)
            return { h, before };
    }
    return {};
}

//==============================================================================
// The watchdog's world: the trace's inputs, the high-resolution clock, the
// ping to the message thread and the sampler, for the watchdog thread.
class StartupTrace::Shell final : public WatchdogWorld
{
public:
    explicit Shell (StartupTrace& t) : trace (t) {}

    bool shouldExit() override { return trace.threadShouldExit(); }
    double nowMs() override { return juce::Time::getMillisecondCounterHiRes(); }

    // The pointer is replaced and read on the watchdog thread alone, so it needs no lock; the
    // message thread holds its own share of the slot.
    double pingReply() override { return reply->load(); }

    void sendPing() override
    {
        // The task owns its reply slot and its shares of `alive` and of the
        // message-thread record, so it may safely run after the trace is gone.
        reply = std::make_shared<std::atomic<double>> (-1.0);
        juce::MessageManager::callAsync ([slot = reply, traceAlive = trace.alive, record = trace.messageThread]
        {
            if (! traceAlive->load())
                return;
            // Recorded before the slot is filled, so once the watchdog sees a reply, the thread to
            // sample is already known.
            record->store (tolvikstall::ThreadRef::current());
            slot->store (juce::Time::getMillisecondCounterHiRes());
        });
    }

    double lastBlockMs() override { return trace.lastBlockMs.load (std::memory_order_relaxed); }
    double budgetMs() override { return trace.budgetMs.load (std::memory_order_relaxed); }

    WatchdogWindow takeWindow() override
    {
        WatchdogWindow w;
        // Each figure is exchanged by itself, so a block that ends midway may have its figures
        // split between two neighbouring windows.
        w.worstBlockUs = trace.worstBlockUs.exchange (0.0f, std::memory_order_relaxed);
        w.worstLateStartUs = trace.worstLateStartUs.exchange (0.0f, std::memory_order_relaxed);
        w.lateBlocks = trace.lateBlocks.exchange (0, std::memory_order_relaxed);
        w.blocks = trace.blocks.exchange (0, std::memory_order_relaxed);
        return w;
    }

    void mark (const juce::String& text) override { trace.mark (text); }

    void writeSnapshots (bool audioToo) override
    {
        // Polled during sampling, so closing the plug-in does not have to sit through both
        // threads' captures.
        const std::function<bool()> abort = [this] { return trace.threadShouldExit(); };
        juce::StringArray lines;
        if (const auto message = trace.messageThreadRef(); message.known())
            lines.addArray (tolvikstall::describe (message, "main (message) thread", abort));
        if (audioToo)
            if (const auto audio = trace.audioThreadRef(); audio.known())
                lines.addArray (tolvikstall::describe (audio, "audio thread (last to run Vantic)", abort));

        if (trace.threadShouldExit())
            return;

        // Locked only after the slow sampling, so mark() on other threads is not held up by it.
        // Holding it over the whole loop keeps their lines out of the block, and the shared prefix
        // gives the time of writing, not of capture.
        const juce::ScopedLock sl (trace.lock);
        if (trace.output == nullptr)
            return;
        const auto prefix = trace.timePrefix();
        for (const auto& line : lines)
            trace.output->writeText (prefix + line + "\n", false, false, nullptr);
        trace.output->flush();
    }

    void wait (int milliseconds) override { trace.wait (milliseconds); }

private:
    StartupTrace& trace;
    std::shared_ptr<std::atomic<double>> reply = std::make_shared<std::atomic<double>> (-2.0);
};

//==============================================================================
void StartupTrace::setStreamFactory (StreamFactory factory) noexcept
{
    streamFactory.store (factory);
}

StartupTrace::StartupTrace()
    : juce::Thread ("Vantic startup trace"),
      startMs (juce::Time::getMillisecondCounterHiRes()),
      alive (std::make_shared<std::atomic<bool>> (true)),
      messageThread (std::make_shared<ThreadRecord>())
{
    // A factory stream takes precedence: the switch below then opens no file but still starts the
    // watchdog.
    if (auto factory = streamFactory.load())
        output = factory();

    if (const auto* path = std::getenv (stallTraceVariable); path != nullptr && *path != 0)
    {
        if (output == nullptr)
        {
            // A relative path is resolved against the working directory, an absolute one is used
            // as it is. If the file can't be opened, there is no output and no watchdog.
            auto file = std::make_unique<juce::FileOutputStream> (juce::File::getCurrentWorkingDirectory().getChildFile (path));
            if (file->openedOk())
                output = std::move (file);
        }
        if (output != nullptr)
            startWatchdog();
    }
}

StartupTrace::~StartupTrace()
{
    // Cleared first, so pings still queued return without recording anything. The closing line
    // needs the stream, and sendPing copies `alive`, so both are released only after stopThread.
    alive->store (false);
    signalThreadShouldExit();
    notify();
    const auto before = juce::Time::getMillisecondCounterHiRes();
    stopThread (2000);
    const auto took = juce::Time::getMillisecondCounterHiRes() - before;
    mark ("trace end (plug-in closed; trace thread took " + juce::String (took, 1) + " ms to stop)");
    alive.reset();
    const juce::ScopedLock sl (lock);
    output.reset();
}

void StartupTrace::attachOutput (std::unique_ptr<juce::OutputStream> stream)
{
    // The earlier stream is destroyed under the lock, so no writer can be in the middle of using
    // it.
    const juce::ScopedLock sl (lock);
    output = std::move (stream);
}

bool StartupTrace::hasOutput() const
{
    // The answer can be outdated as soon as the lock is released, which is why mark() checks
    // again.
    const juce::ScopedLock sl (lock);
    return output != nullptr;
}

double StartupTrace::ageMs() const noexcept
{
    return juce::Time::getMillisecondCounterHiRes() - startMs;
}

void StartupTrace::startWatchdog()
{
    startThread();
}

juce::String StartupTrace::timePrefix() const
{
    // At 1234.56 ms this gives "  1234.6 ms  ". From 1000000.0 ms on the number is wider than
    // eight characters and is not cut, so the columns shift.
    return juce::String (juce::Time::getMillisecondCounterHiRes() - startMs, 1).paddedLeft (' ', 8) + " ms  ";
}

void StartupTrace::mark (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    if (output == nullptr)
        return;

    // The time is taken under the lock, so lines stand in time order, and the flush gets each one
    // out before a possible hang.
    output->writeText (timePrefix() + text + "\n", false, false, nullptr);
    output->flush();
}

void StartupTrace::noteAudioThread() noexcept
{
    const auto self = pthread_self();
    // The id is tested first because the handle means nothing before the first store.
    if (audioThread.id.load (std::memory_order_relaxed) != 0
        && pthread_equal (self, audioThread.handle.load (std::memory_order_relaxed)))
        return;
    audioThread.store ({ self, gettid() });
}

tolvikstall::ThreadRef StartupTrace::audioThreadRef() const noexcept { return audioThread.load(); }
tolvikstall::ThreadRef StartupTrace::messageThreadRef() const noexcept { return messageThread->load(); }

void StartupTrace::run()
{
    // Both objects live as long as this run. Sharing startMs makes the watchdog's elapsed time
    // agree with the time printed on the lines, and the wait inside each pass keeps the loop from
    // spinning.
    Shell shell (*this);
    StallWatchdog watchdog (startMs);
    while (watchdog.pass (shell))
    {
    }
}
} // namespace vanticdiag
