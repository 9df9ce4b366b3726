#pragma once

// A reference loader with its hand-over recorded, for tests that load files
// and look at what came out: state, message and the profiles handed over.

#include "insights/ReferenceLoader.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace vantictest
{
struct LoaderProbe
{
    LoaderProbe()
    {
        loader.onProfile = [this] (std::shared_ptr<vtc::ReferenceProfile> profile)
        {
            const std::lock_guard<std::mutex> guard (mutex);
            progressAtHandOver.push_back (loader.progress.load());
            profiles.push_back (std::move (profile));
        };
    }

    // Waits until the run has ended by itself (or the wait gives up).
    bool waitForEnd (int timeoutMs = 60000)
    {
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (loader.isThreadRunning())
        {
            if (juce::Time::getMillisecondCounter() > until)
                return false;
            juce::Thread::sleep (2);
        }
        return true;
    }

    // Loads file and waits for the run to end.
    void loadAndWait (const juce::File& file)
    {
        loader.load (file);
        ASSERT_TRUE (waitForEnd());
    }

    juce::String message()
    {
        const juce::SpinLock::ScopedLockType sl (loader.lock);
        return loader.message;
    }

    size_t profileCount()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return profiles.size();
    }

    std::shared_ptr<vtc::ReferenceProfile> lastProfile()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return profiles.empty() ? nullptr : profiles.back();
    }

    std::mutex mutex;   // the reference thread appends, the test reads
    std::vector<std::shared_ptr<vtc::ReferenceProfile>> profiles;
    std::vector<float> progressAtHandOver;
    vtc::ReferenceLoader loader;   // last: its destructor stops the thread before the rest goes
};
} // namespace vantictest
