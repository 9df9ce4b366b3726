#include "engine/PluginProcessor.h"

// The evaluation of a finished listen. Until the finder and reference paths
// are in, it publishes nothing: the verdict slots stay empty.
void VanticAudioProcessor::evaluateNow()
{
}
