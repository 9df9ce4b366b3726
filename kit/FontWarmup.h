#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

namespace tolvikui
{
// Launches, when the warm-up state is idle, a low-priority job that pre-loads
// the platform's writing-tools frameworks (once per process) and draws every
// face, weight and size of the interface into an off-screen image, so the
// editor's first paint finds them ready. Message thread.
void warmFontsAsync();

// The framework pre-load's report; written once by the job under
// preloadLock, read by the editor's timer under the same lock.
extern juce::SpinLock preloadLock;
extern juce::String preloadResult;

namespace detail
{
// The job's body, run on the job's thread (exposed for tests).
void runFontWarmup();
// Launches a detached low-priority thread; false when it could not start.
// Tests may replace it to see a failed launch.
using Launcher = bool (*) (std::function<void()>);
extern std::atomic<Launcher> launcher;
} // namespace detail
} // namespace tolvikui
