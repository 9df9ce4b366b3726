#pragma once

#include <juce_core/juce_core.h>
#include "insights/ReferenceProfile.h"

#include <atomic>
#include <functional>
#include <memory>

namespace vtc
{
// Loads a reference audio file on its own low-priority thread, "Vantic
// Reference": checks the file, decodes it to one mono stream, cuts it into
// spectrum frames, measures them into a profile and hands the profile over
// through onProfile. One run at a time; a new load stops the one before.
class ReferenceLoader : private juce::Thread
{
public:
    ReferenceLoader();
    ~ReferenceLoader() override;

    // Message thread: starts loading a file, replacing any load in progress.
    // Failures arrive later through state and message.
    void load (const juce::File& file);

    // Records a failure: the message first, then state 2, so whoever sees
    // state 2 finds the message in place.
    void fail (const juce::String& message);

    // The file chooser's patterns ("*.wav", ...), each once, in the order the
    // formats are tried.
    static juce::StringArray extensions();

    // Whether a dropped file may be offered to the loader: its extension is
    // one of extensions(), or it is ".m4p" (refused later with its own text).
    static bool looksLikeAudio (const juce::File& file);

    using juce::Thread::signalThreadShouldExit;
    using juce::Thread::stopThread;
    using juce::Thread::isThreadRunning;

    // Set once by the processor's constructor before any load; called on the
    // reference thread with each finished profile.
    std::function<void (std::shared_ptr<ReferenceProfile>)> onProfile;

    juce::SpinLock lock;          // guards file, name and message
    juce::File file;              // message thread writes (load); reference thread copies
    juce::String name;            // message thread writes (load); reference thread and editor read
    juce::String message;         // reference thread writes (fail); editor reads
    std::atomic<int> state { 0 };           // 0 idle, 1 loading, 2 failed; reference thread and message thread write, editor reads
    std::atomic<float> progress { 0.0f };   // reference thread writes (message thread resets in load); editor reads

private:
    void run() override;

    JUCE_DECLARE_NON_COPYABLE (ReferenceLoader)
};
} // namespace vtc
