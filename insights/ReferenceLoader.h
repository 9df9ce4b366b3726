#pragma once

#include <juce_core/juce_core.h>
#include "insights/ReferenceProfile.h"

#include <atomic>
#include <functional>
#include <memory>

namespace vtc
{
// Loads a reference audio file on its own low-priority thread, "Vantic
// Reference", and hands the finished profile over through onProfile.
class ReferenceLoader : private juce::Thread
{
public:
    ReferenceLoader();
    ~ReferenceLoader() override;

    // Message thread: starts loading a file, replacing any load in progress.
    void load (const juce::File& file);

    // Records a failure: state 2 and the message.
    void fail (const juce::String& message);

    using juce::Thread::signalThreadShouldExit;
    using juce::Thread::stopThread;
    using juce::Thread::isThreadRunning;

    std::function<void (std::shared_ptr<ReferenceProfile>)> onProfile;   // set by the processor; called on the reference thread

    juce::SpinLock lock;          // guards file, name and message
    juce::File file;
    juce::String name;
    juce::String message;
    std::atomic<int> state { 0 };        // 0 idle, 1 loading, 2 failed; reference thread and message thread
    std::atomic<float> progress { 0.0f };   // reference thread writes; message reads

private:
    void run() override;

    JUCE_DECLARE_NON_COPYABLE (ReferenceLoader)
};
} // namespace vtc
