#pragma once

#include <juce_core/juce_core.h>
#include <functional>

namespace tolvikui
{
// The kit's diagnostics hook: where the kit reports how long its tooltip
// layout and drawing took. Empty unless the editor plugs it into its start-up
// trace; callers test it before building any text. Message thread only: the
// editor sets and clears it there, and the tooltip operations call it there.
extern std::function<void (const juce::String&)> diagMark;
} // namespace tolvikui
