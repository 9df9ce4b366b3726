#pragma once

#include <juce_core/juce_core.h>

namespace tolvikplatform
{
// Pre-loads the system's writing-tools frameworks, which only macOS has, and
// reports one entry per framework joined with ", ". Here none exists, so the
// report names each one as not found, exactly as the macOS code would on a
// system without them.
juce::String preloadWritingTools();
} // namespace tolvikplatform
