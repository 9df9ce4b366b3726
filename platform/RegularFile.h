#pragma once

#include <juce_core/juce_core.h>

namespace tolvikplatform
{
// True when the path (after following links) names a regular file: not a
// folder, pipe, socket or device. Reading a pipe or a device named like an
// audio file could block or never end.
bool isRegularFile (const juce::File& file);
} // namespace tolvikplatform
