#include "engine/PluginProcessor.h"

// The analysis thread's loop: one pass at least every 20 ms, or at once when
// notified, until asked to exit.
void VanticAudioProcessor::run()
{
    while (! threadShouldExit())
        wait (20);
}
