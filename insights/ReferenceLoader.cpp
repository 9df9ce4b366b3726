#include "insights/ReferenceLoader.h"

namespace vtc
{
ReferenceLoader::ReferenceLoader() : juce::Thread ("Vantic Reference") {}

ReferenceLoader::~ReferenceLoader()
{
    signalThreadShouldExit();
    stopThread (4000);
}

void ReferenceLoader::load (const juce::File& f)
{
    signalThreadShouldExit();
    stopThread (4000);
    int loading = 1;
    state.compare_exchange_strong (loading, 0);
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        file = f;
        name = f.getFileNameWithoutExtension();
        message = {};
    }
    progress.store (0.0f);
    state.store (1);
    startThread (juce::Thread::Priority::low);
}

void ReferenceLoader::fail (const juce::String& text)
{
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        message = text;
    }
    state.store (2);
}

void ReferenceLoader::run()
{
    // Decoding and measuring the file arrive with the reference builder.
    fail ("The Brellin EQ can't open this kind of file here. Try WAV, FLAC or MP3.");
}
} // namespace vtc
