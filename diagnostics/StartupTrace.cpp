#include "diagnostics/StartupTrace.h"

namespace vanticdiag
{
namespace
{
std::atomic<StartupTrace::StreamFactory> streamFactory { nullptr };
}

void StartupTrace::setStreamFactory (StreamFactory factory) noexcept
{
    streamFactory.store (factory);
}

StartupTrace::StartupTrace()
    : juce::Thread ("Vantic startup trace"),
      startMs (juce::Time::getMillisecondCounterHiRes()),
      alive (std::make_shared<std::atomic<bool>> (true))
{
    if (auto factory = streamFactory.load())
        output = factory();
}

StartupTrace::~StartupTrace()
{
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
    const juce::ScopedLock sl (lock);
    output = std::move (stream);
}

bool StartupTrace::hasOutput() const
{
    const juce::ScopedLock sl (lock);
    return output != nullptr;
}

double StartupTrace::ageMs() const noexcept
{
    return juce::Time::getMillisecondCounterHiRes() - startMs;
}

void StartupTrace::mark (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    if (output == nullptr)
        return;

    const auto ms = juce::Time::getMillisecondCounterHiRes() - startMs;
    const auto line = juce::String (ms, 1).paddedLeft (' ', 8) + " ms  " + text + "\n";
    output->writeText (line, false, false, nullptr);
    output->flush();
}

void StartupTrace::run()
{
    // The stall watchdog lives here; the product never starts this thread.
    while (! threadShouldExit())
        wait (10);
}
} // namespace vanticdiag
