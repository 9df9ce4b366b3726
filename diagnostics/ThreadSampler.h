#pragma once

#include "diagnostics/ThreadStack.h"
#include <juce_core/juce_core.h>
#include <dlfcn.h>
#include <functional>
#include <utility>
#include <vector>

namespace tolvikstall
{
// Identical snapshots folded together: how many were seen, and the stack, in
// the order in which each stack was first seen.
using Groups = std::vector<std::pair<int, Stack>>;

Groups groupStacks (const std::vector<Stack>& snapshots);

// The text of one frame's address, from what dladdr said about address - 1
// (`info` null when it placed the address nowhere):
//   "libfoo.so  symbol +12"   with a symbol (offset from the symbol, decimal)
//   "libfoo.so +0x1a2b"       without one (offset from the module's base)
//   "0x7f00ab"                in no module; addresses 0 and 1 always so.
juce::String frameText (std::uintptr_t address, const Dl_info* info);

// The same, asking dladdr.
juce::String frameText (std::uintptr_t address);

// The report's lines for `snapshots` snapshots folded into `groups`: the
// header, then per group its count and its numbered frames. When `abort`
// holds a function that answers true before a group, the lines so far and
// "    (cut short: plug-in closing)".
juce::StringArray describeGroups (const juce::String& label, int snapshots, const Groups& groups,
                                  const std::function<bool()>& abort);

// Four snapshots of another thread of this process, 15 ms apart, folded and
// written as lines (without line ends or time prefixes). Runs on the calling
// thread, which it never samples; a thread that cannot be captured gives the
// header with 0 snapshots. When `abort` holds a function that answers true
// before a capture, the result is empty.
juce::StringArray describe (const ThreadRef& thread, const juce::String& label,
                            const std::function<bool()>& abort);
} // namespace tolvikstall
